// Zoom and pan of the main window: one zoom factor (5 to 1000 %) for both panes, changed by
// the wheel, the keypad, the toolbar and a typed value, and dragging that moves both pictures
// together with inertia after a fling. The zoom never resamples a picture: the picture controls
// stretch the unchanged bitmaps.
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QWheelEvent>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/app_host.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "engine/text.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"

namespace {
// Routes the wheel over the window, the zoom label's click, the zoom edit's keys and the mouse
// entering the panes or moving over the toolbar to the main window's handlers.
class ZoomEvents : public QObject {
 public:
  explicit ZoomEvents(TForm1* form) : QObject(form), form_(form) {
    for (QObject* o : std::initializer_list<QObject*>{form, form->Label2, form->SkinEdit1, form->PaintBox1,
                                                      form->PaintBox2, form->Image2, form->Panel1})
      o->installEventFilter(this);
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    bool consumed = false;
    Guarded("zoom", [&] { consumed = Handle(obj, e); });
    return consumed;
  }

 private:
  bool Handle(QObject* obj, QEvent* e) {
    switch (e->type()) {
      case QEvent::Wheel:
        // The wheel anywhere over the window reaches the window itself: no control of the
        // main window takes it.
        if (obj == form_) {
          form_->FormMouseWheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
          return true;
        }
        return false;
      case QEvent::MouseButtonRelease:
        if (obj == form_->Label2 && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) form_->Label2Click();
        return false;
      case QEvent::KeyPress:
        if (obj == form_->SkinEdit1) return form_->SkinEdit1KeyPress(static_cast<QKeyEvent*>(e)->key());
        return false;
      case QEvent::Enter:
        if (obj == form_->PaintBox1 || obj == form_->PaintBox2 || obj == form_->Image2) form_->HideZoomEdit();
        return false;
      case QEvent::MouseMove:
        if (obj == form_->Panel1) form_->Panel1MouseMove(int(static_cast<QMouseEvent*>(e)->position().x()));
        return false;
      default:
        return false;
    }
  }

  TForm1* form_;
};

int Zoom(const TForm1* form) { return form->TrackBar3->value(); }

// Where a picture of extent `newP` goes on one axis of a pane of extent `box`, when it had
// extent `oldP` at `left`: a picture that fits is centred; a larger one keeps the point that lay
// under the pane's centre there, so zooming never carries the view off to a corner. `anchor`
// remembers that point across zooms, so that zooming in and out again comes back to the same
// place.
int ZoomedPlace(int box, int left, int oldP, int newP, TForm1::ZoomAnchor& anchor) {
  const int centre = box / 2;
  if (newP <= box || oldP <= 0) {
    anchor = {};
    return centre - newP / 2;
  }
  const bool kept = anchor.extent > 0 && anchor.box == box && anchor.place == left && anchor.extent == oldP;
  const double at = kept ? anchor.at : double(centre - left) / oldP;
  const int place = centre - int(std::nearbyint(at * newP));
  anchor = {box, place, newP, at};
  return place;
}

// Sets the zoom; the slider keeps it within 5..1000 and applies it when it changes.
void SetZoom(TForm1* form, int z) { form->TrackBar3->setValue(z); }
}  // namespace

