// The resize and print preview windows driven as a user drives them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QStyle>
#include <QStyleOptionSlider>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/graphics/imageio.h"
#include "platform/graphics/memory.h"
#include "qt/window_fixture.h"
#include "engine/text_list.h"
#include "localisation/language_texts.h"
#include "engine/operations/colour.h"
#include "tools/model/source_adjust.h"
#include "tools/print_preview_window.h"
#include "tools/source_modification_window.h"
#include "tools/resize_window.h"

namespace {
mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

struct ResizeWindow : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->Image1->SetPicture(TBitmap(640, 480));
    Form1->Image2->SetPicture(TBitmap(640, 480));
    Form1->SourceWidth = 640;
    Form1->SourceHeight = 480;
    ShowMainWindow();
  }
  void TearDown() override {
    Form10->hide();
    Form1->hide();
    WindowTest::TearDown();
  }
  int Steps() const { return Form1->History.HistoryCount(); }
};

TEST_F(ResizeWindow, EnterIsOkAndResizesBothPictures) {
  Form10->show();
  Form10->FormActivate();
  Form10->Edit3->setFocus();
  Form10->Edit3->setText("");
  QTest::keyClicks(Form10->Edit3, "50");
  EXPECT_EQ(Form10->Edit1->text(), "320");
  EXPECT_EQ(Form10->Edit2->text(), "240");
  const int before = Steps();
  QTest::keyClick(Form10->Edit3, Qt::Key_Return);
  EXPECT_FALSE(Form10->isVisible());
  EXPECT_EQ(Form1->Image1->Picture().Width(), 320);
  EXPECT_EQ(Form1->Image2->Picture().Height(), 240);
  EXPECT_EQ(Form1->SourceWidth, 320);
  EXPECT_EQ(Steps(), before + 2);
  EXPECT_EQ(Form1->Label1->text().toStdString(), Form1->SourceFileName + " - 320x240");
}

TEST_F(ResizeWindow, AWidthOfZeroChangesNothingButStillRecords) {
  Form10->show();
  Form10->FormActivate();
  Form10->CheckBox1->setChecked(false);
  Form10->Edit1->setText("0");
  const int before = Steps();
  Form10->Button1Click();
  EXPECT_EQ(Form1->Image1->Picture().Width(), 640);
  EXPECT_EQ(Steps(), before + 2);
}

TEST_F(ResizeWindow, DesktopSizeAndRefusedMemory) {
  Form10->show();
  Form10->FormActivate();
  Form10->CheckBox2->click();
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  EXPECT_EQ(Form10->Edit1->text().toInt(), desktop.width());
  EXPECT_EQ(Form10->Edit2->text().toInt(), desktop.height());
  EXPECT_FALSE(Form10->CheckBox1->isChecked());

  // A size no machine has the memory for: told, and nothing changes.
  const QString status = Form1->Label1->text();
  const int before = Steps();
  EXPECT_FALSE(Form1->resizesource(200000, 200000));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0], kNotEnoughMemoryMessage);
  EXPECT_EQ(Form1->Image1->Picture().Width(), 640);
  EXPECT_EQ(Form1->SourceWidth, 640);
  EXPECT_EQ(Form1->Label1->text(), status);
  EXPECT_EQ(Steps(), before);
}

struct PrintWindow : WindowTest {
  QTemporaryDir dir;
  void SetUp() override {
    WindowTest::SetUp();
    // 400 × 300: red left half, blue right half.
    TBitmap r(400, 300);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        std::uint8_t* p = r.ScanLine(y) + x * 3;
        p[0] = x < 200 ? 0 : 255, p[1] = 0, p[2] = x < 200 ? 255 : 0;
      }
    Form1->Image2->SetPicture(r);
    Host().ResultWidth = 400;
    Host().ResultHeight = 300;
    Form6->UsePdfPrinter();
  }
  void TearDown() override {
    Form6->hide();
    WindowTest::TearDown();
  }
  std::string Path(const char* name) const { return (std::filesystem::path(dir.path().toStdString()) / name).string(); }
  // A PDF already in the folder, which a failed or refused print must leave as it is.
  QString EarlierPdf() const {
    const QString pdf = QString::fromStdString(Path("drawing.pdf"));
    QFile old(pdf);
    EXPECT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the earlier drawing");
    return pdf;
  }
  // What a PDF reader makes of the file.
  static QString PdfInfo(const QString& pdf) {
    QProcess info;
    info.start("pdfinfo", {pdf});
    EXPECT_TRUE(info.waitForFinished(10000));
    return QString::fromUtf8(info.readAllStandardOutput());
  }
  static void ExpectEarlierPdf(const QString& pdf) {
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the earlier drawing");
  }
};

