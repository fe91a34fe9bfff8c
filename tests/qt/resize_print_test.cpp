// The resize and print preview windows driven as a user drives them.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "platform/graphics/imageio.h"
#include "platform/graphics/memory.h"
#include "qt/window_fixture.h"
#include "tools/print_preview_window.h"
#include "tools/resize_window.h"

namespace {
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

  QProcess info;
  info.start("pdfinfo", {pdf});
  ASSERT_TRUE(info.waitForFinished(10000));
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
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