void TForm1::WireZoom() {
  SkinEdit1->resize(60, 22);
  SkinEdit1->move(SkinEdit1->x(), 14);
  SkinEdit1->setMaxLength(4);
  SkinEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), SkinEdit1));
  Label2->resize(60, 22);
  Label2->move(Label2->x(), 14);
  Label2->setCursor(Qt::PointingHandCursor);
  Panel1->setMouseTracking(true);
  Image2->setToolTip(ResultHint);

  connect(Image1, &TImage::mousePressed, this, [this](QMouseEvent* e) { Guarded("pan", [&] { Image1MouseDown(e); }); });
  connect(Image1, &TImage::mouseMoved, this, [this](QMouseEvent* e) { Guarded("pan", [&] { Image1MouseMove(e); }); });
  connect(Image1, &TImage::mouseReleased, this, [this](QMouseEvent* e) { Guarded("pan", [&] { Image1MouseUp(e); }); });
  connect(Image2, &TImage::mousePressed, this, [this](QMouseEvent* e) { Guarded("pan", [&] { Image2MouseDown(e); }); });
  connect(Image2, &TImage::mouseMoved, this, [this](QMouseEvent* e) { Guarded("pan", [&] { Image2MouseMove(e); }); });
  connect(Image2, &TImage::mouseReleased, this, [this](QMouseEvent* e) { Guarded("pan", [&] { Image2MouseUp(e); }); });
  connect(Image1, &TImage::doubleClicked, this, [this](QMouseEvent*) { Guarded("full screen", [&] { Image1DblClick(); }); });
  connect(Image2, &TImage::doubleClicked, this, [this](QMouseEvent*) { Guarded("full screen", [&] { Image2DblClick(); }); });
  // In retouch mode a double-click's second press starts a stroke like any press.
  connect(Image2, &TImage::doubleClicked, this, [this](QMouseEvent* e) {
    if (Host().RetouchMode) Guarded("retouch", [&] { Image2MouseDown(e); });
  });
  RetouchTimer.SetInterval(0);
  RetouchTimer.SetOnTimer([this] { RetouchTimerTimer(); });

  Timer3.SetInterval(0);
  AccelTimer.SetInterval(0);
  Timer2.SetInterval(0);
  Timer3.SetOnTimer([this] { Timer3Timer(); });
  AccelTimer.SetOnTimer([this] { AccelTimerTimer(); });
  Timer2.SetOnTimer([this] { Timer2Timer(); });

  new ZoomEvents(this);
}

// --- Applying and showing the zoom ---

void TForm1::TrackBar3Change() {
  SkinEdit1->hide();
  // A glide still running from a fast pan would carry the new view off to a corner.
  StopInertia();
  const int z = Zoom(this);
  // While a render runs the pictures keep their size; only the display changes.
  if (!Host().Busy) {
    struct Pane {
      TImage* image;
      const QWidget* box;
      int w, h;
      ZoomAnchor* anchors;
    } panes[] = {{Image1, ScrollBox1, SourceWidth, SourceHeight, ZoomAnchors[0]},
                 {Image2, ScrollBox2, Host().ResultWidth, Host().ResultHeight, ZoomAnchors[1]}};
    for (Pane& p : panes) {
      p.image->AutoSize = false;
      const int newW = int(std::int64_t(p.w) * z / 100), newH = int(std::int64_t(p.h) * z / 100);
      p.image->setGeometry(ZoomedPlace(p.box->width(), p.image->x(), p.image->width(), newW, p.anchors[0]),
                           ZoomedPlace(p.box->height(), p.image->y(), p.image->height(), newH, p.anchors[1]), newW,
                           newH);
    }
    Label2->setText(QString::number(z) + " %");
    BoundImages();
    PaintBox1->update();
    PaintBox2->update();
  }
  SkinEdit1->setText(QString::number(z));
  writezoomvalue();
  // The brush cursor's diameter follows the zoom.
  if (Host().RetouchMode && Form4) {
    ShowRetouchCursor(false);
    Form4->CreateCursor();
    ShowRetouchCursor(true);
  }
}

void TForm1::writezoomvalue() {
  if (isVisible()) Label2->setText(QString::number(Zoom(this)) + " %");
}

// --- Wheel ---

void TForm1::FormMouseWheel(int delta) {
  if (Host().RetouchMode) {
    // In retouch mode the wheel sizes the brush, by the brush window's own rule.
    if (Form13) Form13->FormMouseWheel(delta);
    return;
  }
  if (Host().Busy || delta == 0) return;
  SetZoom(this, Zoom(this) + (delta > 0 ? 2 : -2));
}

// --- Continuous zoom ---

void TForm1::Timer3Timer() {
  if (Host().Busy) return;
  int z = Zoom(this);
  // Each step grows with the time held and with the current zoom.
  if (ZoomDirection == 1)
    z = z - ZoomStep / 5 - z / 35;
  else if (ZoomDirection == 3)
    z = z + ZoomStep / 4 + z / 30;
  SetZoom(this, z);
  ++ZoomStep;
}

void TForm1::KeypadZoomStart(int direction) {
  if (Host().Busy || KeyZoomActive) return;
  KeyZoomActive = true;
  ZoomDirection = direction;
  StopInertia();
  Timer3.SetInterval(25);
}

void TForm1::KeypadZoomStop() {
  if (Host().Busy) return;
  KeyZoomActive = false;
  ZoomStep = 1;
  Timer3.SetInterval(0);
  // The drop shadows were left out while zooming.
  PaintBox1->update();
  PaintBox2->update();
}

