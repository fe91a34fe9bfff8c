#include "parameters/high_resolution_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>
#include <new>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/render/retouch.h"
#include "engine/effects/high_resolution_replay.h"
#include "engine/effects/stroke_records.h"
#include "engine/store/builtin_picture.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/memory.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/guard.h"
#include "platform/qt/window_place.h"
#include "tools/resize_window.h"

TForm17* Form17 = nullptr;

namespace {
constexpr int kClientWidth = 236, kClientHeight = 127;
}  // namespace

TForm17::TForm17(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("Form17");
  setFixedSize(kClientWidth, kClientHeight);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("#Form17 { background: #232323; } #Form17 QLabel { color: #e6e6e6; }");

  Image1 = new TImage(this);
  Image1->setObjectName("Image1");
  Image1->setAttribute(Qt::WA_OpaquePaintEvent, false);
  Image1->SetPicture(BuiltinPicture("TForm17/Image1.png", PixelFormat::pf32bit));
  Image1->setGeometry(12, 14, 48, 48);

  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setGeometry(70, 12, 156, 26);
  TrackBar1->setRange(100, 1000);
  TrackBar1->setValue(200);
  TrackBar1->setSingleStep(10);
  TrackBar1->setPageStep(50);
  TrackBar1->setTickInterval(50);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  // The keys belong to the window: the slider never holds the focus.
  TrackBar1->setFocusPolicy(Qt::NoFocus);
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });

  auto label = [this](const char* name, const QString& text, int x, int w, Qt::Alignment align) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setGeometry(x, 44, w, 20);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
  };
  Label1 = label("Label1", "200 %", 74, 48, Qt::AlignLeft);
  Label2 = label("Label2", "20000", 124, 44, Qt::AlignRight);
  auto* times = new QLabel(QString::fromUtf8("\u00D7"), this);
  times->setGeometry(170, 44, 12, 20);
  times->setAlignment(Qt::AlignCenter);
  Label3 = label("Label3", "20000", 184, 44, Qt::AlignLeft);

  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(22, 88, 92, 27);
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(122, 88, 92, 27);
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded("high resolution", [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded("high resolution", [this] { Button2Click(); }); });
  for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2), static_cast<QWidget*>(TrackBar1)})
    w->installEventFilter(this);
}

int TForm17::ClampScale(int percent, int width, int height) {
  for (int side : {width, height})
    if (side > 0 && std::int64_t(percent) * side / 100 > kMaxSide)
      percent = int(std::floor(double(kMaxSide) / side * 100));
  return percent;
}

void TForm17::TakeButtonCaptions() {
  if (!Form10) return;
  Button1->setText(Form10->Button1->text());
  Button2->setText(Form10->Button2->text());
}

void TForm17::FormShow() {
  setWindowTitle(QString());
  Label1->show();
  TakeButtonCaptions();
  TrackBar1->setEnabled(true);
  Button1->setEnabled(true);
  TrackBar1Change();
  if (Form4) Form4->setWindowOpacity(2 / 255.0);
  TrackBar1->show();
  Button1->setFocus();
}

void TForm17::TrackBar1Change() {
  const TBitmap& source = Form1 ? Form1->Image1->Picture() : AppHost::Instance().SourcePicture();
  const int W = source.Width(), H = source.Height();
  const int clamped = ClampScale(TrackBar1->value(), W, H);
  if (clamped != TrackBar1->value()) {
    QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(clamped);
  }
  const int scale = TrackBar1->value();
  Label1->setText(QString::number(scale) + "%");
  Label2->setText(QString::number(std::int64_t(scale) * W / 100));
  Label3->setText(QString::number(std::int64_t(scale) * H / 100));
}

bool TForm17::FormKeyDown(int key) {
  switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Left:
      if (TrackBar1->isEnabled()) TrackBar1->setValue(TrackBar1->value() + (key == Qt::Key_Right ? 1 : -1));
      return true;
    case Qt::Key_Escape:
      Button2Click();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // OK, as in the program's other windows; Cancel where the user has moved the keyboard to
      // it, as Space presses it. A replay under way takes no second start.
      if (replaying_) return true;
      if (focusWidget() == Button2) Button2Click();
      else Button1Click();
      return true;
    default:
      return false;
  }
}

void TForm17::Button1Click() {
  if (replaying_ || !Form1) return;
  AppHost& h = AppHost::Instance();
  if (h.PreviewBusy) {
    // The live preview is drawing (this click came in through its pump): it is stopped, and
    // the replay starts once it has let go.
    h.AbortRender = true;
    QTimer::singleShot(50, this, [this] {
      Guarded("high resolution", [this] {
        if (isVisible()) Button1Click();
      });
    });
    return;
  }
  if (Form1->RenderGuarded()) return;
  // Nothing to replay: nothing changes.
  if (Strokes().StrokeList.empty()) {
    close();
    return;
  }
  const double factor = TrackBar1->value() / 100.0;
  TForm1::RenderSpan span(*Form1);
  // A stop request from before the click (a slider, the preview) is not meant for the replay;
  // one from now on (Cancel, Esc) is.
  h.AbortRender = false;
  h.Busy = true;
  replaying_ = true;
  TrackBar1->setEnabled(false);
  Button1->setEnabled(false);
  std::string failure;
  try {
    h.ZoomTo100();
    h.CenterImages();
    RenderStrokesHD(factor);
  } catch (const std::bad_alloc&) {
    failure = kNotEnoughMemoryMessage;
  } catch (const std::exception& e) {
    failure = CurrentTextWith(kTextPictureNotMade, {e.what()});
  }
  replaying_ = false;
  if (!failure.empty()) {
    h.Busy = false;
    // The replay put the earlier result back; the user may try a smaller scale.
    TrackBar1->setEnabled(true);
    Button1->setEnabled(true);
    setWindowTitle(QString());
    Dialogs().Message(failure);
    return;
  }
  Form1->ReplayDrawn();
  // The replay covers the photo at its scale (a stopped one at the scale it had reached): the
  // retouch brush draws from the photo under it, brought to that scale.
  Form1->RetouchPairing = RetouchPairingStretched(Form1->Image1->Picture(), Form1->Image2->Picture());
  Form1->SaveToHistoryPumping(kHistoryResult);
  close();
}

void TForm17::Button2Click() {
  AppHost::Instance().AbortRender = true;
  close();
}

void TForm17::FormClose() {
  if (replaying_) AppHost::Instance().AbortRender = true;
  TrackBar1->show();
  if (Form4) Form4->setWindowOpacity(1.0);
}

bool TForm17::eventFilter(QObject* watched, QEvent* event) {
  // Left and Right step the scale wherever the focus is; they never move it.
  if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
  return QWidget::eventFilter(watched, event);
}

void TForm17::keyPressEvent(QKeyEvent* e) {
  if (!FormKeyDown(e->key())) QWidget::keyPressEvent(e);
}

void TForm17::showEvent(QShowEvent*) {
  // Centred on the main window, which owns it.
  if (QWidget* owner = parentWidget(); owner && owner->isVisible()) CentreOver(this, owner);
  Guarded("high resolution", [this] { FormShow(); });
}

void TForm17::closeEvent(QCloseEvent* e) {
  Guarded("high resolution", [this] { FormClose(); });
  e->accept();
}