TEST_F(PrintWindow, PrintsACentredDrawingIntoAOnePageLandscapePdf) {
  Form6->show();
  EXPECT_TRUE(Form6->RadioButton5->isChecked());  // wider than high: landscape
  EXPECT_EQ(Form6->Memo1->text(), "PDF file");
  const QString pdf = QString::fromStdString(Path("drawing.pdf"));
  dialogs.Files.push_back(pdf);
  Form6->Button2Click();
  ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Messages.front();
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_FALSE(Form6->isVisible());
  // A new file's usual permissions, not those of the private temporary file.
  EXPECT_EQ(unsigned(std::filesystem::status(pdf.toStdString()).permissions()), 0666u & ~Umask());

  const QString text = PdfInfo(pdf);
  EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\b"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))) << text.toStdString();

  // At 60 dots per inch the page is a tenth of the printer's 600: the arithmetic's rectangle,
  // a tenth as large.
  QProcess render;
  render.start("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, QString::fromStdString(Path("page"))});
  ASSERT_TRUE(render.waitForFinished(20000));
  const TBitmap page = ReadImageFile(Path("page.png"));
  const PrintedRect place = PrintPlacement(Form6->Page(), 400, 300, 100, 0, 0, Form6->Image1->width(),
                                           Form6->Image1->height());
  const int left = place.left / 10, top = place.top / 10, right = (place.left + place.width) / 10,
            bottom = (place.top + place.height) / 10;
  auto at = [&](int x, int y) {
    const std::uint8_t* p = page.ScanLine(y) + x * 3;
    return std::array<int, 3>{p[2], p[1], p[0]};
  };
  auto near = [](std::array<int, 3> c, std::array<int, 3> e) {
    for (int k = 0; k < 3; ++k)
      if (std::abs(c[k] - e[k]) > 3) return false;
    return true;
  };
  const int midY = (top + bottom) / 2;
  EXPECT_TRUE(near(at(left + 2, midY), {255, 0, 0}));
  EXPECT_TRUE(near(at(right - 3, midY), {0, 0, 255}));
  EXPECT_TRUE(near(at(left - 2, midY), {255, 255, 255}));
  EXPECT_TRUE(near(at(right + 1, midY), {255, 255, 255}));
  EXPECT_TRUE(near(at((left + right) / 2, top - 2), {255, 255, 255}));
  EXPECT_TRUE(near(at((left + right) / 2, bottom + 1), {255, 255, 255}));
  EXPECT_TRUE(near(at(5, 5), {255, 255, 255}));
}

TEST_F(PrintWindow, AnUnwritableFolderIsToldAndWritesNothing) {
  Form6->show();
  const QString pdf = "/proc/no-such-folder/drawing.pdf";
  dialogs.Files.push_back(pdf);
  Form6->Button2Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages[0].find("/proc/no-such-folder/drawing.pdf"), std::string::npos);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(Form6->isVisible());  // the window stays open
}

// A PDF cut short (the disk full) replaces nothing, says whether an earlier file was kept, and
// leaves no temporary file; the next print writes a whole PDF as in a fresh run.
TEST_F(PrintWindow, APdfCutShortReplacesNothingAndTheNextPrintIsWhole) {
  // A drawing that does not compress: its PDF is far larger than the writer's buffer, so that
  // the writes fail while the page is written, as they do on a full disk.
  TBitmap noise(400, 300);
  std::uint32_t seed = 1;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 1200; ++x) noise.ScanLine(y)[x] = std::uint8_t((seed = seed * 134775813 + 1) >> 24);
  Form1->Image2->SetPicture(noise);
  struct Case {
    bool earlier;
    int text;
  } cases[] = {{true, kTextPdfNotWritten}, {false, kTextPdfNotWrittenNoEarlier}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier ? "an earlier file" : "no earlier file");
    const QString pdf = QString::fromStdString(Path("drawing.pdf"));
    QFile::remove(pdf);
    if (c.earlier) EarlierPdf();
    Form6->show();
    dialogs.Messages.clear();
    dialogs.Files.push_back(pdf);
    dialogs.Answers.push_back(true);  // replace it
    // Files may grow to 2000 bytes only: the PDF writer's later writes fail as on a full disk.
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    small.rlim_cur = 2000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Form6->Button2Click();
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, signal);

    ASSERT_EQ(dialogs.Messages.size(), 1u);
    const std::string said = EnglishText().Text(c.text);
    EXPECT_EQ(dialogs.Messages[0].compare(0, said.size() + 1, said + "\n"), 0) << dialogs.Messages[0];
    EXPECT_NE(dialogs.Messages[0].find(pdf.toStdString()), std::string::npos);
    if (c.earlier) ExpectEarlierPdf(pdf);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              c.earlier ? QStringList{"drawing.pdf"} : QStringList{});
    EXPECT_TRUE(Form6->isVisible());

    // The space is back: the same print writes the whole drawing.
    dialogs.Messages.clear();
    dialogs.Files.push_back(pdf);
    dialogs.Answers.push_back(true);
    Form6->Button2Click();
    EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Messages.front();
    const QString info = PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"drawing.pdf"});
  }
}

