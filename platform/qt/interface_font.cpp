#include "platform/qt/interface_font.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFont>
#include <QWidget>
#include <memory>

namespace {
// The family a widget's own font named before the first language took it over.
constexpr char kAskedFamily[] = "askedFontFamily";

// The application's font as the desktop gave it, before any language changed it.
const QFont& DesktopFont() {
  static const QFont font = QApplication::font();
  return font;
}

// `family_of(asked)` for the application's font and every widget font that names a family.
template <class Family>
void SetFamilies(Family family_of) {
  QFont app = DesktopFont();
  if (const QString f = family_of(DesktopFont().family()); !f.isEmpty()) app.setFamily(f);
  if (!(QApplication::font() == app)) {
    QApplication::setFont(app);
    // A widget with a style sheet of its own is passed over when its parent's font changes, unless
    // that parent has a style sheet too: it is told itself.
    QEvent changed(QEvent::ApplicationFontChange);
    for (QWidget* w : QApplication::allWidgets())
      if (!w->isWindow() && w->testAttribute(Qt::WA_StyleSheet)) QApplication::sendEvent(w, &changed);
  }
  for (QWidget* w : QApplication::allWidgets()) {
    if (!w->testAttribute(Qt::WA_SetFont) || !(w->font().resolveMask() & (QFont::FamilyResolved | QFont::FamiliesResolved))) continue;
    QVariant asked = w->property(kAskedFamily);
    if (!asked.isValid()) {
      asked = w->font().family();
      w->setProperty(kAskedFamily, asked);
    }
    QFont f = w->font();
    const QString family = family_of(asked.toString());
    f.setFamily(family.isEmpty() ? asked.toString() : family);
    if (!(f == w->font())) w->setFont(f);
  }
}
}  // namespace

QString FamilyForLanguage(const QString& family, const QString& language) {
  struct Free {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  };
  std::unique_ptr<FcPattern, Free> pattern(FcPatternCreate());
  if (!pattern) return {};
  const QByteArray name = family.toUtf8(), lang = language.toUtf8();
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  if (!lang.isEmpty()) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang.constData()));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, Free> match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* found = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &found) != FcResultMatch || !found) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(found));
}

void UseFontsOfLanguage(const QString& language) {
  DesktopFont();
  SetFamilies([&](const QString& asked) { return FamilyForLanguage(asked, language); });
}

void UseDesktopFonts() {
  DesktopFont();
  SetFamilies([](const QString& asked) { return asked; });
}
