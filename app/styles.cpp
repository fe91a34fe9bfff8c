#include "engine/store/builtin_picture.h"
#include "app/styles.h"

#include <QComboBox>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <string>

#include "platform/graphics/imageio.h"
#include "platform/qt/animated_strip.h"
#include "platform/qt/image_control.h"
#include "platform/qt/picture_view.h"

namespace {

const WindowStyleInfo kStyles[] = {
    {1, "Charcoal Dark Slate", "Charcoal", true, "Image5", "InnerShadowdark", {"Reflection1", "reflection2"}},
    {2, "Emerald Light Slate", "Slate", false, "Image3", "InnerShadowLightest", {"Reflection3", "Reflection4"}},
    {3, "Obsidian", "Obsidian", true, "Image9", "InnerShadowLighter", {"Reflection5", "Reflection6"}},
};

QString currentStyle;

// Every role of a palette from a handful of colours; the disabled group greys text and
// selection towards the window colour.
struct Scheme {
  QColor window, text, base, alternate, button, highlight, highlightedText, light, midlight, mid, dark, shadow,
      link, placeholder, disabledText;
};

QPalette MakePalette(const Scheme& s) {
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool off = g == QPalette::Disabled;
    p.setColor(g, QPalette::Window, s.window);
    p.setColor(g, QPalette::WindowText, off ? s.disabledText : s.text);
    p.setColor(g, QPalette::Base, off ? s.window : s.base);
    p.setColor(g, QPalette::AlternateBase, s.alternate);
    p.setColor(g, QPalette::Text, off ? s.disabledText : s.text);
    p.setColor(g, QPalette::Button, s.button);
    p.setColor(g, QPalette::ButtonText, off ? s.disabledText : s.text);
    p.setColor(g, QPalette::BrightText, Qt::white);
    p.setColor(g, QPalette::Highlight, off ? s.mid : s.highlight);
    p.setColor(g, QPalette::HighlightedText, off ? s.disabledText : s.highlightedText);
    p.setColor(g, QPalette::Light, s.light);
    p.setColor(g, QPalette::Midlight, s.midlight);
    p.setColor(g, QPalette::Mid, s.mid);
    p.setColor(g, QPalette::Dark, s.dark);
    p.setColor(g, QPalette::Shadow, s.shadow);
    p.setColor(g, QPalette::Link, s.link);
    p.setColor(g, QPalette::LinkVisited, s.link.darker(115));
    p.setColor(g, QPalette::PlaceholderText, s.placeholder);
    // Hints keep their own light grey in every style.
    p.setColor(g, QPalette::ToolTipBase, QColor(237, 237, 237));
    p.setColor(g, QPalette::ToolTipText, QColor(32, 32, 32));
  }
  // An inactive window keeps its selection readable but calmer.
  p.setColor(QPalette::Inactive, QPalette::Highlight, s.highlight.darker(s.window.lightness() < 128 ? 130 : 108));
  return p;
}

// A one-pixel line just inside `r`.
void Outline(QPainter* p, const QRect& r, const QColor& c) {
  p->fillRect(QRect(r.topLeft(), QSize(r.width(), 1)), c);
  p->fillRect(QRect(r.bottomLeft(), QSize(r.width(), 1)), c);
  p->fillRect(QRect(r.topLeft(), QSize(1, r.height())), c);
  p->fillRect(QRect(r.topRight(), QSize(1, r.height())), c);
}

// Fusion with the style's palette, a flat menu bar, rounded buttons and a soft accent focus
// ring.
class ProgramStyle : public QProxyStyle {
 public:
  explicit ProgramStyle(const WindowStyleInfo& info)
      : QProxyStyle(QStyleFactory::create("Fusion")), info_(info), palette_(WindowStylePalette(info.number)) {
    setObjectName(info.name);
  }

