/*
 * Builds the main window and drives its start-up, layout, zoom and shut-down. The constructor
 * creates the controls, initialises the engine's shared tables and loads the two start pictures.
 * It records the source size on the window and the result size on the engine host, then plays the
 * splash animation. Resizing lays out two panes around a movable splitter offset, and zooming
 * rescales both pictures about their centres before clamping them to their panes. The first idle
 * call reads the settings and places or maximises the window; closing writes them back only if
 * that start-up ran.
 */
#include "app/U_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <cstdio>

#include "app/U_Splash.h"
#include "app/app_host.h"
#include "app/version.h"
#include "engine/contract.h"
#include "engine/engine_state.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/random.h"
#include "platform/qt/event_loop.h"
#include "resources/embedded.h"

TForm1* Form1 = nullptr;

// Each pane's background is drawn by the callback given at construction, which here is PaintPane.
void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_(p);
}

namespace {
// A start picture of a pane, built in; a plain light picture when the program has none.
TBitmap StartPicture(const char* name) {
  // A missing embedded file or one that fails to decode both fall through to the 640x480 grey
  // fill.
  if (const EmbeddedFile* f = FindEmbedded(name)) {
    try {
      return DecodeImage({f->data, f->size});
    } catch (const std::exception&) {
    }
  }
  TBitmap b(640, 480);
  b.Fill(RGB(236, 236, 236));
  return b;
}
}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form1");
  BuildControls();

  // The engine's shared tables, before any render.
  InitEngineState();

  Image2->SetPicture(StartPicture("pictures/Form1/Image2.jpg"));
  Image1->SetPicture(StartPicture("pictures/Form1/Image1.jpg"));
  // The source size is kept on the window, while the result size goes to the engine host, which
  // the engine reads.
  SourceWidth = Image1->Picture().Width();
  SourceHeight = Image1->Picture().Height();
  Host().ResultWidth = Image2->Picture().Width();
  Host().ResultHeight = Image2->Picture().Height();

  AnimateSplash();

  // All three timers start idle; MaxForm1Timer is armed only by FirstIdleStartUp when the stored
  // bounds ask for a maximised window.
  Timer1.SetInterval(0);
  PercentTimer.SetInterval(0);
  MaxForm1Timer.SetInterval(0);
  MaxForm1Timer.SetOnTimer([this] {
    // Resetting the interval first makes the maximise run only once.
    MaxForm1Timer.SetInterval(0);
    setWindowOpacity(1.0);
    showMaximized();
  });
}

TForm1::~TForm1() = default;

void TForm1::AnimateSplash() {
  TSplashForm* splash = SplashForm;
  if (!splash) return;
  EventLoop& loop = EventLoop::Instance();
  splash->Label1->show();
  loop.ProcessMessages();
  // The version line brightens and slides right while the percentage counts to 52.
  int lastGrey = -1, lastLeft = -1, lastAlpha = -1;
  // Over the 15751 steps grey climbs from 42 to 180 (15750/114 = 138), the label moves from x 127
  // to 190 and opacity rises from 200 to 240 of 255. The percentage shown ends at (15750/10)/30 =
  // 52.
  for (int i = 0; i <= 15750; ++i) {
    int grey = 42 + i / 114, left = 127 + i / 250, alpha = 200 + i / 390;
    // Palette, position and opacity are only set when their integer value changes, so most steps
    // cost no widget work.
    if (grey != lastGrey) {
      QPalette pal = splash->Label1->palette();
      pal.setColor(QPalette::WindowText, QColor(grey, grey, grey));
      splash->Label1->setPalette(pal);
      lastGrey = grey;
    }
    if (left != lastLeft) splash->Label1->move(left, splash->Label1->y());
    if (alpha != lastAlpha) splash->setWindowOpacity(alpha / 255.0);
    lastLeft = left;
    lastAlpha = alpha;
    if (i % 30 == 0) {
      splash->SetPercent((i / 10) / 30);
      loop.ProcessMessages();
    }
    // Events are pumped every 30 steps, and the thread sleeps 5 ms every 155 steps, which sets the
    // animation's pace.
    if (i % 155 == 0) QThread::msleep(5);
  }
  // The logo fades in by accumulation while the percentage counts from 50 to 100.
  for (int i = 0; i <= 125; ++i) {
    // The 126 calls each blend the logo again at strength 5, so it builds up gradually. The
    // percentage goes 50, 52, ... up to 125*10/25 + 50 = 100.
    splash->BlendLogo(5);
    if (i % 5 == 0) splash->SetPercent(i * 10 / 25 + 50);
    loop.ProcessMessages();
    QThread::msleep(5);
  }
  QFont f = splash->Label2->font();
  f.setBold(true);
  splash->Label2->setFont(f);
  loop.ProcessMessages();
}

