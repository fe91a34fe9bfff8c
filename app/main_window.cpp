#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/splash_window.h"
#include "app/app_host.h"
#include "app/update_check.h"
#include "app/web_site.h"
#include "app/version.h"
#include "parameters/parameters_window.h"
#include "engine/store/builtin_picture.h"
#include "localisation/about_window.h"
#include "localisation/language_texts.h"
#include "localisation/languages.h"
#include "engine/contract.h"
#include "engine/engine_state.h"
#include "engine/operations/retouch.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/random.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/window_place.h"
#include "tools/frames_window.h"
#include "tools/script_window.h"
#include "tools/text_window.h"

TForm1* Form1 = nullptr;

namespace {
// A start picture of a pane, built in; a plain light picture when the program has none.
TBitmap StartPicture(const char* name) {
  TBitmap plain(640, 480);
  plain.Fill(RGB(236, 236, 236));
  return BuiltinPicture(name, PixelFormat::pf24bit, plain);
}
}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form1");
  // Every window is built with its designed (English) texts; the first idle applies the
  // language.
  ResetLanguage();
  ResultHint = CurrentCaption(26);
  const QStringList args = QCoreApplication::arguments();
  SilentStart = args.size() > 1 && args[1] == "-silent";
  if (args.size() > 1) CommandLineArgument = args[1];
  BuildControls();
  SetMenuFonts();
  WireStyles();
  WirePictureInOut();

  // The engine's shared tables, before any render.
  InitEngineState();

  Image2->SetPicture(StartPicture("Form1/Image2.jpg"));
  Image1->SetPicture(StartPicture("Form1/Image1.jpg"));
  SourceWidth = Image1->Picture().Width();
  SourceHeight = Image1->Picture().Height();
  Host().ResultWidth = Image2->Picture().Width();
  Host().ResultHeight = Image2->Picture().Height();

  AnimateSplash();

  // The start pictures are the first two steps, which are never undone.
  BuildHistoryActions();
  SaveToHistory(kHistorySource);
  SaveToHistory(kHistoryResult);
  Annuler1->setEnabled(false);
  Rtablir1->setEnabled(false);

  // The commands need the history's actions: menus, toolbar and the render's wiring come last.
  WireRender();
  BuildMenus();
  UpdateCheck = new TUpdateCheck(this);
  BuildToolbar();

  Timer1.SetInterval(0);
  PercentTimer.SetInterval(0);
  MaxForm1Timer.SetInterval(0);
  MaxForm1Timer.SetOnTimer([this] {
    MaxForm1Timer.SetInterval(0);
    setWindowOpacity(1.0);
    showMaximized();
  });
}

void TForm1::SetMenuFonts() {
  // The menus' point size follows the screen: 10 at 96 dots per inch, 9 at 120, 7 otherwise.
  QFont menuFont = QApplication::font();
  const int dpi = logicalDpiX();
  menuFont.setPixelSize((dpi == 96 ? 10 : dpi == 120 ? 9 : 7) * 96 / 72);
  QApplication::setFont(menuFont, "QMenuBar");
  QApplication::setFont(menuFont, "QMenu");
}

TForm1::~TForm1() {
  // The objects that route events to this window's handlers (and its actions) go first: the
  // controls' own destruction still sends events, which must not reach a window half gone.
  const QObjectList owned = children();
  for (QObject* o : owned)
    if (!o->isWidgetType()) delete o;
}

void TForm1::AnimateSplash() {
  TSplashForm* splash = SplashForm;
  if (!splash) return;
  EventLoop& loop = EventLoop::Instance();
  splash->Label1->show();
  loop.ProcessMessages();
  // The version line brightens and slides right while the percentage counts to 52.
  int lastGrey = -1, lastLeft = -1, lastAlpha = -1;
  for (int i = 0; i <= 15750; ++i) {
    int grey = 42 + i / 114, left = 127 + i / 250, alpha = 200 + i / 390;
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
    if (i % 155 == 0) QThread::msleep(5);
  }
  // The logo fades in by accumulation while the percentage counts from 50 to 100.
  for (int i = 0; i <= 125; ++i) {
    splash->BlendLogo(5);
    if (i % 5 == 0) splash->SetPercent(i * 10 / 25 + 50);
    loop.ProcessMessages();
    QThread::msleep(5);
  }
  QFont f = splash->Label2->font();
  f.setBold(true);
  splash->Label2->setFont(f);
  splash->Image1->hide();
  loop.ProcessMessages();
}