  QPalette standardPalette() const override { return palette_; }
  void polish(QPalette& pal) override { pal = palette_; }
  using QProxyStyle::polish;

  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    switch (pe) {
      case PE_PanelButtonCommand:
        Button(opt, p);
        return;
      case PE_FrameFocusRect: {
        // Push buttons show focus by their border; everything else gets a thin accent ring.
        if (qobject_cast<const QPushButton*>(w)) return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QColor c = opt->palette.color(QPalette::Highlight);
        c.setAlpha(170);
        p->setPen(QPen(c, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        p->restore();
        return;
      }
      case PE_PanelMenu:
        if (!qobject_cast<const QMenu*>(w)) break;
        // A pop-up menu keeps a clear outline over whatever it opens on, dark grids included.
        QProxyStyle::drawPrimitive(pe, opt, p, w);
        Outline(p, opt->rect, MenuBorder(opt->palette));
        return;
      case PE_PanelTipLabel:
        p->fillRect(opt->rect, opt->palette.toolTipBase());
        Outline(p, opt->rect, QColor(160, 160, 160));
        return;
      default:
        break;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
  }

  void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    switch (ce) {
      case CE_MenuBarEmptyArea:
        MenuBarBackground(opt->rect, opt->palette, p);
        return;
      case CE_MenuBarItem:
        if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
          MenuBarItem(*mi, p, w);
          return;
        }
        break;
      case CE_MenuItem:
        // A right-to-left menu (Arabic) puts its texts at their right end, beside the marks.
        // The painter's own direction is the application's, which stays left to right, and
        // would put them at the left end.
        if (opt->direction == Qt::RightToLeft) {
          p->save();
          p->setLayoutDirection(Qt::RightToLeft);
          QProxyStyle::drawControl(ce, opt, p, w);
          p->restore();
          return;
        }
        break;
      case CE_ItemViewItem:
        // A grid or list cell in a right-to-left script reads right to left within itself, in
        // the place the view gives it.
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(opt);
            item && item->direction == Qt::LeftToRight && item->text.isRightToLeft()) {
          QStyleOptionViewItem own(*item);
          own.displayAlignment = visualAlignment(item->direction, item->displayAlignment);
          own.direction = Qt::RightToLeft;
          own.text = BlanksOnTheirSide(item->text);
          QProxyStyle::drawControl(ce, &own, p, w);
          return;
        }
        break;
      default:
        break;
    }
    QProxyStyle::drawControl(ce, opt, p, w);
  }

  // Captions of buttons, check and radio boxes, group boxes, labels and headers. The windows keep
  // left to right in every language, and a painter lays a text out in its window's direction: an
  // Arabic caption would show its end punctuation ("!", ":") at its right end, where a reader
  // meets it first. A text in a right-to-left script is laid out right to left within itself
  // instead, and stays where the window's direction puts it.
  void drawItemText(QPainter* p, const QRect& r, int flags, const QPalette& pal, bool enabled, const QString& text,
                    QPalette::ColorRole role) const override {
    constexpr int kForced = Qt::TextForceLeftToRight | Qt::TextForceRightToLeft;
    constexpr int kHorizontal = Qt::AlignHorizontal_Mask | Qt::AlignAbsolute;
    if (flags & kForced || !text.isRightToLeft() || p->layoutDirection() == Qt::RightToLeft) {
      QProxyStyle::drawItemText(p, r, flags, pal, enabled, text, role);
      return;
    }
    flags = (flags & ~kHorizontal) | int(visualAlignment(p->layoutDirection(), Qt::Alignment(flags & kHorizontal))) |
            Qt::TextForceRightToLeft;
    QProxyStyle::drawItemText(p, r, flags, pal, enabled, BlanksOnTheirSide(text), role);
  }

 private:
  // A text laid out right to left with the blanks a language table pads it with moved to its
  // other end, so that they take the room beside the text that they take in a left-to-right
  // layout, and the letters stand where they stood.
  static QString BlanksOnTheirSide(const QString& text) {
    qsizetype lead = 0, trail = 0;
    while (lead < text.size() && text[lead] == ' ') ++lead;
    while (trail < text.size() - lead && text[text.size() - 1 - trail] == ' ') ++trail;
    if (lead == 0 && trail == 0) return text;
    return text.right(trail) + text.mid(lead, text.size() - lead - trail) + text.left(lead);
  }

  const WindowStyleInfo& info_;
  QPalette palette_;

  // The menu bar sits a shade apart from the window, with a hairline below.
  QColor BarColour(const QPalette& pal) const {
    QColor win = pal.color(QPalette::Window);
    return info_.dark ? win.darker(112) : win.lighter(104);
  }

  QColor MenuBorder(const QPalette& pal) const {
    return info_.dark ? pal.color(QPalette::Light).lighter(160) : pal.color(QPalette::Dark).darker(125);
  }

  void MenuBarBackground(const QRect& r, const QPalette& pal, QPainter* p) const {
    p->fillRect(r, BarColour(pal));
    QColor line = info_.dark ? pal.color(QPalette::Window).darker(150) : pal.color(QPalette::Mid);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
  }

  void MenuBarItem(const QStyleOptionMenuItem& mi, QPainter* p, const QWidget* w) const {
    QRect full = w ? w->rect() : mi.rect;
    p->save();
    p->setClipRect(mi.rect);
    MenuBarBackground(QRect(mi.rect.left(), full.top(), mi.rect.width(), full.height()), mi.palette, p);
    const bool open = (mi.state & State_Selected) && (mi.state & State_Enabled);
    if (open) {
      p->setRenderHint(QPainter::Antialiasing);
      QColor accent = mi.palette.color(QPalette::Highlight);
      QColor fill = accent;
      fill.setAlpha((mi.state & State_Sunken) ? 230 : (info_.dark ? 110 : 70));
      p->setPen(Qt::NoPen);
      p->setBrush(fill);
      p->drawRoundedRect(QRectF(mi.rect).adjusted(1.5, 2.5, -1.5, -2.5), 3, 3);
    }
    QPalette::ColorRole role =
        (open && (mi.state & State_Sunken)) ? QPalette::HighlightedText : QPalette::ButtonText;
    drawItemText(p, mi.rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine,
                 mi.palette, mi.state & State_Enabled, mi.text, role);
    p->restore();
  }

  void Button(const QStyleOption* opt, QPainter* p) const {
    const QPalette& pal = opt->palette;
    const bool enabled = opt->state & State_Enabled;
    const bool sunken = opt->state & (State_Sunken | State_On);
    const bool hover = enabled && (opt->state & State_MouseOver);
    const bool focus = enabled && (opt->state & State_HasFocus);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(opt);
    const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);

    QColor fill = pal.color(QPalette::Button);
    if (sunken) fill = info_.dark ? fill.darker(125) : fill.darker(110);
    else if (hover) fill = info_.dark ? fill.lighter(118) : fill.lighter(103);
    QColor border = info_.dark ? pal.color(QPalette::Button).lighter(145) : pal.color(QPalette::Mid);
    if (!enabled)
      border = info_.dark ? pal.color(QPalette::Button).lighter(115) : pal.color(QPalette::Midlight).darker(115);
    if (focus || isDefault || (hover && !info_.dark)) border = pal.color(QPalette::Highlight);

    QRectF r = QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, sunken ? fill : fill.lighter(info_.dark ? 110 : 103));
    g.setColorAt(1, sunken ? fill.lighter(104) : fill.darker(info_.dark ? 104 : 103));
    p->setPen(QPen(border, 1));
    p->setBrush(g);
    p->drawRoundedRect(r, 3.5, 3.5);
    if (!sunken && enabled) {
      // A faint top light gives the button some body.
      QColor top = info_.dark ? QColor(255, 255, 255, 22) : QColor(255, 255, 255, 170);
      p->setPen(QPen(top, 1));
      p->drawLine(QPointF(r.left() + 3, r.top() + 1), QPointF(r.right() - 3, r.top() + 1));
    }
    if (focus) {
      QColor ring = pal.color(QPalette::Highlight);
      ring.setAlpha(70);
      p->setPen(QPen(ring, 2));
      p->setBrush(Qt::NoBrush);
      p->drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2.5, 2.5);
    }
    p->restore();
  }
};

}  // namespace

