// The main window's panes: layout on every size or splitter change, the splitter itself, the
// window's own keys, placing the pictures inside their panes and painting the pane backgrounds
// with a soft drop shadow under each picture.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <set>

#include "app/main_window.h"
#include "app/app_host.h"
#include "app/styles.h"
#include "engine/store/builtin_picture.h"
#include "parameters/parameters_window.h"
#include "parameters/window_layout.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "platform/graphics/raster.h"
#include "platform/qt/animated_strip.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/picture_view.h"

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_(p);
}

namespace {
// A one-pixel frame drawn around another control; it lies below the windowed controls, so only
// the ring just outside the framed control shows.
class FrameShape : public QWidget {
 public:
  explicit FrameShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QColor(200, 196, 196));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, width() - 1, height() - 1);
  }
};

// Routes the main window's own events to its handlers: keys before the focused control sees
// them (the window previews its keys), the splitter's mouse, the window's paint, size and
// position.
class PaneEvents : public QObject {
 public:
  explicit PaneEvents(TForm1* form) : QObject(form), form_(form) {
    qApp->installEventFilter(this);
    form->installEventFilter(this);
    form->ResizeImage->installEventFilter(this);
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return FirstReceiverIsForm(obj) && Key(static_cast<QKeyEvent*>(e));
      case QEvent::Paint:
        if (obj == form_) Guarded("painting the main window", [this] { form_->FormPaint(); });
        return false;
      case QEvent::Move:
      case QEvent::Resize:
        if (obj == form_) Guarded("resizing the main window", [this] { form_->FormConstrainedResize(); });
        return false;
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        if (obj == form_->ResizeImage) {
          Splitter(static_cast<QMouseEvent*>(e));
          return true;
        }
        return false;
      default:
        return false;
    }
  }

 private:
  // The platform hands each key to the window first, which passes it on to the focused control
  // and up through its parents; the window acts on it there, once, before any control (even
  // when a handler moves the focus or hides the window meanwhile).
  bool FirstReceiverIsForm(QObject* obj) const {
    return form_->windowHandle() && obj == static_cast<QObject*>(form_->windowHandle());
  }

  // A menu is open, or a menu bar of the window has the keyboard with a title marked (after
  // Alt, or once Esc closed the menu it had opened): the arrows then walk the menus.
  bool MenusHaveTheKeyboard() const {
    if (QApplication::activePopupWidget()) return true;
    const auto* bar = qobject_cast<const QMenuBar*>(form_->focusWidget());
    return bar && bar->activeAction();
  }

  // True when the key is used up: the keypad's + and - only zoom, they never type into the
  // focused edit.
  bool Key(QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const int key = e->key();
    // A handler that hides the window (Insert) makes the platform hand the same key to the
    // window again; one key event acts once.
    const Delivered delivered{e->type(), key, e->timestamp()};
    if (delivered.timestamp != 0 && delivered == last_) return keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus);
    last_ = delivered;
    // While the menus have the keyboard its keys are theirs alone. The platform may still name
    // this window as their first receiver: while one menu of the bar gives way to the next, the
    // keyboard comes back to the window for a moment. So the window acts on the release of a
    // key only when it took its press, out of the menus (the release of a key pressed in a menu
    // may also come once the menu has closed: a space that picks an entry).
    if (e->type() == QEvent::KeyPress) {
      if (MenusHaveTheKeyboard()) {
        pressed_.erase(key);
        return false;
      }
      pressed_.insert(key);
      Guarded("a key", [&] { form_->FormKeyDown(key, keypad); });
    } else if (!e->isAutoRepeat()) {
      // A held key repeats its presses only; the platform's repeated releases are not releases.
      if (!pressed_.erase(key)) return false;
      Guarded("a key", [&] { form_->FormKeyUp(key, keypad); });
    }
    return keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus);
  }

  void Splitter(QMouseEvent* e) {
    const int x = int(e->position().x());
    Guarded("the splitter", [&] {
      if (e->type() == QEvent::MouseMove)
        form_->ResizeImageMouseMove(x);
      else if (e->type() == QEvent::MouseButtonRelease)
        form_->ResizeImageMouseUp(x);
      else
        form_->ResizeImageDblClick();
    });
  }

  struct Delivered {
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 timestamp = 0;
    bool operator==(const Delivered&) const = default;
  };
  Delivered last_;
  std::set<int> pressed_;  // the keys whose press this window took, until their release
  TForm1* form_;
};