void TForm1::BeginContinuousZoom(int direction, Qt::MouseButton button) {
  ZoomDirection = direction;
  if (button == Qt::RightButton) return;
  StopInertia();
  Timer3.SetInterval(10);
}

void TForm1::EndContinuousZoom() {
  ZoomDirection = -1;
  ZoomStep = 1;
  Timer3.SetInterval(0);
  PaintBox1->update();
  PaintBox2->update();
}

void TForm1::ZoomStepOut() {
  const int z = Zoom(this);
  if (z > 100)
    SetZoom(this, z - 100);
  else if (z > 14)
    SetZoom(this, z - 10);
  PaintBox1->repaint();
  PaintBox2->repaint();
}

void TForm1::ZoomStepIn() {
  const int z = Zoom(this);
  if (z <= 900) SetZoom(this, z + 100);
  PaintBox1->repaint();
  PaintBox2->repaint();
}

void TForm1::ZoomActualSize() {
  SetZoom(this, 100);
  CenterImages();
}

void TForm1::ZoomFit() {
  // The wider pane decides; at equal widths the result pane.
  const bool sourcePane = ScrollBox2->width() < ScrollBox1->width();
  const QWidget* box = sourcePane ? PaintBox1 : PaintBox2;
  const int pw = sourcePane ? SourceWidth : Host().ResultWidth;
  const int ph = sourcePane ? SourceHeight : Host().ResultHeight;
  if (pw <= 0 || ph <= 0) return;
  SetZoom(this, std::min(int(std::int64_t(box->width()) * 100 / pw), int(std::int64_t(box->height()) * 100 / ph)));
  CenterImages();
}

void TForm1::StopInertia() { AccelTimer.SetInterval(0); }

// --- Typed zoom ---

void TForm1::Label2Click() {
  SkinEdit1->setText(QString::number(Zoom(this)));
  SkinEdit1->show();
  SkinEdit1->raise();
  SkinEdit1->setFocus();
  SkinEdit1->selectAll();  // typing replaces the shown value
}

bool TForm1::SkinEdit1KeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const std::string text = SkinEdit1->text().toStdString();
    if (IsNumber(text)) {
      // An empty text reads as 1; more than four digits are out of range anyway.
      const int z = text.empty() ? 1 : (text.size() > 4 ? 0 : std::stoi(text));
      if (z >= 5 && z <= 1000) SetZoom(this, z);
    }
    GiveKeyboardBack();
    return true;
  }
  if (key == Qt::Key_Escape) {
    SkinEdit1->hide();
    GiveKeyboardBack();
    return true;
  }
  return false;
}

void TForm1::GiveKeyboardBack() {
  // The edit would keep the keys the window's commands use (Ctrl+Z undoes its own typing).
  SkinEdit1->clearFocus();
  setFocus(Qt::OtherFocusReason);
}

void TForm1::HideZoomEdit() {
  SkinEdit1->hide();
  writezoomvalue();
}

void TForm1::Panel1MouseMove(int x) {
  if (SkinEdit1->isHidden()) return;
  if (x < SkinEdit1->x() - 10 || x > SkinEdit1->x() + SkinEdit1->width() + 10) HideZoomEdit();
}

// --- Panning ---
//
// The picture controls' mouse events are shared by panning, cropping, dragging the overlay text
// and the retouch brush; each handler tries its branches in a fixed order and stops at the first
// that applies.

namespace {
QPoint ScreenPos(const QMouseEvent* e) { return e->globalPosition().toPoint(); }
}  // namespace

void TForm1::Image1MouseDown(QMouseEvent* e) {
  if (FullScreenShown) return;
  if (CropMode) {
    CropPress(Image1, e);
    return;
  }
  // Any button stops a gliding picture.
  PanVelocityX = 0;
  PanVelocityY = 0;
  const QPoint pos = ScreenPos(e);
  DragLastX = pos.x();
  DragLastY = pos.y();
  if (e->button() == Qt::LeftButton) {
    Panning = true;
  } else if (e->button() == Qt::RightButton && !Host().Busy) {
    // The source picture's pop-up menu opens here at the cursor (window commands).
  }
}