void TForm1::BuildControls() {
  setMinimumSize(770, 110);
  ActionMainMenuBar1 = new QMenuBar(this);
  ActionMainMenuBar2 = new QMenuBar(this);
  ActionMainMenuBar2->hide();

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(50);
  Label2 = new QLabel(Panel1);
  Label2->setObjectName("Label2");
  SkinEdit1 = new QLineEdit(Panel1);
  SkinEdit1->hide();
  TrackBar3 = new QSlider(Qt::Horizontal, Panel1);
  TrackBar3->setRange(5, 1000);
  TrackBar3->setValue(100);
  TrackBar3->hide();
  // Slider changes run through Guarded under the label "zoom".
  connect(TrackBar3, &QSlider::valueChanged, this, [this] { Guarded("zoom", [this] { TrackBar3Change(); }); });

  // Each pane is a plain box holding a paint box for the background and a TImage on top; the flag
  // tells PaintPane which pane it is painting.
  auto makePane = [this](QWidget*& box, TPaintBox*& paintBox, TImage*& image, bool source) {
    box = new QWidget(this);
    paintBox = new TPaintBox(box, [this, source](QPainter& p) { PaintPane(p, source); });
    image = new TImage(box);
  };
  makePane(ScrollBox1, PaintBox1, Image1, true);
  makePane(ScrollBox2, PaintBox2, Image2, false);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox2->setObjectName("ScrollBox2");
  ScrollBox1->move(4, 0);

  // This is the 8-pixel splitter between the panes; FormResize places it from SplitOffset.
  ResizeImage = new QWidget(this);
  ResizeImage->setObjectName("ResizeImage");
  ResizeImage->setFixedWidth(8);
  ResizeImage->setCursor(Qt::SplitHCursor);

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(20);
  Label1 = new QLabel(Panel2);
  Label1->setObjectName("Label1");
  Label1->move(6, 2);
  Label3 = new QLabel(Panel2);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label3->hide();
  Label4 = new QLabel(Panel2);
  ProgressBar1 = new QProgressBar(Panel2);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->hide();
  StopCursor = new QWidget(Panel2);
  StopPercentEdit = new QLineEdit("100", Panel2);
  StopPercentEdit->setFixedWidth(36);
}

void TForm1::resizeEvent(QResizeEvent*) { FormResize(); }

void TForm1::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

void TForm1::FormResize() {
  const int W = width(), H = height();
  // The menu height counts only while the full menu bar is visible, so the panes move up when it
  // is hidden.
  const int menu = ActionMainMenuBar1->isVisible() ? ActionMainMenuBar1->sizeHint().height() : 0;
  ActionMainMenuBar1->setGeometry(0, 0, W, ActionMainMenuBar1->sizeHint().height());
  ActionMainMenuBar2->setGeometry(0, 0, W, ActionMainMenuBar2->sizeHint().height());
  // SplitOffset is clamped to ±(W/2 - 10), so each side keeps at least about 10 pixels; with W =
  // 1000 the offset stays within -490..490.
  if (SplitOffset > W / 2 - 10) SplitOffset = W / 2 - 10;
  if (SplitOffset < 10 - W / 2) SplitOffset = 10 - W / 2;
  const int p1 = Panel1->height(), p2 = Panel2->height();
  ResizeImage->setGeometry(W / 2 - SplitOffset - 4, p1, 8, std::max(H - p1 - p2 - 10, 0));
  Panel1->setGeometry(4, menu + 4, W - 9, p1);
  const int paneTop = p1 + menu + 8, paneH = std::max(H - p1 - p2 - menu - 21, 0);
  // The right pane always ends 5 pixels from the right edge. Its left edge is W/2 - SplitOffset +
  // 3 and its width W/2 + SplitOffset + W%2 - 8, which sum to W - 5. The W%2 term absorbs an odd
  // width.
  ScrollBox2->setGeometry(W / 2 - SplitOffset + 3, paneTop, std::max(W / 2 + SplitOffset + W % 2 - 8, 0), paneH);
  ScrollBox1->setGeometry(4, paneTop, std::max(W / 2 - SplitOffset - 7, 0), paneH);
  // The paint boxes fill their panes, so the background covers the area around a small picture.
  PaintBox1->setGeometry(0, 0, ScrollBox1->width(), ScrollBox1->height());
  PaintBox2->setGeometry(0, 0, ScrollBox2->width(), ScrollBox2->height());
  CenterImages();
  Panel2->setGeometry(4, ScrollBox1->y() + ScrollBox1->height() + 5, W - 9, p2);
  Label2->setGeometry(Panel1->width() - 37 - 76 - 24 - 60, 14, 60, 22);
  Label4->setGeometry(Panel2->width() - 300, 0, 296, p2);
  Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label1->resize(Panel2->width() / 2, p2 - 4);
  ProgressBar1->setGeometry(6, 4, Panel2->width() / 2, p2 - 8);
  Label3->setGeometry(Panel2->width() / 2 + 10, 0, 50, p2);
}