// Both the print window and its questions stay on top: the overwrite question is asked over
// that window, and a real question asked over a window is its transient dialog, which the
// window manager keeps above it.
// A file named in the printer's dialog is the one printed into, without asking for another;
// printed into again, the overwrite question keeps it on a No. A file that exists when the
// dialog names it was agreed to there (the dialog asks), and is asked about no more.
TEST_F(PrintWindow, PrintsIntoTheFileNamedInThePrinterDialog) {
  const QString named = QString::fromStdString(Path("named.pdf"));
  const auto name = [&] {
    dialogs.PrinterChoices.push_back([&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(named);
    });
    Form6->show();
    Form6->BitBtn1Click();
  };
  name();
  EXPECT_EQ(Form6->Memo1->text(), "PDF file");
  Form6->Button2Click();
  ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Messages.front();
  EXPECT_TRUE(dialogs.Starts.empty());
  EXPECT_TRUE(PdfInfo(named).contains("Pages:"));

  const auto bytes = [&] {
    QFile f(named);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray before = bytes();
  Form6->show();
  dialogs.Answers.push_back(false);
  Form6->Button2Click();
  EXPECT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_TRUE(dialogs.Starts.empty());
  EXPECT_EQ(bytes(), before);

  name();
  QFile::resize(named, 10);
  Form6->Button2Click();
  EXPECT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_TRUE(PdfInfo(named).contains("Pages:"));
}

TEST_F(PrintWindow, TheOverwriteQuestionComesUpOverThePrintWindow) {
  const QString pdf = EarlierPdf();
  Form6->show();
  dialogs.Files.push_back(pdf);
  dialogs.Answers.push_back(false);  // keep it
  Form6->Button2Click();
  ASSERT_EQ(dialogs.Askers.size(), 1u);
  EXPECT_EQ(dialogs.Askers[0], Form6);
  ExpectEarlierPdf(pdf);

  QWindow* transientFor = nullptr;
  QObject context;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, &context, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    transientFor = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
    box->button(QMessageBox::No)->click();
  });
  answer.start();
  SetDialogs(nullptr);
  const bool replace = Dialogs().Ask(CurrentLanguage().OverwriteQuestion, DialogService::Buttons::YesNo, {}, Form6);
  SetDialogs(&dialogs);
  answer.stop();
  EXPECT_FALSE(replace);
  EXPECT_EQ(transientFor, Form6->windowHandle());
}

TEST_F(PrintWindow, ControlsFollowTheArrowsAndTheScaleField) {
  Form6->show();
  Form6->UpDown2->Step(true);
  EXPECT_TRUE(Form6->RadioButton3->isChecked());
  EXPECT_EQ(Form6->Label3->text(), "1");
  Form6->RadioButton2->click();
  EXPECT_EQ(Form6->Label3->text(), "0");
  Form6->Edit1->setText("250%");
  EXPECT_EQ(Form6->UpDown1->Position(), 250);
  Form6->Edit1->setText("abc");
  EXPECT_EQ(Form6->UpDown1->Position(), 5);
  Form6->RadioButton1->click();  // full page: both sides fit
  EXPECT_EQ(Form6->UpDown1->Position(), FullPageScale(Form6->Page(), 400, 300));
  EXPECT_EQ(Form6->Edit1->text(), QString::number(Form6->UpDown1->Position()) + "%");
}
}  // namespace