void TForm1::BuildControls() {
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
  connect(TrackBar3, &QSlider::valueChanged, this, [this] { Guarded("zoom", [this] { TrackBar3Change(); }); });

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
  // At the right end in every language: a right-to-left name would otherwise mirror it.
  Label4->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  ProgressBar1 = new QProgressBar(Panel2);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->hide();
  StopCursor = new QWidget(Panel2);
  StopCursor->setFixedSize(10, 22);
  StopCursor->hide();
  StopPercentEdit = new QLabel("100", Panel2);
  QFont stopFont = StopPercentEdit->font();
  stopFont.setBold(true);
  stopFont.setPixelSize(13);
  StopPercentEdit->setFont(stopFont);
  StopPercentEdit->setStyleSheet("color: rgb(220, 30, 30)");
  StopPercentEdit->setFixedWidth(36);
  StopPercentEdit->hide();

  WirePanes();
  WireZoom();
}

void TForm1::resizeEvent(QResizeEvent*) { FormResize(); }

void TForm1::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

void TForm1::ShowSourceStatus(TPhotoLine form) {
  QString name = QString::fromStdString(SourceFileName);
  if (form == TPhotoLine::DialogFileName && !OpenDialogFileName.isEmpty()) name = OpenDialogFileName;
  QString line = name + " - " + QString::number(SourceWidth) + "x" + QString::number(SourceHeight);
  if (form != TPhotoLine::WithoutResolution) line += " - " + QString::number(Host().SourceDpi) + " dpi";
  Label1->setText(line);
}

void TForm1::ShowReplayStatus(int width, int height) {
  Label1->setText(QString::fromStdString(ReplayName) + "_HD - " + QString::number(width) + "x" +
                  QString::number(height));
}

void TForm1::ShowStatusLine(TPhotoLine form) {
  if (ResultIsReplay)
    ShowReplayStatus(Image2->Picture().Width(), Image2->Picture().Height());
  else
    ShowSourceStatus(form);
}

void TForm1::AppIdle() {
  if (FirstIdle) FirstIdleStartUp();
  EngineHost& h = Host();
  if (isVisible()) {
    h.AbortRender = false;
    if (!h.RetouchMode && !RetouchStrokeActive) RetouchMask.Clear();
    AppHost::Instance().PreviewBusy = false;
    h.Busy = false;
    h.FinalizeRunning = false;
  }
  RunAfterRender();
  RenderIdleSteps();
  // An update answer is shown only here: at the main loop, with no render, preview or dialog.
  if (UpdateCheck && UpdateCheck->AnswerPending() && !h.Busy && !AppHost::Instance().PreviewBusy &&
      EventLoop::Instance().AtMainLevel() && !QApplication::activeModalWidget())
    UpdateCheck->ShowPendingAnswer();
}