// Runs `change` on the clipped rectangle [left, right) x [top, bottom) of `picture` as a picture
// of its own, then writes it back.
template <typename Change>
void OnRegion(TBitmap& picture, int left, int top, int right, int bottom, Change change) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, picture.Width());
  bottom = std::min(bottom, picture.Height());
  if (right <= left || bottom <= top) return;
  TBitmap part(right - left, bottom - top);
  const std::size_t bytes = std::size_t(right - left) * 3;
  for (int y = top; y < bottom; ++y) std::copy_n(picture.ScanLine(y) + left * 3, bytes, part.ScanLine(y - top));
  change(part);
  for (int y = top; y < bottom; ++y) std::copy_n(part.ScanLine(y - top), bytes, picture.ScanLine(y) + left * 3);
}
}  // namespace

void TForm1::WirePanes() {
  Shape1 = new FrameShape(this);
  Shape2 = new FrameShape(this);
  Shape3 = new FrameShape(this);
  Shape4 = new FrameShape(this);
  for (QWidget* s : {Shape4, Shape3, Shape2, Shape1}) s->lower();
  // The splitter lies under the toolbar's lower part and is filled with the window's colour.
  ResizeImage->setAutoFillBackground(true);
  ResizeImage->lower();

  // A veil and a moving strip over each pane: the result's while the finishing step works, the
  // source's while the source modification window applies its changes.
  auto veil = [](QWidget* pane, const char* name) {
    auto* v = new TImage(pane);
    v->setObjectName(name);
    v->AutoSize = false;
    v->SetPicture(BuiltinPicture("Form1/Image7.png", PixelFormat::pf32bit));
    // The veil lets the picture show through and takes no clicks.
    v->setAttribute(Qt::WA_OpaquePaintEvent, false);
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->hide();
    return v;
  };
  auto strip = [](QWidget* pane, const char* name) {
    auto* s = new TAnimatedStrip(pane);
    s->setObjectName(name);
    LoadWorkingStrip(*s);
    s->hide();
    return s;
  };
  Image7 = veil(ScrollBox2, "Image7");
  Image6 = strip(ScrollBox2, "Image6");
  Image17 = veil(ScrollBox1, "Image17");
  Image16 = strip(ScrollBox1, "Image16");
  TransparentFrame = BuiltinPicture("Form1/TransparentFrame.png", PixelFormat::pf32bit);

  new PaneEvents(this);
  FormConstrainedResize();
}

void TForm1::FormResize() {
  const int W = width(), H = height();
  const int menu = ActionMainMenuBar1->sizeHint().height();
  ActionMainMenuBar1->setGeometry(0, 0, W, menu);
  ActionMainMenuBar2->setGeometry(0, 0, W, ActionMainMenuBar2->sizeHint().height());

  // The lower bound is applied second, so it wins in a window too narrow for both.
  if (SplitOffset > W / 2 - 10) SplitOffset = W / 2 - 10;
  if (SplitOffset < 10 - W / 2) SplitOffset = 10 - W / 2;

  const int p1 = Panel1->height(), p2 = Panel2->height();
  ResizeImage->setGeometry(W / 2 - SplitOffset - 4, p1, ResizeImage->width(), std::max(H - p1 - p2 - 10, 0));
  Panel1->setGeometry(4, menu + 4, std::max(W - 9, 0), p1);

  // The right-hand end of the toolbar: three zoom icons 38 pixels apart, then the zoom edit
  // with the zoom label under it. The toolbar's icons and their reflections take these places
  // (icon17 at icon17Left, icon16 and icon15 38 and 76 pixels left of it; the reflections at
  // icon15Left - 2, icon15Left and icon15Left + 1).
  const int CW = Panel1->width();
  const int icon17Left = CW - 37, icon16Left = icon17Left - 38, icon15Left = icon16Left - 38;
  (void)icon16Left;
  SkinEdit1->move(icon15Left - SkinEdit1->width() - 24, SkinEdit1->y());
  Label2->move(SkinEdit1->x(), Label2->y());

  const int paneTop = p1 + menu + 8, paneH = std::max(H - p1 - p2 - menu - 21, 0);
  ScrollBox2->setGeometry(W / 2 - SplitOffset + 3, paneTop, std::max(W / 2 + SplitOffset + W % 2 - 8, 0), paneH);
  ScrollBox1->setGeometry(ScrollBox1->x(), paneTop, std::max(W / 2 - SplitOffset - 7, 0), paneH);
  PaintBox1->setGeometry(0, 0, ScrollBox1->width(), ScrollBox1->height());
  PaintBox2->setGeometry(0, 0, ScrollBox2->width(), ScrollBox2->height());
  CenterImages();

  Panel2->setGeometry(4, ScrollBox1->y() + ScrollBox1->height() + 5, std::max(W - 9, 0), p2);
  PlaceResultCaption();
  Label1->resize(Panel2->width() / 2, p2 - 4);
  ProgressBar1->setGeometry(6, 4, Panel2->width() / 2, p2 - 8);
  Label3->setGeometry(Panel2->width() / 2 + 10, 0, 50, p2);

  ResizeImage->update();

  auto frame = [](QWidget* shape, const QWidget* around) {
    shape->setGeometry(around->x() - 1, around->y() - 1, around->width() + 2, around->height() + 2);
  };
  frame(Shape3, ScrollBox1);
  frame(Shape2, ScrollBox2);
  frame(Shape1, Panel1);
  frame(Shape4, Panel2);

  Image6->move(Image2->x() + Image2->width() / 2 - Image6->width() / 2,
               Image2->y() + Image2->height() / 2 - Image6->height() / 2);
  Image7->setGeometry(Image2->geometry());

  PlaceStopMarker(true);
  // The stop marker's horizontal place and its percentage edit follow the stop-at-percentage
  // placement, which the cancel and stop feature applies here.
}