namespace {
struct SourceWindow : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    TBitmap s(300, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) {
        std::uint8_t* p = s.ScanLine(y) + x * 3;
        p[0] = std::uint8_t(x * 255 / 299), p[1] = std::uint8_t(y), p[2] = std::uint8_t(200 - y / 2);
      }
    Form1->Image1->SetPicture(s);
    Form1->SourceWidth = 300;
    Form1->SourceHeight = 200;
    ShowMainWindow();
  }
  void TearDown() override {
    Form11->Timer1.SetInterval(0);
    Form11->hide();
    Form1->hide();
    WindowTest::TearDown();
  }
  static std::uint64_t Source() { return PictureHash(Form1->Image1->Picture()); }
  int Steps() const { return Form1->History.HistoryCount(); }
};

TEST_F(SourceWindow, ApplyWithNothingMovedRecordsTheSamePhoto) {
  Form11->show();
  const std::uint64_t before = Source();
  const int steps = Steps();
  Form11->Button2Click();
  EXPECT_EQ(Source(), before);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_FALSE(Form11->isVisible());
}

TEST_F(SourceWindow, CancelAfterAMoveLeavesThePhoto) {
  Form11->show();
  const std::uint64_t before = Source();
  Form11->TrackBar1->setValue(40);
  Form11->Timer1Timer();  // the preview shows the setting
  Form11->Button1->click();
  EXPECT_EQ(Source(), before);
  EXPECT_FALSE(Form11->isVisible());
}

TEST_F(SourceWindow, ADraggedSliderIsAppliedOnceAndWhole) {
  Form11->show();
  SourceAdjustments expectedSettings{.Saturation = -60, .Median = 1};
  TBitmap expected = Form1->Image1->Picture();
  ApplySourceAdjustments(expected, expectedSettings, true);
  // A mouse drag sends its change while the button is down; the release counts.
  QSlider* s = Form11->TrackBar3;
  s->setSliderDown(true);
  s->setValue(-60);
  s->setSliderDown(false);
  Form11->TrackBar5->setValue(1);
  EXPECT_GT(Form11->ChangedSlider, 0);
  // The preview timer is still armed and a stop is raised inside the long steps' pumps.
  Form11->Timer1.SetInterval(1);
  h.AbortRender = true;
  const int steps = Steps();
  Form11->Button2Click();
  EXPECT_EQ(Source(), PictureHash(expected));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(Form11->Timer1.Interval(), 0);
}

// A click on the groove, like a drag, moves the slider while the button is down; the preview
// follows when the button comes up.
TEST_F(SourceWindow, AGrooveClickArmsThePreviewAtTheRelease) {
  Form11->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form11));
  Form11->Timer1.SetInterval(0);
  QSlider* s = Form11->TrackBar2;
  // Right of the handle, on the groove as the style draws it.
  QStyleOptionSlider o;
  o.initFrom(s);
  o.orientation = s->orientation();
  o.minimum = s->minimum();
  o.maximum = s->maximum();
  o.sliderPosition = o.sliderValue = s->value();
  o.tickPosition = s->tickPosition();
  o.tickInterval = s->tickInterval();
  const QRect rail = s->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, s);
  const QPoint groove(rail.right() - 4, rail.center().y());
  QTest::mousePress(s, Qt::LeftButton, {}, groove);
  EXPECT_GT(s->value(), 0);
  EXPECT_EQ(Form11->Timer1.Interval(), 0);
  QTest::mouseRelease(s, Qt::LeftButton, {}, groove);
  EXPECT_EQ(Form11->ChangedSlider, 2);
  EXPECT_EQ(Form11->Timer1.Interval(), 200);
}

TEST_F(SourceWindow, VibranceChangesThePhotoAtOnce) {
  Form11->show();
  TBitmap expected = Form1->Image1->Picture();
  ApplyVibrance(expected, expected, 55);
  const int steps = Steps();
  Form11->VibranceClick();
  EXPECT_EQ(Source(), PictureHash(expected));
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(SourceWindow, DraggingThePreviewStaysInsideThePhoto) {
  Form11->show();
  EXPECT_EQ(Form11->PreviewLeft, 110);
  Form11->Image1MouseDown(100, 100);
  Form11->Image1MouseMove(0, 0);  // the picture follows the mouse: the square moves right and down
  EXPECT_EQ(Form11->PreviewLeft, 150);
  EXPECT_EQ(Form11->PreviewTop, 50);
  Form11->Image1MouseMove(300, 300);
  EXPECT_EQ(Form11->PreviewLeft, 0);
  EXPECT_EQ(Form11->PreviewTop, 0);
  Form11->Image1MouseUp();
  EXPECT_EQ(Form11->Timer1.Interval(), 200);
}
}  // namespace