const WindowStyleInfo* FindWindowStyle(int number) {
  for (const WindowStyleInfo& s : kStyles)
    if (s.number == number) return &s;
  return nullptr;
}

const WindowStyleInfo* FindWindowStyle(const QString& name) {
  for (const WindowStyleInfo& s : kStyles)
    if (name == QLatin1String(s.name)) return &s;
  return nullptr;
}

QStringList WindowStyleNames() {
  QStringList names;
  for (const WindowStyleInfo& s : kStyles) names << s.name;
  return names;
}

QPalette WindowStylePalette(int number) {
  switch (number) {
    case 1:  // dark slate greys, a muted steel-blue accent
      return MakePalette({QColor(52, 56, 62), QColor(226, 229, 234), QColor(38, 41, 46), QColor(45, 49, 54),
                          QColor(66, 71, 78), QColor(98, 134, 170), QColor(255, 255, 255), QColor(92, 98, 106),
                          QColor(76, 81, 88), QColor(40, 43, 48), QColor(30, 32, 36), QColor(14, 15, 17),
                          QColor(140, 180, 222), QColor(128, 134, 142), QColor(120, 125, 132)});
    case 2:  // light cool grey, an emerald accent
      return MakePalette({QColor(226, 229, 232), QColor(30, 34, 38), QColor(251, 252, 252), QColor(238, 241, 242),
                          QColor(241, 243, 244), QColor(24, 150, 104), QColor(255, 255, 255), QColor(255, 255, 255),
                          QColor(245, 247, 248), QColor(176, 182, 188), QColor(150, 157, 164), QColor(100, 106, 112),
                          QColor(12, 112, 76), QColor(128, 134, 140), QColor(150, 155, 160)});
    default:  // near-black, cool blue highlights
      return MakePalette({QColor(22, 23, 26), QColor(214, 220, 229), QColor(13, 14, 16), QColor(26, 28, 32),
                          QColor(34, 37, 42), QColor(58, 138, 214), QColor(255, 255, 255), QColor(62, 67, 76),
                          QColor(44, 48, 55), QColor(16, 17, 19), QColor(8, 9, 10), QColor(0, 0, 0),
                          QColor(110, 178, 240), QColor(104, 112, 124), QColor(98, 104, 114)});
  }
}

