/*
 * Previews five adjustments on a 150 x 150 square of the main window's source photo and, on
 * request, applies them to the whole photo. A slider change updates its value label and arms
 * Timer1. Each tick waits while a render owns the pictures, then stops the timer and runs Proceed.
 * Proceed adjusts either the framed preview square or, while Button2Click has CheckBox1 checked, a
 * copy of the whole photo. Dragging the preview moves PreviewLeft and PreviewTop over the photo,
 * and the release arms the timer again. The host's Busy flag is shared with other steps, so
 * Proceed clears it only when it set it.
 */
#include "tools/source_modification_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>

#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/operations/colour.h"
#include "engine/store/builtin_picture.h"
#include "localisation/language_texts.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/raster.h"
#include "platform/qt/cancel_key.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/guard.h"
#include "platform/qt/named_control.h"
#include "platform/qt/image_control.h"
#include "platform/qt/picture_view.h"
#include "platform/qt/window_place.h"

TForm11* Form11 = nullptr;

namespace {
QString T(int id) { return CurrentCaption(id); }

// The adjustments and the vibrance step change this picture in place, through the reference.
TBitmap& Source() { return Form1->Image1->Picture(); }

// A render, a batch or a script row owns the pictures now: the window waits.
bool Rendering() { return Host().Busy || (Form1 && Form1->RenderGuarded()); }
}  // namespace

// The timer's handler is attached only after the controls exist, because each tick reads the
// sliders and the preview image.
TForm11::TForm11(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("Form11");
  setWindowTitle(T(158));
  setFixedSize(438, 370);
  BuildControls();
  Timer1.SetOnTimer([this] { Timer1Timer(); });
}

