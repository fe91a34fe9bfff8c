/*
 * Builds the retouch brush tool window from two sliders and a check box. Their changes run through
 * Guarded and redraw the tip preview, and they ask the parameters window to rebuild the main
 * window's retouch cursor. The tip is the hidden Image4 picture, either built in or the plain disc
 * drawn here. It is resized to the size slider's value, lightened by the strength slider and
 * centred in the 200 x 200 Image1. A wheel over the window, or over any child it filters, goes
 * through WheelSize, so each step changes the size by 5. Closing ends retouch mode in the shared
 * host and shows the parameters window again, unless CloseForRender is doing the closing.
 */
#include "parameters/retouch_brush_window.h"

#include <QCloseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "app/main_window.h"
#include "engine/host.h"
#include "engine/operations/geometry.h"
#include "engine/store/builtin_picture.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/raster.h"
#include "platform/qt/guard.h"
#include "platform/qt/window_place.h"

TForm13* Form13 = nullptr;

namespace {
// The tip frame's place is worked out from these sizes.
constexpr int kClientWidth = 259, kClientHeight = 283;

// A soft round tip drawn here when the built-in one is missing: dark where the brush acts.
TBitmap PlainTip() {
  TBitmap tip(200, 200);
  TCanvas canvas(tip);
  canvas.BrushColor = clBlack;
  canvas.PenColor = clBlack;
  // A black disc on the 200 x 200 picture, leaving a 20-pixel margin on every side.
  canvas.Ellipse(Rect(20, 20, 180, 180));
  return tip;
}
}  // namespace

// A small tool window of the main window, kept above it, with a close button only.
TForm13::TForm13(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("Form13");
  setWindowTitle("Retouch brush");
  setFixedSize(kClientWidth, kClientHeight);

  // Each icon is 24 x 24 at x 8 and does not paint opaquely, so the window's background shows
  // around the picture.
  auto icon = [this](const char* name, int y) {
    TImage* image = new TImage(this);
    image->setObjectName(name);
    image->setAttribute(Qt::WA_OpaquePaintEvent, false);
    image->SetPicture(BuiltinPicture(std::string("TForm13/") + name + ".png", PixelFormat::pf32bit));
    image->setGeometry(8, y, 24, 24);
    return image;
  };
  auto slider = [this](const char* name, int y, int lo, int hi, int value) {
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(name);
    // Starting at x 38, each slider is 259 - 46 = 213 pixels wide.
    s->setGeometry(38, y, kClientWidth - 46, 24);
    s->setRange(lo, hi);
    s->setValue(value);
    s->setTickInterval(10);
    s->setTickPosition(QSlider::TicksBelow);
    // The sliders never keep the keyboard, so the wheel and the keys reach the window.
    s->setFocusPolicy(Qt::NoFocus);
    s->setCursor(Qt::PointingHandCursor);
    s->installEventFilter(this);
    // Both sliders call TrackBar1Change, so a strength change redraws the tip just as a size
    // change does.
    connect(s, &QSlider::valueChanged, this, [this] { Guarded("retouch brush", [this] { TrackBar1Change(); }); });
    return s;
  };
  Image2 = icon("Image2", 4);
  TrackBar1 = slider("TrackBar1", 4, 5, 199, 99);
  TrackBar1->setToolTip("Brush size");
  Image3 = icon("Image3", 30);
  TrackBar2 = slider("TrackBar2", 30, 5, 100, 100);
  TrackBar2->setToolTip("Brush strength");
  CheckBox1 = new QCheckBox("X 2", this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(38, 56, 80, 18);
  CheckBox1->setFocusPolicy(Qt::NoFocus);
  CheckBox1->installEventFilter(this);
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { Guarded("retouch brush", [this] { CheckBox1Click(); }); });

  Shape1 = new QFrame(this);
  Shape1->setObjectName("Shape1");
  Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Shape1->setLineWidth(1);
  // Centred across, with x = (259 - 202) / 2 = 28, and 2 pixels above the bottom edge, with y =
  // 283 - 204 = 79.
  Shape1->setGeometry((kClientWidth - 202) / 2, kClientHeight - 202 - 2, 202, 202);
  Image1 = new TImage(Shape1);
  Image1->setObjectName("Image1");
  Image1->setGeometry(1, 1, 200, 200);
  Image1->SetPicture(TBitmap(200, 200));
  Image1->installEventFilter(this);

  Image4 = new TImage(this);
  Image4->setObjectName("Image4");
  Image4->SetPicture(BuiltinPicture("TForm13/Image4.png", PixelFormat::pf24bit, PlainTip()));
  Image4->hide();
}