void TForm1::PlaceResultCaption() {
  // The designed 296 pixels, or more for a name that needs them: a label narrower than its text
  // would cut the name's start.
  const int right = Panel2->width() - 4;
  const int width = std::max(296, Label4->fontMetrics().horizontalAdvance(Label4->text()) + 2);
  Label4->setGeometry(right - width, 0, width, Panel2->height());
}

void TForm1::FormConstrainedResize() {
  const QStringList args = QCoreApplication::arguments();
  const bool silent = args.size() > 1 && args[1] == "-silent";
  if (!silent) setMinimumSize(770, 110);
  // The parameters window shrunk to its thumbnail travels with the main window.
  WindowLayout::ThumbnailFollowsMain();
}

void TForm1::FormPaint() {
  ResizeImage->update();
  writezoomvalue();
}

// The zoom goes to 100 % first: pictures sized at natural size before it would stay where their
// corners were, and one larger than its pane would end in the pane's corner.
void TForm1::ZoomTo100() {
  TrackBar3->setValue(100);
  for (TImage* image : {Image1, Image2}) {
    image->AutoSize = true;
    image->ApplyAutoSize();
  }
}

void TForm1::CenterImages() {
  if (Host().RetouchMode) return;
  for (auto [box, image] : {std::pair{ScrollBox1, Image1}, std::pair{ScrollBox2, Image2}})
    image->move(box->width() / 2 - image->width() / 2, box->height() / 2 - image->height() / 2);
  PaintBox2->update();
  PaintBox1->update();
  EventLoop::Instance().ProcessMessages();
}

void TForm1::BoundImages() {
  // A smaller picture stays wholly inside its pane; a larger one keeps the pane covered.
  auto bound = [](int b, int p, int l) {
    if (p < b) return l < 0 ? 0 : (l > b - p ? b - p : l);
    return l < b - p ? b - p : (l > 0 ? 0 : l);
  };
  for (auto [box, image] : {std::pair{ScrollBox1, Image1}, std::pair{ScrollBox2, Image2}})
    image->move(bound(box->width(), image->width(), image->x()), bound(box->height(), image->height(), image->y()));
}

// --- The splitter ---

void TForm1::ResizeImageMouseMove(int x) {
  // The button is read from the mouse's state, not from the event.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  GuideLines1.clear();
  GuideLines2.clear();
  if (x < 0)
    GuideLines1.push_back(x + PaintBox1->width());
  else
    GuideLines2.push_back(x - 8);
  PaintBox1->update();
  PaintBox2->update();
}

void TForm1::ResizeImageMouseUp(int x) {
  // 10000 marks a double-click: its second release centres the splitter.
  if (SplitOffset == 10000)
    SplitOffset = 0;
  else
    SplitOffset = width() / 2 - ResizeImage->x() - x;
  GuideLines1.clear();
  GuideLines2.clear();
  FormResize();
}

void TForm1::ResizeImageDblClick() { SplitOffset = 10000; }

// --- Keys ---

void TForm1::FormKeyDown(int key, bool keypad) {
  if (KeyZoomActive) return;
  const bool busy = Host().Busy;
  if (keypad && key == Qt::Key_Plus) {
    if (!busy) KeypadZoomStart(3);
  } else if (keypad && key == Qt::Key_Minus) {
    if (!busy) KeypadZoomStart(1);
  } else if (key == Qt::Key_Escape) {
    // Esc while a render runs (and the batch window is hidden) asks whether to stop it.
    EscapeDuringRender();
  } else if (key == Qt::Key_Insert) {
    if (!busy) NextWindowStyle();
  }
}