void TForm1::FirstIdleStartUp() {
  FirstIdle = false;
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  QRect monitor = screen->geometry();
  TWindowBounds fallback;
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
  Settings = read.settings;
  // The desktop less its panels: the window's frame is to lie inside it.
  QRect desktop = screen->availableVirtualGeometry();
  TWindowBounds bounds =
      StartBounds(read, fallback, {desktop.x(), desktop.y(), desktop.width(), desktop.height()});
  LanguageName = Settings.LanguageName;
  OpenFolder = Settings.OpenFolder;
  ParamsFolder = Settings.ParamsFolder;
  LongFileNames = Settings.LongFileNames;
  SkinNumber = Settings.SkinNumber;
  // The frames and text windows take their stored settings (the frame option starts unticked).
  if (Form5) Form5->LoadSettings(Settings);
  if (Form9) Form9->LoadSettings(Settings);
  // No language stored: the desktop's. A stored word that names none applies nothing and is
  // written back as it was.
  if (LanguageName == "void") DetectLanguage();
  EventLoop::Instance().ProcessMessages();
  Guarded("applying the language", [] { ApplySavedLanguage(); });
  // The stored window style, with its pictures; other numbers apply none.
  if (SkinNumber == 1) Carbon1Click();
  else if (SkinNumber == 2) Slate1Click();
  else if (SkinNumber == 3) Obsidian1Click();

  RandSeed = std::uint32_t(QTime::currentTime().msec());
  // The value read does not survive start-up; the file gets it back as set.
  Settings.CheckForUpdates = true;
  // About one start in four asks the web site for a new version, and only when on line: the
  // generator is drawn from only then.
  if (!WebSite().empty() && IsOnline && IsOnline() && Random(4) == 0) Check4Update2();

  if (bounds.width == -1) {
    MaxForm1Timer.SetInterval(350);
  } else {
    // The bounds are the frame's corner and the client's size; the frame, title bar included,
    // stays on the screen.
    const QMargins m = FrameMargins(this);
    PlaceFrame(this, QRect(bounds.left, bounds.top, bounds.width + m.left() + m.right(),
                           bounds.height + m.top() + m.bottom()));
  }
  setWindowTitle(QString("64bit - ") + kProductCaption);
  ShowSourceStatus();
  TrackBar3Change();
  CenterImages();
  // A picture, an address or a parameter file named on the command line, before the window
  // shows, so that it opens on the user's picture; whatever goes wrong there is reported and
  // the window still shows.
  if (!CommandLineArgument.isEmpty())
    Guarded("loading the command-line argument", [&] { LoadImageatStartup(CommandLineArgument); });
  if (bounds.width != -1) {
    setWindowOpacity(1.0);
    if (SilentStart) {
      // Started minimised and kept off the taskbar, also when restored.
      setWindowFlag(Qt::Tool, true);
      showMinimized();
    } else {
      show();
      // The window manager tells the frame's real size only once it has framed the window.
      QTimer::singleShot(400, this, [this] {
        if (isVisible() && !isMaximized() && !isMinimized()) KeepOnScreen(this);
      });
    }
  }
}

std::filesystem::path TForm1::ProgramFolder() {
  QString dir = QCoreApplication::applicationDirPath();
  return std::filesystem::path(dir.toStdString());
}

void TForm1::FormClose() {
  Host().AbortRender = true;
  // A script run ends after the row under way: an effect row ends at the stop flag, but a
  // picture command never reads it, and a run of commands only would go on unseen.
  if (Form14) Form14->StopAfterRow();
  // The about window's banner stops with the program.
  if (Form3) {
    Form3->AnimationStopped = true;
    Form3->close();
  }
  if (UpdateCheck) UpdateCheck->Drop();
  // Whatever fails while the settings are written, the program still ends.
  try {
    Settings.SkinNumber = SkinNumber;
    Settings.LanguageName = LanguageName;
    Settings.OpenFolder = OpenFolder;
    Settings.ParamsFolder = ParamsFolder;
    Settings.LongFileNames = LongFileNames;
    if (Form9) Form9->StoreSettings(Settings);
    if (Form5) Form5->StoreSettings(Settings);
    // The frame option as it stands now (it is read back but not applied at the next start).
    if (Form4) Settings.FrameOption = Form4->CheckBox1->isChecked();
    if (isMaximized()) {
      Settings.SetMaximised();
    } else if (!FirstIdle) {
      Settings.WindowLeft = x();
      Settings.WindowTop = y();
      Settings.WindowWidth = width();
      Settings.WindowHeight = height();
    }
    if (!FirstIdle && !SettingsFile.empty()) WriteSettings(SettingsFile, Settings);
  } catch (...) {
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Form9, Form5})
    if (w && w->isVisible()) w->close();
  QApplication::quit();
}

void TForm1::Quit1Click() { close(); }
