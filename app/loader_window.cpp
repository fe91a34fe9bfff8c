/*
 * Shows a small click-through spinner beside the parameters window (Form4) and animates it.
 * Showing the window starts a 200 ms timer and hiding it stops the timer. Each tick copies the
 * next of eight 111-pixel frames from the strip in Image1 into Image13. Each paint either moves
 * the window to its place over Form4 or queues its hiding.
 */
#include "app/loader_window.h"

#include "platform/graphics/raster.h"
#include "engine/store/builtin_picture.h"
#include "parameters/custom_brushes_window.h"
#include "parameters/high_resolution_window.h"
#include "parameters/parameters_window.h"

TLoaderForm* LoaderForm = nullptr;

TLoaderForm::TLoaderForm()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
  setObjectName("LoaderForm");
  setFixedSize(111, 111);
  setAttribute(Qt::WA_TranslucentBackground);
  // Clicks pass through the spinner to the window beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  Image13 = new TImage(this);
  Image13->SetPicture(TBitmap(111, 111, PixelFormat::pf32bit));
  Image1 = BuiltinPicture("TLoaderForm/Image1.png", PixelFormat::pf32bit);
  Timer1.SetEnabled(false);
  Timer1.SetInterval(200);
  Timer1.SetOnTimer([this] { Timer1Timer(); });
}

void TLoaderForm::showEvent(QShowEvent*) {
  // Uses the same offset as FormPaint, so the spinner is in place before its first paint.
  if (Form4) move(Form4->x() + 289, Form4->y() + 361);
  Timer1.SetEnabled(true);
}

void TLoaderForm::hideEvent(QHideEvent*) { Timer1.SetEnabled(false); }

void TLoaderForm::paintEvent(QPaintEvent*) { FormPaint(); }

void TLoaderForm::FormPaint() {
  if (!Form4 || !Form4->isVisible() || Form4->windowOpacity() <= 10 / 255.0 || (Form17 && Form17->isVisible()) ||
      (CustBrushForm && CustBrushForm->isVisible())) {
    // Hidden from the next turn of the loop: a widget does not hide itself inside its paint.
    QMetaObject::invokeMethod(this, [this] { hide(); }, Qt::QueuedConnection);
    return;
  }
  move(Form4->x() + 289, Form4->y() + 361);
}

void TLoaderForm::Timer1Timer() {
  // Frame cycles 0 to 7. For example, Frame 2 copies strip columns 223 to 333.
  Frame = (Frame + 1) % 8;
  // A strip narrower than eight frames leaves the current frame unchanged.
  if (Image1.Width() >= 888) {
    // One pixel right of the frame's first column, as the strip was drawn.
    int left = 111 * Frame + 1;
    TCanvas(Image13->Picture()).CopyRect(Rect(0, 0, 111, 111), Image1, Rect(left, 0, left + 111, 111));
    Image13->update();
  }
}
