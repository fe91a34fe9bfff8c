// Every language's texts fit their controls: labels, buttons, check and radio boxes, group
// titles, combo and effect-list items and the slider captions, measured with the controls' own
// fonts and styles, and every window's title its title bar. The test walks every window the
// language table names, so windows built later are covered as they land; a window that is still
// an empty shell is listed and skipped.
//
// ATELVION_SCREENSHOTS=<folder> also writes a picture of every window in a few languages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOption>
#include <set>

#include "qt/window_fixture.h"
#include "app/styles.h"
#include "localisation/about_window.h"
#include "localisation/credits_window.h"
#include "localisation/donation_window.h"
#include "localisation/language_texts.h"
#include "localisation/languages.h"
#include "parameters/high_resolution_window.h"
#include "parameters/parameters_window.h"
#include "platform/qt/window_title.h"

namespace {
struct Clip {
  std::string window, control, text;
  int need, have;
};

std::string Name(const QObject* o) { return o->objectName().isEmpty() ? o->metaObject()->className() : o->objectName().toStdString(); }

// What the eye sees: trailing blanks and mnemonic marks take no room that could be clipped.
QString Shown(QString text) {
  text.replace("&&", "\x01").remove('&').replace("\x01", "&");
  while (text.endsWith(' ')) text.chop(1);
  return text;
}

// Where a label's text really lands: the pixels it paints, in its parent's coordinates. A
// label aligns a right-to-left text to the other side, so the arithmetic of its width alone
// cannot tell.
QRect Ink(QLabel* label) {
  QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  label->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) ink |= QRect(x, y, 1, 1);
  return ink.translated(label->pos());
}

// A label's text may not run under the controls beside it (a button, a box, a slider).
void MeasureOverlap(const std::string& window, QLabel* label, std::vector<Clip>& clips) {
  if (Shown(label->text()).isEmpty() || label->isHidden() || !label->parentWidget() || label->autoFillBackground())
    return;
  const QRect ink = Ink(label);
  if (ink.isEmpty()) return;
  for (QObject* o : label->parentWidget()->children()) {
    auto* neighbour = qobject_cast<QWidget*>(o);
    if (!neighbour || neighbour == label || neighbour->isHidden() || neighbour->isWindow()) continue;
    const bool control = qobject_cast<QAbstractButton*>(neighbour) || qobject_cast<QComboBox*>(neighbour) ||
                         qobject_cast<QLineEdit*>(neighbour) || qobject_cast<QAbstractSlider*>(neighbour) ||
                         qobject_cast<QAbstractSpinBox*>(neighbour);
    if (!control) continue;
    const QRect under = ink & neighbour->geometry();
    if (!under.isEmpty())
      clips.push_back({window, Name(label) + " under " + Name(neighbour), label->text().toStdString(), under.width(), 0});
  }
}

// In the windows that keep left to right in every language, a caption stands at the side of its
// label that the label's alignment names, next to its box, square or field, whatever the
// direction of its text.
void MeasureSide(const std::string& window, QLabel* label, std::vector<Clip>& clips) {
  if (window == "Form1" || Shown(label->text()).isEmpty()) return;
  const QRect ink = Ink(label).translated(-label->pos());
  if (ink.isEmpty()) return;
  const QRect room = label->contentsRect();
  const Qt::Alignment align = label->alignment();
  int off = ink.left() - room.left();
  if (align & Qt::AlignRight) off = room.right() - ink.right();
  else if (align & Qt::AlignHCenter) off = std::abs(room.center().x() - ink.center().x());
  // The glyphs' own side bearing; and a right-to-left text ends at its left, with its trailing
  // blanks.
  int allowed = 4;
  const QString text = label->text();
  if (text.isRightToLeft() && !(align & (Qt::AlignRight | Qt::AlignHCenter))) {
    qsizetype blanks = 0;
    while (blanks < text.size() && text[text.size() - 1 - blanks] == ' ') ++blanks;
    allowed += label->fontMetrics().horizontalAdvance(QString(blanks, ' '));
  }
  if (off > allowed) clips.push_back({window, Name(label) + " away from its side", text.toStdString(), off, allowed});
}