void TForm11::BuildControls() {
  // Each entry builds one slider, with its caption above it and its value label to its right; text
  // is the caption's id, and min, max and tick set the slider's range and marks.
  struct Row {
    QSlider** slider;
    QLabel** caption;
    QLabel** value;
    const char *sliderName, *captionName, *valueName;
    int text, min, max, tick;
  } rows[] = {
      {&TrackBar1, &Label7, &Label1, "TrackBar1", "Label7", "Label1", 159, -100, 100, 5},
      {&TrackBar2, &Label8, &Label2, "TrackBar2", "Label8", "Label2", 160, -100, 100, 5},
      {&TrackBar3, &Label9, &Label3, "TrackBar3", "Label9", "Label3", 161, -100, 100, 5},
      {&TrackBar4, &Label10, &Label4, "TrackBar4", "Label10", "Label4", 162, -5, 5, 1},
      {&TrackBar5, &Label11, &Label5, "TrackBar5", "Label11", "Label5", 163, 0, 9, 1},
  };
  // Rows are 48 pixels apart, so the five sliders sit at y 10, 58, 106, 154 and 202, above the
  // preview at y 205.
  int y = 10;
  int number = 1;
  for (Row& r : rows) {
    *r.caption = new QLabel(T(r.text), this);
    (*r.caption)->setObjectName(r.captionName);
    (*r.caption)->setGeometry(180, y, 250, 18);
    *r.value = new QLabel("0", this);
    (*r.value)->setObjectName(r.valueName);
    (*r.value)->setGeometry(390, y + 18, 40, 20);
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(r.sliderName);
    s->setRange(r.min, r.max);
    s->setTickInterval(r.tick);
    s->setTickPosition(QSlider::TicksBelow);
    s->setGeometry(180, y + 18, 205, 24);
    s->setCursor(Qt::PointingHandCursor);
    *r.slider = s;
    // The 1-based number is copied into each lambda, so each slider reports its own number (1..5)
    // to TrackBarChange and TBMouseUp.
    const int n = number++;
    connect(s, &QSlider::valueChanged, this, [this, n] { Guarded("source modification", [&] { TrackBarChange(n); }); });
    // Its mouse release arms the preview (eventFilter).
    s->installEventFilter(this);
    y += 48;
  }

  // The preview starts as a blank 150 x 150 picture until FormShow fills it; its mouse events go
  // to the drag handlers through eventFilter.
  Image1 = Named(new TImage(this), "Image1", 8, 205, 150, 150);
  Image1->AutoSize = false;
  Image1->setCursor(Qt::OpenHandCursor);
  Image1->installEventFilter(this);
  Image1->SetPicture(TBitmap(150, 150));

  Vibrance = Named(new QLabel(this), "Vibrance", 130, 86, 32, 32);
  Vibrance->setToolTip(T(242));
  Vibrance->setCursor(Qt::PointingHandCursor);
  const TBitmap icon = BuiltinPicture("TForm11/Vibrance.png", PixelFormat::pf32bit);
  // Without the built-in icon the label has no picture but still takes clicks.
  if (!icon.Empty()) Vibrance->setPixmap(QPixmap::fromImage(PictureImage(icon).copy()));
  Vibrance->installEventFilter(this);

  Button2 = Named(new QPushButton(T(165), this), "Button2", 180, 270, 250, 26);
  Button3 = Named(new QPushButton(T(164), this), "Button3", 180, 302, 250, 26);
  Button1 = Named(new QPushButton(T(137), this), "Button1", 180, 334, 250, 26);
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded("apply changes", [this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Guarded("reset values", [this] { Button3Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { close(); });
  EscPresses(Button1);

  // Never shown; Button2Click and Proceed use it only as a flag.
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->hide();
}

SourceAdjustments TForm11::Settings() const {
  return {TrackBar1->value(), TrackBar2->value(), TrackBar3->value(), TrackBar4->value(), TrackBar5->value()};
}

TBitmap TForm11::SourceSquare() const {
  // Parts of the square beyond a small photo stay white.
  TBitmap v(150, 150);
  const TBitmap& s = Source();
  // Only the part of the square that lies on the photo is copied. With PreviewLeft 110 and a photo
  // 200 wide, x0 is 110 and x1 is 200, so source columns 110..200 go to columns 0..90 of the
  // square. A photo narrower than PreviewLeft gives x0 >= x1, and nothing is copied.
  const int x0 = std::max(PreviewLeft, 0), y0 = std::max(PreviewTop, 0);
  const int x1 = std::min(PreviewLeft + 150, s.Width()), y1 = std::min(PreviewTop + 150, s.Height());
  if (x0 < x1 && y0 < y1)
    TCanvas(v).CopyRect(Rect(x0 - PreviewLeft, y0 - PreviewTop, x1 - PreviewLeft, y1 - PreviewTop), s,
                        Rect(x0, y0, x1, y1));
  // Proceed draws the frame again after adjusting the square, because the adjustment also changes
  // the frame's pixels.
  DrawFrame(v);
  return v;
}

void TForm11::DrawFrame(TBitmap& preview) {
  // Two black squares of one pixel, outlines only.
  TCanvas c(preview);
  // k = 0 and k = 1 draw outlines inset by 0 and 1 pixels, which together make a border two pixels
  // wide.
  for (int k = 0; k < 2; ++k) {
    c.MoveTo(k, k);
    c.LineTo(149 - k, k);
    c.LineTo(149 - k, 149 - k);
    c.LineTo(k, 149 - k);
    c.LineTo(k, k);
  }
}

void TForm11::TrackBarChange(int number) {
  QLabel* labels[] = {Label1, Label2, Label3, Label4, Label5};
  labels[number - 1]->setText(QString::number(Sliders()[std::size_t(number - 1)]->value()));
  // During a drag the value changes but nothing is armed; eventFilter's release handling arms the
  // preview instead. Key and wheel changes arm it here.
  if (QApplication::mouseButtons() & Qt::LeftButton) return;
  ChangedSlider = number;
  // The 200 ms delay merges quick changes into one preview.
  Timer1.SetInterval(200);
}

void TForm11::Timer1Timer() {
  // While a render owns the pictures the timer keeps ticking and tries again.
  if (Rendering() || applying_) return;
  Timer1.SetInterval(0);
  Proceed();
}

void TForm11::Proceed() {
  // Only a Busy this step set is cleared again.
  const bool setBusy = !Host().Busy;
  Host().Busy = true;
  const SourceAdjustments a = Settings();
  // The whole photo changes only while Apply runs and a slider moved since the last whole-photo
  // apply. With ChangedSlider at -1, Apply only redraws the preview, then still records the source
  // history and closes.
  if (CheckBox1->isChecked() && ChangedSlider > 0) {
    // The whole photo, on a copy: without the memory for it, the photo stays as it was.
    TBitmap work;
    try {
      // The memory check asks for three times the photo's bytes. A bad_alloc from the check, the
      // copy or the adjustment leaves Source untouched, because work is a separate copy. Busy is
      // put back before the rethrow so Button2Click can report the failure.
      CheckAllocation(std::size_t(Source().Stride()) * std::size_t(Source().Height()) * 3);
      work = Source();
      ApplySourceAdjustments(work, a, true);
    } catch (const std::bad_alloc&) {
      if (setBusy) Host().Busy = false;
      throw;
    }
    Form1->Image1->SetPicture(std::move(work));
    Form1->CenterImages();
    // The settings are now part of the photo, so the preview shows the plain square. ChangedSlider
    // is set to -1 so a later apply does not adjust the photo a second time.
    Image1->SetPicture(SourceSquare());
    ChangedSlider = -1;
    if (Form4) Form4->Timer1.SetInterval(100);
  } else {
    TBitmap v = SourceSquare();
    ApplySourceAdjustments(v, a, false);
    DrawFrame(v);
    Image1->SetPicture(std::move(v));
  }
  if (setBusy) Host().Busy = false;
}

bool TForm11::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Image1) {
    // Read as a mouse event only once its type says it is one.
    auto m = [e] { return static_cast<QMouseEvent*>(e); };
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        // Returning true keeps the picture control from handling these events itself.
        Image1MouseDown(int(m()->position().x()), int(m()->position().y()));
        return true;
      case QEvent::MouseMove:
        Image1MouseMove(int(m()->position().x()), int(m()->position().y()));
        return true;
      case QEvent::MouseButtonRelease:
        Image1MouseUp();
        return true;
      default:
        break;
    }
  }
  // A drag or a click on the groove changes the value while the button is down, which arms
  // nothing: the release counts as the change.
  if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    const auto sliders = Sliders();
    const auto it = std::find(sliders.begin(), sliders.end(), watched);
    // The slider's position in Sliders() gives its 1-based number.
    if (it != sliders.end()) TBMouseUp(int(it - sliders.begin()) + 1);
  }
  if (watched == Vibrance && e->type() == QEvent::MouseButtonPress) {
    Guarded("vibrance", [this] { VibranceClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TForm11::TBMouseUp(int number) {
  ChangedSlider = number;
  Timer1.SetInterval(200);
  Button2->setFocus();
}

void TForm11::Image1MouseDown(int x, int y) {
  DragActive = true;
  LastMouseX = x;
  LastMouseY = y;
}

void TForm11::Image1MouseMove(int x, int y) {
  if (!DragActive) return;
  // The picture follows the mouse one to one, without the settings until the release.
  PreviewLeft = ClampPreviewOrigin(PreviewLeft + LastMouseX - x, Source().Width());
  PreviewTop = ClampPreviewOrigin(PreviewTop + LastMouseY - y, Source().Height());
  Image1->SetPicture(SourceSquare());
  LastMouseX = x;
  LastMouseY = y;
}

void TForm11::Image1MouseUp() {
  if (!DragActive) return;
  DragActive = false;
  Timer1.SetInterval(200);
}

void TForm11::Button2Click() {
  if (Rendering() || applying_) return;
  // No tick of the preview may run inside the long steps' pumps and apply the settings twice.
  Timer1.SetInterval(0);
  applying_ = true;
  // Every child control, CheckBox1 included, is disabled while the photo changes and enabled again
  // afterwards.
  for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(false);
  CheckBox1->setChecked(true);
  Form1->CenterImages();
  Form1->ShowSourceWait(true);
  Host().SetCursor(TCursor::HourGlass);
  bool applied = true;
  try {
    Proceed();
  } catch (const std::bad_alloc&) {
    applied = false;
  }
  CheckBox1->setChecked(false);
  applying_ = false;
  for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(true);
  Form1->ShowSourceWait(false);
  Host().SetCursor(TCursor::Default);
  // When memory runs short the window stays open, and no history entry is written.
  if (!applied) {
    Dialogs().Message(kNotEnoughMemoryMessage);
    return;
  }
  Form1->SaveToHistory(kHistorySource);
  if (isVisible()) close();
}

void TForm11::Button3Click() {
  for (QSlider* s : Sliders()) s->setValue(0);
}

void TForm11::VibranceClick() {
  if (Rendering() || applying_) return;
  // The photo is changed in place. The 500 ms tick then rebuilds the preview from the changed
  // photo with the current settings.
  ApplyVibrance(Source(), Source(), 55);
  Form1->Image1->Refresh();
  Form1->SaveToHistory(kHistorySource);
  Timer1.SetInterval(500);
}

void TForm11::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Guarded("source modification", [this] { FormShow(); });
}

void TForm11::FormShow() {
  if (Form4 && Form4->isVisible()) Form4->hide();
  if (Form1) CentreOver(this, Form1);
  // Button3Click then puts each slider at 0. A slider whose value actually changes runs
  // TrackBarChange, which arms the preview.
  ChangedSlider = -1;
  PreviewLeft = 110;
  PreviewTop = 0;
  Image1->SetPicture(SourceSquare());
  Button3Click();
}

void TForm11::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Guarded("source modification", [this] { FormActivate(); });
}

void TForm11::FormActivate() {
  if (Form4 && Form4->isVisible()) Form4->hide();
  Button3->setFocus();
  // Sets the host's AbortRender flag every time the window becomes active.
  Host().AbortRender = true;
}

void TForm11::closeEvent(QCloseEvent* e) {
  // A close asked for during Apply is refused; Button2Click closes the window itself after
  // clearing applying_.
  if (applying_) {
    e->ignore();
    return;
  }
  Timer1.SetInterval(0);
  Host().SetCursor(TCursor::Default);
  Host().FinalizeRunning = false;
  Form1->ShowSourceWait(false);
  e->accept();
  Host().ShowParametersWindow();
}