void TForm1::FormKeyUp(int key, bool keypad) {
  const int W = width();
  EventLoop& loop = EventLoop::Instance();
  if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
    if (!Host().Busy) KeypadZoomStop();
  } else if (key == Qt::Key_Left) {
    // One guide line travels left, then the result pane takes nearly the whole width.
    for (int b = SplitOffset / 75; b <= (W / 2 - 10) / 75; ++b) {
      GuideLines1 = {W / 2 - 75 * b - 10, W / 2 - 75 * b - 9};
      PaintBox1->repaint();
      GuideLines1.clear();
      PaintBox1->repaint();
    }
    SplitOffset = W / 2 - 10;
    FormResize();
    loop.ProcessMessages();
  } else if (key == Qt::Key_Right) {
    for (int a = SplitOffset / 75; a >= (10 - W / 2) / 75; --a) {
      const int x = PaintBox2->width() - W / 2 - 75 * a;
      GuideLines2 = {x + 10, x + 9};
      PaintBox2->repaint();
      GuideLines2.clear();
      PaintBox2->repaint();
    }
    SplitOffset = 10 - W / 2;
    FormResize();
    loop.ProcessMessages();
  } else if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Space) {
    SplitOffset = 0;
    FormResize();
  } else if (key == Qt::Key_End) {
    if (Host().Busy) return;
    LongFileNames = !LongFileNames;
    Dialogs().Message(LongFileNames ? "Long filenames ON" : "Long filenames OFF");
  }
}

// --- Pane backgrounds ---

void TForm1::DrawPaneBackground(TBitmap& b, bool dark, int windowWidth, bool sourcePane, const QRect* shadowOf) {
  if (b.Empty()) return;
  TCanvas canvas(b);
  canvas.BrushColor = dark ? RGB(44, 44, 44) : RGB(171, 171, 173);
  canvas.FillRect(Rect(0, 0, b.Width(), b.Height()));
  canvas.PenColor = RGB(50, 50, 50);
  const int lines = b.Width() / 8 + windowWidth / 16;
  for (int i = 0; i <= lines; ++i) {
    if (!dark) canvas.PenColor = i % 2 ? RGB(156, 156, 156) : RGB(154, 154, 154);
    canvas.MoveTo(8 * i, 0);
    canvas.LineTo(8 * i - windowWidth / 2, b.Height());
  }
  if (!shadowOf) return;

  const int L = shadowOf->x(), T = shadowOf->y(), Wp = shadowOf->width(), Hp = shadowOf->height();
  const int d = Hp <= 200 ? Hp / 35 : 7;
  for (int i = 0; i <= d; ++i) {
    // The source pane's shadow edge slants in a little; the result pane's stays straight.
    const int slant = sourcePane ? i / 2 : 0;
    auto darken = [&](TBitmap& part) { AdjustBrightness(part, 5 * i - 35); };
    OnRegion(b, L + 2 * d + slant, T + Hp + i, L + Wp + i + 1, T + Hp + i + 1, darken);
    OnRegion(b, L + Wp + i, T + 2 * d + slant, L + Wp + i + 1, T + Hp + i, darken);
  }
  auto blur = [](TBitmap& part) {
    BoxBlur3x3(part);
    BoxBlur3x3(part);
  };
  OnRegion(b, L, T + Hp, L + Wp, T + Hp + d, blur);
  OnRegion(b, L + Wp, T, L + Wp + d, T + Hp, blur);
}

void TForm1::PaintPane(QPainter& p, bool source) {
  TPaintBox* box = source ? PaintBox1 : PaintBox2;
  TImage* image = source ? Image1 : Image2;
  const int w = box->width(), h = box->height();
  if (w <= 0 || h <= 0) return;
  // One off-screen picture and a single draw, so the background never flickers.
  TBitmap background(w, h);
  const QRect picture = image->geometry();
  // No shadow while a continuous zoom runs, so that zooming stays smooth.
  const bool shadow = !image->isHidden() && (picture.x() + picture.width() < w || picture.y() + picture.height() < h) &&
                      Timer3.Interval() == 0;
  DrawPaneBackground(background, SkinNumber == 1 || SkinNumber == 3, frameGeometry().width(), source,
                     shadow ? &picture : nullptr);
  p.drawImage(0, 0, PictureImage(background));

  const std::vector<int>& guides = source ? GuideLines1 : GuideLines2;
  if (!guides.empty()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int x : guides) p.drawLine(x, 0, x, h - 1);
  }
}

void TForm1::PlaceStopMarker(bool layout) {
  bool ok = false;
  int p = StopPercentEdit->text().toInt(&ok);
  if (!ok) p = 100;
  const int w = Panel2->width();
  int left = w * p / 100 - 10;
  if (left > w - 15) left = w - 15;
  if (layout && left < Panel2->x() - 5) left = Panel2->x() - 5;
  StopCursor->move(left, -2);
  StopCursor->raise();
  StopPercentEdit->move(left + 20, StopPercentEdit->y());
}