void Measure(const std::string& window, QWidget* w, std::vector<Clip>& clips) {
  auto check = [&](const QString& text, int need, int have) {
    if (!Shown(text).isEmpty() && need > have) clips.push_back({window, Name(w), text.toStdString(), need, have});
  };
  const QFontMetrics fm = w->fontMetrics();
  QStyle* style = w->style();
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty()) return;
    MeasureOverlap(window, l, clips);
    MeasureSide(window, l, clips);
    const QRect r = l->contentsRect();
    if (l->wordWrap()) check(l->text(), l->heightForWidth(r.width()), r.height());
    else check(l->text(), fm.horizontalAdvance(Shown(l->text())), r.width() - 2 * std::max(0, l->margin()));
  } else if (auto* b = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect r = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    // A caption broken into lines: its widest line, and its lines' height.
    const QStringList lines = b->text().split('\n');
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(Shown(line)));
    // Inside the margins the style keeps between frame and caption.
    check(b->text(), widest, ButtonCaptionRoom(*b, opt));
    check(b->text(), int(lines.size()) * fm.lineSpacing(), r.height());
  } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
    auto* b = static_cast<QAbstractButton*>(w);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const bool radio = qobject_cast<QRadioButton*>(w);
    const QRect r = style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    check(b->text(), fm.horizontalAdvance(Shown(b->text())), r.width());
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    check(g->title(), fm.horizontalAdvance(Shown(g->title())) + 16, g->width());
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    const int have = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    for (int i = 0; i < c->count(); ++i) check(c->itemText(i), fm.horizontalAdvance(Shown(c->itemText(i))), have);
    if (c->currentIndex() < 0) check(c->placeholderText(), fm.horizontalAdvance(Shown(c->placeholderText())), have);
  } else if (auto* list = qobject_cast<TEffectList*>(w)) {
    // Drawn at 11 pixels: headers bold, effects after their marker. Each row holds its text's
    // ink whole, descenders and the glyphs of fallback fonts included, and the open list ends
    // inside the window.
    for (int i = 0; i < kEffectListItems; ++i) {
      const QString item = list->Items[std::size_t(i)];
      const QFontMetrics metrics(list->ItemFont(IsHeaderItem(i)));
      const QString line = IsHeaderItem(i) ? Shown(item) : "     >  " + Shown(item);
      check(item, metrics.horizontalAdvance(line), list->width());
      const QRect ink = metrics.tightBoundingRect(list->ItemLine(i)).translated(0, list->Baseline());
      check(item, std::max(-ink.top(), 0) + ink.bottom() + 1, list->RowHeight());
    }
    check("the whole list", list->y() + list->height(), list->window()->height());
  }
}


std::vector<Clip> ClippedTexts() {
  std::vector<Clip> clips;
  std::set<std::string> windows;
  for (const TextTarget& t : TextTargets()) windows.insert(t.window);
  for (const std::string& name : windows) {
    QWidget* window = TargetWindow(name.c_str());
    if (!window) continue;
    window->ensurePolished();
    // The title bar shows the whole title.
    const QString title = window->windowTitle();
    if (TitleBarWidth(title) > window->width())
      clips.push_back({name, "title", title.toStdString(), TitleBarWidth(title), window->width()});
    for (QWidget* w : window->findChildren<QWidget*>()) {
      // The windows that belong to this one are walked as their own.
      if (w->window() != window) continue;
      w->ensurePolished();
      Measure(name, w, clips);
    }
  }
  // The high-resolution window keeps its English texts, but its buttons take the resize
  // window's captions when it opens.
  Form17->TakeButtonCaptions();
  for (QWidget* button : {Form17->Button1, Form17->Button2}) {
    button->ensurePolished();
    Measure("Form17", button, clips);
  }
  // The slider captions of every effect, in the caption labels' place.
  QLabel* caption = Form4->CaptionLabels[0];
  for (const auto& row : Form4->ParamCaptions)
    for (const QString& text : row)
      if (!Shown(text).isEmpty() && caption->fontMetrics().horizontalAdvance(Shown(text)) > caption->width())
        clips.push_back({"Form4", "slider caption", text.toStdString(), caption->fontMetrics().horizontalAdvance(text),
                         caption->width()});
  // The effect's name in its box.
  for (const QString& item : Form4->ListBox1->Items) {
    const QLineEdit* box = Form4->Edit1;
    const int have = box->contentsRect().width() - 8;
    if (box->fontMetrics().horizontalAdvance(Shown(item)) > have)
      clips.push_back({"Form4", "Edit1", item.toStdString(), box->fontMetrics().horizontalAdvance(Shown(item)), have});
  }
  return clips;
}