void TForm1::CenterImages() {
  // In retouch mode pictures stay where the user put them.
  if (Host().RetouchMode) return;
  for (auto [box, image] : {std::pair{ScrollBox1, Image1}, std::pair{ScrollBox2, Image2}})
    image->move(box->width() / 2 - image->width() / 2, box->height() / 2 - image->height() / 2);
  PaintBox2->update();
  PaintBox1->update();
  // Events are pumped so the repaint shows at once, even inside a long loop.
  EventLoop::Instance().ProcessMessages();
}

void TForm1::BoundImages() {
  // When the picture is smaller than the box it is kept wholly inside, in [0, b-p]. Otherwise it
  // is kept covering the box, in [b-p, 0]. For example, with b=400, p=600 and l=-250, it is moved
  // to -200.
  auto bound = [](int b, int p, int l) {
    if (p < b) return l < 0 ? 0 : (l > b - p ? b - p : l);
    return l < b - p ? b - p : (l > 0 ? 0 : l);
  };
  for (auto [box, image] : {std::pair{ScrollBox1, Image1}, std::pair{ScrollBox2, Image2}})
    image->move(bound(box->width(), image->width(), image->x()), bound(box->height(), image->height(), image->y()));
}

void TForm1::ShowSourceStatus() {
  Label1->setText(QString::fromStdString(SourceFileName + " - " + std::to_string(SourceWidth) + "x" +
                                         std::to_string(SourceHeight) + " - " + std::to_string(Host().SourceDpi) +
                                         " dpi"));
}

void TForm1::TrackBar3Change() {
  SkinEdit1->hide();
  const int z = TrackBar3->value();
  // While the host is busy the picture geometry is left alone, but the typed zoom text is still
  // updated.
  if (!Host().Busy) {
    struct Pane {
      TImage* image;
      int w, h;
    } panes[] = {{Image1, SourceWidth, SourceHeight}, {Image2, Host().ResultWidth, Host().ResultHeight}};
    for (Pane& p : panes) {
      int oldW = p.image->width(), oldH = p.image->height();
      p.image->AutoSize = false;
      // The 64-bit product keeps large pictures at zoom 1000 from overflowing. With w=2000 and
      // z=50 the new width is 1000, and x moves right by 500 to keep the centre.
      int newW = int(std::int64_t(p.w) * z / 100), newH = int(std::int64_t(p.h) * z / 100);
      p.image->setGeometry(p.image->x() - (newW - oldW) / 2, p.image->y() - (newH - oldH) / 2, newW, newH);
    }
    Label2->setText(QString::number(z) + " %");
    // Clamping follows the resize, so a zoom-out cannot leave a picture hanging off its pane.
    BoundImages();
    PaintBox1->update();
    PaintBox2->update();
  }
  SkinEdit1->setText(QString::number(z));
  writezoomvalue();
}

void TForm1::writezoomvalue() {
  if (isVisible()) Label2->setText(QString::number(TrackBar3->value()) + " %");
}

void TForm1::PaintPane(QPainter& p, bool source) {
  QWidget* box = source ? PaintBox1 : PaintBox2;
  // Dark styles: a grey-44 ground with a faint diagonal hatch.
  p.fillRect(box->rect(), QColor(44, 44, 44));
  p.setPen(QColor(50, 50, 50));
  const int w = box->width(), h = box->height(), ww = width();
  // Lines run every 8 pixels and slant left by half the window width. Counting to w/8 + ww/16
  // makes the last lines start beyond the right edge so their lower ends reach the bottom-right
  // corner.
  for (int i = 0; i <= w / 8 + ww / 16; ++i) p.drawLine(8 * i, 0, 8 * i - ww / 2, h);
}