void TForm13::showEvent(QShowEvent*) { Guarded("retouch brush", [this] { FormShow(); }); }

// FirstRun set means the window was already shown once; such later showings only keep it on the
// screen. The first showing hides the stroke buttons, places the window 25 and 140 pixels in from
// the main window's position and draws the tip.
void TForm13::FormShow() {
  // Later showings leave the window where it was, on the screen.
  if (FirstRun) {
    KeepOnScreen(this);
    return;
  }
  if (Form4) Form4->ShowStrokeButtons(false);
  if (Form1) MoveFrameTo(this, QPoint(Form1->x() + 25, Form1->y() + 140));
  TrackBar1Change();
  FirstRun = true;
}

void TForm13::closeEvent(QCloseEvent* e) {
  Guarded("retouch brush", [this] { FormClose(); });
  e->accept();
}

void TForm13::FormClose() {
  EngineHost& h = Host();
  h.RetouchMode = false;
  // Also stops any render under way.
  h.AbortRender = true;
  if (Form1) {
    // A stroke still under way ends without drawing: there is no retouch mode to draw in.
    Form1->CancelRetouchStroke();
    Form1->ShowRetouchCursor(false);
  }
  if (Form4 && !closingForRender_) Form4->show();
}

void TForm13::CloseForRender() {
  if (!isVisible()) return;
  // close() sends the close event at once, so FormClose sees the flag and leaves the parameters
  // window hidden; the flag is cleared again right after.
  closingForRender_ = true;
  close();
  closingForRender_ = false;
}

void TForm13::TrackBar1Change() {
  const bool retouching = Host().RetouchMode && Form1;
  // The main window's cursor is hidden while the tip and cursor are rebuilt, and shown again at
  // the end.
  if (retouching) Form1->ShowRetouchCursor(false);
  const int s = TrackBar1->value(), t = TrackBar2->value();
  TBitmap tip(s, s);
  TBitmap shape = Image4->Picture();
  SmoothResize(shape, tip);
  if (Form4) Form4->CreateCursor();
  // The strength lightens the tip toward white, as the stamps lay it.
  for (int y = 0; y < tip.Height(); ++y) {
    std::uint8_t* p = tip.ScanLine(y);
    // Each byte moves toward white by the strength: at t = 50 black becomes 0 + 127 = 127 and
    // white becomes 127 + 127 = 254, while t = 100 leaves the tip unchanged.
    for (int x = 0; x < tip.Width() * 3; ++x) p[x] = std::uint8_t(p[x] * t / 100 + (100 - t) * 255 / 100);
  }
  TBitmap preview(200, 200);
  // Centred in the preview: a size of 99 is drawn at (51, 51).
  TCanvas(preview).Draw(100 - s / 2, 100 - s / 2, tip);
  Image1->SetPicture(std::move(preview));
  if (retouching) Form1->ShowRetouchCursor(true);
}

void TForm13::CheckBox1Click() {
  if (!Host().RetouchMode || !Form1) return;
  Form1->ShowRetouchCursor(false);
  if (Form4) Form4->CreateCursor();
  Form1->ShowRetouchCursor(true);
}

int TForm13::WheelSize(int size, int delta) {
  // A positive delta shrinks the brush and a negative one grows it, each by 5 but never past
  // 5..199: 7 gives 5, and 197 gives 199.
  if (delta > 0) return std::max(size - 5, 5);
  if (delta < 0) return std::min(size + 5, 199);
  return size;
}

void TForm13::FormMouseWheel(int delta) { TrackBar1->setValue(WheelSize(TrackBar1->value(), delta)); }

void TForm13::wheelEvent(QWheelEvent* e) {
  Guarded("retouch brush", [&] { FormMouseWheel(e->angleDelta().y()); });
  e->accept();
}

bool TForm13::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over a slider sizes the brush by the window's rule, not by the slider's own step.
  if (event->type() == QEvent::Wheel) {
    Guarded("retouch brush", [&] { FormMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y()); });
    // Returning true consumes the wheel, so the slider under the cursor does not also step; every
    // other event is passed on.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
