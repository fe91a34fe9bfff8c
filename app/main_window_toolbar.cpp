// The toolbar: fourteen command icons from the left and three zoom icons at the right end. The
// icons take no clicks themselves: hovering one moves a single highlight over it, and the
// highlight takes the press and the release; which icon was meant follows from the cursor's
// horizontal position, so a press on the highlight's outer pixels reaches the neighbour.
#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "app/main_window.h"
#include "app/styles.h"
#include "engine/host.h"
#include "engine/text_list.h"
#include "platform/graphics/imageio.h"
#include "engine/store/builtin_picture.h"
#include "platform/qt/guard.h"
#include "platform/qt/picture_view.h"

namespace {
constexpr int kIconSpacing = 38;

// Hint texts of icon1..icon17 (language text numbers).
constexpr int kIconHints[17] = {1, 2, 14, 15, 12, 13, 28, 16, 20, 21, 4, 23, 24, 29, 30, 31, 32};

TBitmap IconPicture(const std::string& name) {
  TBitmap grey(32, 32);
  grey.Fill(RGB(160, 160, 160));
  return BuiltinPicture("Form1/" + name + ".png", PixelFormat::pf32bit, grey);
}

// The toolbar's reflections, two per window style: the first under the icons on the left,
// the second under the three zoom icons.
const char* const kReflections[6] = {"Reflection1", "reflection2", "Reflection3",
                                     "Reflection4", "Reflection5", "Reflection6"};

class ToolbarEvents : public QObject {
 public:
  explicit ToolbarEvents(TForm1* form) : QObject(form), form_(form) {
    for (QWidget* icon : form->Icons) icon->installEventFilter(this);
    form->icon5off->installEventFilter(this);
    form->icon6off->installEventFilter(this);
    form->highlight->installEventFilter(this);
    form->Panel1->installEventFilter(this);
  }
  bool eventFilter(QObject* obj, QEvent* e) override {
    bool consumed = false;
    Guarded("toolbar", [&] { consumed = Handle(obj, e); });
    return consumed;
  }

 private:
  bool Handle(QObject* obj, QEvent* e) {
    if (obj == form_->Panel1) {
      if (e->type() == QEvent::Resize) form_->PlaceToolbarIcons();
      if (e->type() == QEvent::Leave && !form_->highlight->underMouse()) form_->highlight->hide();
      return false;
    }
    if (obj == form_->highlight) {
      // Only a mouse event is read as one.
      auto x = [this, e] { return form_->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()).x(); };
      auto button = [e] { return static_cast<QMouseEvent*>(e)->button(); };
      switch (e->type()) {
        case QEvent::MouseButtonPress:
          form_->highlightMouseDown(x(), button());
          return true;
        case QEvent::MouseButtonRelease:
          form_->highlightMouseUp(x(), button());
          return true;
        case QEvent::Leave:
          form_->HideIconHighlight();
          return false;
        case QEvent::ToolTip:
          QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), form_->highlight->toolTip(), form_->highlight);
          return true;
        default:
          return false;
      }
    }
    if (e->type() == QEvent::Enter) form_->ShowIconHint(static_cast<QWidget*>(obj));
    return false;
  }
  TForm1* form_;
};
}  // namespace

void TForm1::DisablePrinting() {
  Impression1->setEnabled(false);
  Icons[10]->SetPicture(GreyedPicture(IconPicture("icon11")));
}

void TForm1::BuildToolbar() {
  // The reflections lie under the icons; the window style shows its pair.
  for (int i = 0; i < 6; ++i) {
    TImage* r = StylePicture(Panel1, std::string("Form1/") + kReflections[i] + ".png");
    r->setObjectName(kReflections[i]);
    r->hide();
    Reflections[std::size_t(i)] = r;
  }
  for (int i = 0; i < 17; ++i) {
    TImage* icon = new TImage(Panel1);
    icon->setAttribute(Qt::WA_OpaquePaintEvent, false);  // the icons are drawn over the toolbar
    icon->setObjectName(QString("icon%1").arg(i + 1));
    icon->SetPicture(IconPicture("icon" + std::to_string(i + 1)));
    icon->setToolTip(QString::fromStdString(CurrentText(kIconHints[i])));
    Icons[std::size_t(i)] = icon;
  }
  auto off = [this](TImage*& icon, int n) {
    icon = new TImage(Panel1);
    icon->setAttribute(Qt::WA_OpaquePaintEvent, false);
    icon->setObjectName(QString("icon%1off").arg(n));
    icon->SetPicture(IconPicture("icon" + std::to_string(n) + "off"));
    icon->setToolTip(Icons[std::size_t(n - 1)]->toolTip());
  };
  off(icon5off, 5);
  off(icon6off, 6);
  highlight = new QLabel(Panel1);
  highlight->setObjectName("highlight");
  highlight->setFixedSize(48, 48);
  highlight->setCursor(Qt::PointingHandCursor);
  highlight->hide();
  new ToolbarEvents(this);
  connect(Annuler1, &QAction::changed, this, [this] { ShowUndoIcons(); });
  connect(Rtablir1, &QAction::changed, this, [this] { ShowUndoIcons(); });
  ShowUndoIcons();
  PlaceToolbarIcons();
}