void Screenshots(const std::string& language) {
  const QString folder = qEnvironmentVariable("ATELVION_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  auto save = [&](QWidget* w, const char* name) {
    w->grab().save(folder + "/" + QString::fromStdString(language) + "-" + name + ".png");
  };
  Form1->resize(1000, 640);
  Form1->show();
  Form1->FormResize();
  save(Form1, "main");
  for (const char* menu : {"File1", "Edit1", "About1", "Changelangage1"}) {
    QMenu* m = Form1->findChild<QMenu*>(menu);
    m->adjustSize();
    save(m, menu);
  }
  Form4->show();
  save(Form4, "parameters");
  // With the brush buttons of painting 4.
  const int item = Form4->ListBox1->ItemIndex;
  Form4->ListBox1->ItemIndex = EffectItem(7);
  Form4->ListBox1Click();
  Form4->ApplySliderVisibility(7);
  Form4->setFixedWidth(TForm4::kBrushesWidth);
  save(Form4, "parameters-brushes");
  Form4->setFixedWidth(TForm4::kPlainWidth);
  Form4->ListBox1->ItemIndex = item;
  Form4->ListBox1Click();
  Form4->hide();
  Form3->show();
  for (int i = 0; i < 500; ++i) Form3->RotateCylinder();
  save(Form3, "about");
  Form3->hide();
  // Every other window the table names, once it is built.
  std::set<std::string> windows;
  for (const TextTarget& t : TextTargets()) windows.insert(t.window);
  for (const std::string& name : windows) {
    QWidget* w = TargetWindow(name.c_str());
    if (!w || w == Form1 || w == Form3 || w == Form4) continue;
    w->show();
    save(w, name.c_str());
    w->hide();
  }
  Form1->hide();
}

// Measured in each window style, as the program shows them.
struct Clipping : WindowTest {
  QString before;
  void SetUp() override {
    WindowTest::SetUp();
    before = QApplication::style()->name();
  }
  void TearDown() override {
    ResetLanguage();
    QApplication::setStyle(before);
    WindowTest::TearDown();
  }
  static void ApplyStyle(int number) { SetApplicationStyle(QString::fromLatin1(FindWindowStyle(number)->name)); }
};
}  // namespace

TEST_F(Clipping, EveryLanguagesTextsFitTheirControls) {
  Form1->FirstIdle = false;
  for (int style : {1, 2, 3}) {
    ApplyStyle(style);
    for (const LanguageRow& row : Languages()) {
      SetLanguage(row.word);
      ASSERT_EQ(Form1->LanguageName, row.word);
      for (const Clip& c : ClippedTexts())
        ADD_FAILURE() << row.word << ", style " << style << ": " << c.window << " " << c.control << " \"" << c.text
                      << "\" needs " << c.need << " pixels, has " << c.have;
      if (style != 1) continue;
      for (const char* shown : {"English", "German", "Finnish", "Russian", "Arab", "Japanese", "Hangul", "Chinese"})
        if (std::string_view(row.word) == shown) Screenshots(row.word);
    }
  }
}

// Each donation text is shown whole, without scrolling.
TEST_F(Clipping, DonationTextsFitTheirBox) {
  Form1->FirstIdle = false;
  for (int style : {1, 2, 3}) {
    ApplyStyle(style);
    for (const char* language : {"English", "French", "Polish", "Italian", "Spanish", "Hungarian", "Japanese", "Hangul"}) {
      Form1->LanguageName = language;
      Form8->show();
      // Also at the width left beside a scroll bar, which a text area may keep once shown.
      Form8->Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      QCoreApplication::processEvents();
      EXPECT_EQ(Form8->Memo2->verticalScrollBar()->maximum(), 0) << language << ", style " << style;
      Form8->Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      Form8->hide();
    }
  }
}

// Every target resolves to a control of the right kind.
TEST_F(Clipping, EveryTargetHasItsControl) {
  for (const TextTarget& t : TextTargets()) {
    QWidget* window = TargetWindow(t.window);
    ASSERT_TRUE(window) << t.window;
    QObject* control = TargetControl(t);
    EXPECT_TRUE(control) << t.window << " has no control " << t.control << " for text " << t.id;
  }
}