bool SetApplicationStyle(const QString& name) {
  const WindowStyleInfo* info = FindWindowStyle(name);
  if (!info) return false;
  // The palette first: the new style polishes every widget with the application's palette,
  // and a style sheet's palette(...) colours are taken at that moment and kept.
  QApplication::setPalette(WindowStylePalette(info->number));
  // The application owns the style and deletes the one it replaces.
  QApplication::setStyle(new ProgramStyle(*info));
  currentStyle = name;
  return true;
}

QString CurrentApplicationStyle() { return currentStyle; }

TBitmap GreyedPicture(TBitmap icon) {
  if (icon.Format() != PixelFormat::pf32bit) icon.SetPixelFormat(PixelFormat::pf32bit);
  for (int y = 0; y < icon.Height(); ++y) {
    std::uint8_t* p = icon.ScanLine(y);
    for (int x = 0; x < icon.Width(); ++x, p += 4) {
      const std::uint8_t grey = std::uint8_t((p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8);
      p[0] = p[1] = p[2] = grey;
      p[3] = std::uint8_t(p[3] / 2);
    }
  }
  return icon;
}

TImage* StylePicture(QWidget* parent, const std::string& file, bool clickable) {
  auto* image = new TImage(parent);
  image->setAttribute(Qt::WA_OpaquePaintEvent, false);  // drawn over what lies beneath
  if (!clickable) image->setAttribute(Qt::WA_TransparentForMouseEvents);
  image->SetPicture(BuiltinPicture(file, PixelFormat::pf32bit));
  return image;
}

QCursor HandCursor() {
  // The tip of the index finger in the 32 x 32 hand picture.
  constexpr int kHotX = 11, kHotY = 1;
  TBitmap hand = BuiltinPicture("Form1/HAND.png", PixelFormat::pf32bit);
  if (hand.Empty()) return QCursor(Qt::PointingHandCursor);
  return QCursor(QPixmap::fromImage(PictureImage(hand).copy()), kHotX, kHotY);
}

void LoadWorkingStrip(TAnimatedStrip& strip) {
  // Ten stripes across the 220 pixels.
  constexpr int kStripPeriod = 22;
  strip.SetPicture(BuiltinPicture("Form1/Image6.png", PixelFormat::pf32bit, TBitmap(220, 15)), kStripPeriod);
}

void EmphasiseCaption(QPushButton* button) {
  const WindowStyleInfo* style = FindWindowStyle(currentStyle);
  const bool dark = style && style->dark;
  const QString sheet = QString("QPushButton { color: %1; font-weight: bold; }").arg(dark ? "#ffb0a4" : "#800000");
  if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
}

void StyleDropDownList(QComboBox* box, int number) {
  const QString sheet =
      number == 1 ? "QComboBox QAbstractItemView { background: #232323; color: #c0c0c0; "
                    "selection-background-color: #5f5f5f; selection-color: white; }"
                  : "QComboBox QAbstractItemView { background: #fffaff; color: black; "
                    "selection-background-color: #ffe996; selection-color: black; }";
  if (box->styleSheet() != sheet) box->setStyleSheet(sheet);
}