void TForm1::Image2MouseDown(QMouseEvent* e) {
  // While a retouch stroke is active a press is ignored; in retouch mode the press starts one.
  if (RetouchStrokeActive) return;
  if (Host().RetouchMode) {
    RetouchPress(e);
    return;
  }
  if (Host().Busy || AppHost::Instance().PreviewBusy || FullScreenShown) return;
  Image2->setToolTip(QString());
  ResultHintEnabled = false;
  if (e->button() == Qt::LeftButton && !CropMode) {
    PanVelocityX = 0;
    PanVelocityY = 0;
    const QPoint pos = ScreenPos(e);
    DragLastX = pos.x();
    DragLastY = pos.y();
    Panning = true;
  }
  // A pan that starts on the overlay text drags the text instead.
  if (Panning) TextDragPress(e);
  if (CropMode) {
    CropPress(Image2, e);
  } else if (e->button() == Qt::RightButton) {
    // The result picture's pop-up menu opens here at the cursor (window commands).
  }
}

namespace {
// Moves both pictures by (dx, dy).
void MoveBoth(TForm1* form, int dx, int dy) {
  for (TImage* image : {form->Image1, form->Image2}) image->move(image->x() + dx, image->y() + dy);
}

// One step of a pan: both pictures follow the cursor, whichever of them is dragged.
void PanTo(TForm1* form, QPoint pos) {
  const int dx = pos.x() - form->DragLastX, dy = pos.y() - form->DragLastY;
  MoveBoth(form, dx, dy);
  form->PanVelocityX = 2 * dx;
  form->PanVelocityY = 2 * dy;
  form->BoundImages();
  form->DragLastX = pos.x();
  form->DragLastY = pos.y();
  form->PaintBox1->update();
  form->PaintBox2->update();
  form->Image1->update();
  form->Image2->update();
}
}  // namespace

void TForm1::Image1MouseMove(QMouseEvent* e) {
  if (Host().FinalizeRunning) return;
  if (CropDragging) {
    CropMove(Image1, e);
    return;
  }
  if (Panning) PanTo(this, ScreenPos(e));
}

void TForm1::Image2MouseMove(QMouseEvent* e) {
  if (Host().FinalizeRunning) return;
  Image2->setToolTip(!Host().Busy && ResultHintEnabled ? ResultHint : QString());
  // A text drag goes before every other branch, then the cursor over the text, a crop drag and
  // a retouch stroke.
  if (TextDragging) {
    TextDragMove(e);
    return;
  }
  if (!Host().RetouchMode && !CropMode) {
    const bool overText = OverTheText(PicturePixel(e->position().toPoint()));
    Image2->setCursor(overText ? QCursor(Qt::SizeAllCursor) : PaneCursor);
  }
  if (CropDragging && !Host().RetouchMode) {
    CropMove(Image2, e);
    return;
  }
  if (Host().RetouchMode) {
    RetouchMove(e);
    return;
  }
  if (Panning) PanTo(this, ScreenPos(e));
}

void TForm1::Image1MouseUp(QMouseEvent* e) {
  if (CropMode) {
    CropRelease(Image1, e);
    return;
  }
  Panning = false;
  if (std::abs(PanVelocityX) > 10 && std::abs(PanVelocityY) > 10) AccelTimer.SetInterval(100);
}

void TForm1::Image2MouseUp(QMouseEvent* e) {
  Panning = false;
  TextDragging = false;
  if (!Host().Busy && !AppHost::Instance().PreviewBusy && !Host().RetouchMode && !CropMode &&
      std::abs(PanVelocityX) > 7 && std::abs(PanVelocityY) > 7)
    AccelTimer.SetInterval(100);
  if (CropMode) CropRelease(Image2, e);
  // Only a stroke under way has an end; another release in retouch mode does nothing.
  if (RetouchStrokeActive) RetouchRelease(e);
}

void TForm1::AccelTimerTimer() {
  if (Panning || TextDragging) return;
  // The last tick still moves.
  if (std::abs(PanVelocityX) <= 1 && std::abs(PanVelocityY) <= 1) AccelTimer.SetInterval(0);
  MoveBoth(this, PanVelocityX, PanVelocityY);
  BoundImages();
  PaintBox1->update();
  PaintBox2->update();
  EventLoop::Instance().ProcessMessages();
  PanVelocityX = PanVelocityX * 85 / 100;
  PanVelocityY = PanVelocityY * 85 / 100;
}

void TForm1::Timer2Timer() {
  // The click that closed the full-screen view must not start a drag here.
  Timer2.SetInterval(0);
  FullScreenShown = false;
  Panning = false;
  TextDragging = false;
}