void TForm1::AppIdle() {
  // Start-up is deferred to the first idle call so it runs after the event loop has begun.
  if (FirstIdle) FirstIdleStartUp();
  EngineHost& h = Host();
  // On every idle pass while the window is visible the render and preview flags are cleared.
  if (isVisible()) {
    h.AbortRender = false;
    AppHost::Instance().PreviewBusy = false;
    h.Busy = false;
    h.FinalizeRunning = false;
  }
}

void TForm1::FirstIdleStartUp() {
  FirstIdle = false;
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  QRect monitor = screen->geometry();
  TWindowBounds fallback;
  // The fallback is 95% of the monitor, centred; on 1920x1080 it is 1824x1026 at 48,27.
  fallback.width = monitor.width() * 95 / 100;
  fallback.height = monitor.height() * 95 / 100;
  fallback.left = monitor.width() / 2 - fallback.width / 2;
  fallback.top = monitor.height() / 2 - fallback.height / 2;

  // The settings never stop the program: a damaged file gives defaults and is reported on the
  // console only.
  TSettingsRead read;
  Guarded("reading the settings", [&] {
    if (SettingsFile.empty()) SettingsFile = SettingsPath(ProgramFolder());
    read = ReadSettings(SettingsFile);
    for (const TSettingsWarning& w : read.warnings)
      std::fprintf(stderr, "Atelvion: %s line %d: %s\n", SettingsFile.string().c_str(), w.line, w.message.c_str());
  });
  // If reading threw, read is still default-constructed, so the defaults are used.
  Settings = read.settings;
  QRect desktop = screen->virtualGeometry();
  TWindowBounds bounds =
      StartBounds(read, fallback, {desktop.x(), desktop.y(), desktop.width(), desktop.height()});
  LanguageName = Settings.LanguageName;
  OpenFolder = Settings.OpenFolder;
  ParamsFolder = Settings.ParamsFolder;
  LongFileNames = Settings.LongFileNames;
  SkinNumber = Settings.SkinNumber;

  RandSeed = std::uint32_t(QTime::currentTime().msec());
  // The value read does not survive start-up; the file gets it back as set.
  Settings.CheckForUpdates = true;

  // A width of -1 from StartBounds takes the maximised path. The window is shown 350 ms later by
  // MaxForm1Timer, and not shown here.
  if (bounds.width == -1) {
    MaxForm1Timer.SetInterval(350);
  } else {
    resize(bounds.width, bounds.height);
    move(bounds.left, bounds.top);
  }
  setWindowTitle(QString("64bit - ") + kProductCaption);
  if (bounds.width != -1) {
    setWindowOpacity(1.0);
    show();
  }
  ShowSourceStatus();
  // This applies the slider's zoom to the freshly sized panes and writes the zoom label, which
  // writezoomvalue only does now that the window may be visible.
  TrackBar3Change();
  CenterImages();
}

std::filesystem::path TForm1::ProgramFolder() {
  QString dir = QCoreApplication::applicationDirPath();
  return std::filesystem::path(dir.toStdString());
}

void TForm1::FormClose() {
  // Any running render is asked to stop before the settings are saved.
  Host().AbortRender = true;
  // Whatever fails while the settings are written, the program still ends.
  try {
    Settings.SkinNumber = SkinNumber;
    Settings.LanguageName = LanguageName;
    Settings.OpenFolder = OpenFolder;
    Settings.ParamsFolder = ParamsFolder;
    Settings.LongFileNames = LongFileNames;
    if (isMaximized()) {
      Settings.SetMaximised();
    } else if (!FirstIdle) {
      Settings.WindowLeft = x();
      Settings.WindowTop = y();
      Settings.WindowWidth = width();
      Settings.WindowHeight = height();
    }
    // A window closed before its first idle call never writes the file, so the stored settings are
    // left as they were.
    if (!FirstIdle && !SettingsFile.empty()) WriteSettings(SettingsFile, Settings);
  } catch (...) {
  }
  QApplication::quit();
}

void TForm1::Quit1Click() { close(); }