void TForm1::PlaceToolbarIcons() {
  if (!Icons[0]) return;
  const int top = (Panel1->height() - 32) / 2;
  for (int i = 0; i < 14; ++i) Icons[std::size_t(i)]->setGeometry(5 + kIconSpacing * i, top, 32, 32);
  icon5off->setGeometry(Icons[4]->geometry());
  icon6off->setGeometry(Icons[5]->geometry());
  const int icon17Left = Panel1->width() - 37;
  for (int i = 0; i < 3; ++i) Icons[std::size_t(14 + i)]->setGeometry(icon17Left - kIconSpacing * (2 - i), top, 32, 32);
  highlight->move(highlight->x(), top - 8);
  highlight->raise();
  // The sheen starts at the icons' feet, a shelf they stand on; the right-hand pictures sit at
  // the zoom icons, each style's a pixel or two apart.
  const int left15 = Icons[14]->x(), sheenTop = top + 31;
  const int rightOffsets[3] = {-2, 0, 1};
  for (int style = 0; style < 3; ++style) {
    Reflections[std::size_t(2 * style)]->move(5, sheenTop);
    Reflections[std::size_t(2 * style + 1)]->move(left15 + rightOffsets[style], sheenTop);
  }
  for (TImage* r : Reflections) r->lower();
}

void TForm1::ShowUndoIcons() {
  if (!icon5off) return;
  Icons[4]->setVisible(Annuler1->isEnabled());
  icon5off->setVisible(!Annuler1->isEnabled());
  Icons[5]->setVisible(Rtablir1->isEnabled());
  icon6off->setVisible(!Rtablir1->isEnabled());
}

int TForm1::IconIndexAt(int x) const {
  // x is the cursor's in the window's client area, measured as it stands against icon15's
  // place in the toolbar and the icons' 38-pixel slots from 5.
  const int left15 = Icons[14]->x();
  const int index = x > left15 ? (x - left15) / kIconSpacing + 15 : (x - 5) / kIconSpacing + 1;
  return index >= 1 && index <= 17 ? index : 0;
}

void TForm1::ShowIconHint(QWidget* icon) {
  PlaceToolbarIcons();
  // The glow is laid over what the window shows there (toolbar and icon), so that the
  // highlight looks the same over every window style.
  highlight->hide();
  highlight->move(icon->x() - 8, highlight->y());
  QImage under = grab(QRect(Panel1->mapTo(this, highlight->pos()), highlight->size())).toImage();
  under = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  static const TBitmap glow = IconPicture("highlight");
  {
    QPainter p(&under);
    p.drawImage(QRect(0, 0, under.width(), under.height()), PictureImage(glow));
  }
  highlight->setPixmap(QPixmap::fromImage(under));
  highlight->setToolTip(icon->toolTip());
  Panel1->setToolTip(icon->toolTip());
  highlight->show();
  highlight->raise();
}

void TForm1::HideIconHighlight() {
  highlight->hide();
  Panel1->setToolTip(QString());
}

void TForm1::highlightMouseDown(int x, Qt::MouseButton button) {
  if (RenderGuarded()) return;
  ToolbarButton = button;
  switch (IconIndexAt(x)) {
    case 1: Openpicture1Click(); break;
    case 2: Savepicture1Click(); break;
    case 3: Copierledessindanslepressepapier1Click(); break;
    case 4: Colleruneimagedepuislepressepapier1Click(); break;
    case 5:
      if (Icons[4]->isVisible()) Annuler1Click();
      break;
    case 6:
      if (Icons[5]->isVisible()) Rtablir1Click();
      break;
    case 7: CropStart(); break;
    case 8: ModifySourceImage1Click(); break;
    case 9: Sketchit1Click(); break;
    case 10: Ajoutdetexte1Click(); break;
    case 11: Imprimer1Click(); break;
    case 12: About2Click(); break;
    case 13: Aideenligne1Click(); break;
    case 14: PayPal(); break;
    case 15: BeginContinuousZoom(1, button); break;
    case 16: StopInertia(); break;
    case 17: BeginContinuousZoom(3, button); break;
    default: break;
  }
}

void TForm1::highlightMouseUp(int x, Qt::MouseButton button) {
  if (RenderGuarded()) return;
  EndContinuousZoom();
  switch (IconIndexAt(x)) {
    case 15:
      if (button == Qt::RightButton) ZoomStepOut();
      PaintBox1->update();
      PaintBox2->update();
      break;
    case 16:
      if (button == Qt::LeftButton) ZoomActualSize();
      else if (button == Qt::RightButton) ZoomFit();
      break;
    case 17:
      if (button == Qt::RightButton) ZoomStepIn();
      PaintBox1->update();
      PaintBox2->update();
      break;
    default:
      break;
  }
}
