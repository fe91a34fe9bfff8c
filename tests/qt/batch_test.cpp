// The batch conversion window: a run over real files in a temporary folder through a recording
// effect method, its report, history, list and window; Cancel, the main window's cancel, a
// failing method, a stop before a file's render begins, the close box; and one real effect
// whose batch drawing equals the render tool's.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "common/test_pictures.h"
#include "engine/jpeg_density.h"
#include "engine/operations/colour.h"
#include "localisation/languages.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"
#include "platform/qt/event_loop.h"
#include "qt/window_fixture.h"
#include "tools/batch_window.h"
#include "common/scratch.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::uint8_t> FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Batch : WindowTest {
  fs::path dir;
  std::vector<std::string> drawn;  // the file each effect method call drew
  std::function<MethodEnd(int call)> behaviour;

  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    LoadPanes(Gradient(30, 20), Gradient(30, 20));
    ShowMainWindow();
    dir = ScratchPath("batch_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    InstallMethod();
  }
  // The effect: the negative of the source, recorded by the file it was drawn from.
  void InstallMethod() {
    Form1->EffectMethodHook = [this](int) {
      h.Busy = true;
      drawn.push_back(Form1->SourceFileName);
      TBitmap negative = Form1->Image1->Picture();
      NegateBitmap(negative);
      Form1->Image2->SetPicture(std::move(negative));
      return behaviour ? behaviour(int(drawn.size())) : MethodEnd::Finalize;
    };
  }
  void TearDown() override {
    Form1->EffectMethodHook = nullptr;
    Form1->Timer1.SetInterval(0);
    Form2->Timer1.SetInterval(0);
    Form2->hide();
    Form4->hide();
    Form1->hide();
    fs::remove_all(dir);
    WindowTest::TearDown();
  }

  std::string Write(const std::string& name, const TBitmap& picture) {
    const std::string path = (dir / name).string();
    WriteImageFile(path, picture);
    return path;
  }
  std::string Out(const std::string& name) const { return (dir / "out" / name).string(); }

  // Shows the window with these files and runs it; the effect is chosen by pressing "Draw !".
  void Run(const std::vector<std::string>& files) {
    Form1->Batchprocessing1Click();
    ASSERT_TRUE(Form2->isVisible());
    QCoreApplication::processEvents();
    QStringList list;
    for (const std::string& f : files) list << QString::fromStdString(f);
    Form2->FilesDrop(list);
    Form2->Edit1->setText(QString::fromStdString((dir / "out").string()));
    // The choice ends with "Draw !" once the parameters window is up.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      if (!Form4->isVisible() || !Form4->isModal()) return;
      chooser.stop();
      choiceShown = true;
      opacityDuringChoice = Form2->windowOpacity();
      Form4->SpeedButton1Click();
    });
    chooser.start(0);
    Form2->Button5Click();
  }
  bool choiceShown = false;
  double opacityDuringChoice = 1;
  std::string Report() const { return dialogs.Messages.empty() ? std::string() : dialogs.Messages.back(); }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(Batch, ConvertsAFolderAndReportsWhatItDid) {
  // A transparent PNG: its transparent half must reach the effect as white.
  TBitmap clear(8, 6, PixelFormat::pf32bit);
  clear.Fill(RGB(10, 200, 30));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) clear.ScanLine(y)[x * 4 + 3] = 0;
  const std::string jpg = Write("a.jpg", Gradient(12, 9));
  const std::string png = Write("t.png", clear);
  const std::string bmp = Write("c.bmp", Gradient(7, 5));
  const std::string bad = (dir / "bad.jpg").string();
  std::ofstream(bad) << "\xFF\xD8\xFF this is no picture";
  const std::string existing = Write("e.jpg", Gradient(6, 6));
  std::ofstream(Out("e_Atelvion.jpg")) << "kept";
  // "f.png"'s drawing would be "f_Atelvion.png", another input in the output folder.
  const std::string hit = Write("f.png", Gradient(5, 5));
  const std::string hitOutput = (dir / "out" / "f_Atelvion.png").string();
  WriteImageFile(hitOutput, Gradient(4, 4));
  const auto hitBytes = FileBytes(hitOutput);
  const auto jpgBytes = FileBytes(jpg);

  TBitmap sourceOfPng;
  bool keysTaken = true;
  behaviour = [&](int) {
    if (drawn.back() == png) sourceOfPng = Form1->Image1->Picture();
    // Batch mode while drawing: L and R are taken away.
    keysTaken = keysTaken && Form1->RotLeft1->shortcut().isEmpty() && Form1->RotRight1->shortcut().isEmpty();
    return MethodEnd::Finalize;
  };
  const int steps = Form1->History.HistoryCount();
  Run({jpg, png, bmp, bad, existing, hit, hitOutput});
  EXPECT_TRUE(keysTaken);

  EXPECT_TRUE(choiceShown);
  EXPECT_NEAR(opacityDuringChoice, 127 / 255.0, 0.01);
  EXPECT_EQ(drawn, (std::vector<std::string>{jpg, png, bmp, hitOutput}));
  // Files: each in its format, with its source's size.
  EXPECT_EQ(DetectImageType(FileBytes(Out("a_Atelvion.jpg"))), ImageFileType::Jpeg);
  EXPECT_EQ(ReadImageFile(Out("a_Atelvion.jpg")).Width(), 12);
  const TBitmap pngOut = ReadImageFile32(Out("t_Atelvion.png"));
  ASSERT_EQ(pngOut.Width(), 8);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pngOut.ScanLine(y)[x * 4 + 3], 255);
  EXPECT_EQ(Get(sourceOfPng, 0, 0), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Get(pngOut, 0, 0), (std::array<int, 3>{0, 0, 0}));  // the negative of white
  const auto bmpBytes = FileBytes(Out("c_Atelvion.bmp"));
  EXPECT_EQ(DetectImageType(bmpBytes), ImageFileType::Bmp);
  EXPECT_EQ(bmpBytes[28], 24);  // bits per pixel
  EXPECT_EQ(FileBytes(Out("e_Atelvion.jpg")), std::vector<std::uint8_t>({'k', 'e', 'p', 't'}));
  EXPECT_TRUE(fs::exists(Out("f_Atelvion_Atelvion.png")));
  // No input changed.
  EXPECT_EQ(FileBytes(hitOutput), hitBytes);
  EXPECT_EQ(FileBytes(jpg), jpgBytes);

  const std::string report = Report();
  EXPECT_TRUE(Has(report, "Drawings written to " + (dir / "out").string() + ": 4")) << report;
  EXPECT_TRUE(Has(report, "drawings already exist (tick \"Overwrite existing files\" to replace them):\n  " + existing))
      << report;
  EXPECT_TRUE(Has(report, bad + ": not read:")) << report;
  EXPECT_TRUE(Has(report, hit + ": its drawing would replace")) << report;
  EXPECT_EQ(dialogs.Messages.size(), 1u);
  // One result step per drawing; the list is empty and the window closed; L and R are back.
  EXPECT_EQ(Form1->History.HistoryCount(), steps + 4);
  EXPECT_EQ(Form2->ListBox1->count(), 0);
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_FALSE(Form2->Running());
  EXPECT_EQ(Form1->RotLeft1->shortcut(), QKeySequence(Qt::Key_L));
  EXPECT_EQ(Form1->RotRight1->shortcut(), QKeySequence(Qt::Key_R));
}

// Cancel in the middle of a render: that file is not written, the run ends, the list is
// cleared and the window closes a second later; the report names the file that was being
// drawn and the one not started. The close box during a run does the same,
// without clearing the flags of the render it interrupts.
TEST_F(Batch, CancelAndTheCloseBoxEndTheRun) {
  const std::string a = Write("a.png", Gradient(6, 6)), b = Write("b.png", Gradient(6, 6)),
                    c = Write("c.png", Gradient(6, 6));
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    drawn.clear();
    dialogs.Messages.clear();
    for (const char* f : {"a_Atelvion.png", "b_Atelvion.png", "c_Atelvion.png"}) fs::remove(Out(f));
    bool busyKept = false;
    behaviour = [&](int call) {
      if (call == 2) {
        if (closeBox)
          Form2->close();
        else
          Form2->Button4Click();
        busyKept = h.Busy && h.AbortRender;
      }
      return MethodEnd::Finalize;
    };
    Run({a, b, c});
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(busyKept);
    EXPECT_TRUE(fs::exists(Out("a_Atelvion.png")));
    EXPECT_FALSE(fs::exists(Out("b_Atelvion.png")));
    EXPECT_FALSE(fs::exists(Out("c_Atelvion.png")));
    EXPECT_EQ(Report(), "Drawings written to " + (dir / "out").string() +
                            ": 1\nThe run was cancelled. Files not converted:\n  " + b + "\n  " + c);
    EXPECT_EQ(Form2->ListBox1->count(), 0);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->Timer1.Interval(), 1000);
    Form2->Timer1Timer();
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(h.BatchCancelled);
  }
}

// The main window's cancel stops only the current picture, without a question: the drawing as
// far as it got is written and the next file follows. A failing method writes nothing and is
// reported, not shown in a box per file. A stop raised before a file's render began ends that
// file only, without waiting for an idle that never comes; so does a stop that came before the
// method drew anything, and that file is not written either.
TEST_F(Batch, StoppedFailedAndUndispatchedFilesAndTheRunGoesOn) {
  std::vector<std::string> files;
  for (const char* n : {"1.png", "2.png", "3.png", "4.png", "5.png", "6.png"})
    files.push_back(Write(n, Gradient(6, 4)));
  behaviour = [&](int call) -> MethodEnd {
    if (call == 2) {
      Form1->Image2->Picture().Fill(RGB(1, 2, 3));  // drawn so far
      Form1->Canceloperation1Click();
    }
    if (call == 3) throw std::runtime_error("disk gone");
    if (call == 5) {
      Form1->Canceloperation1Click();
      return MethodEnd::NothingDrawn;
    }
    return MethodEnd::Finalize;
  };
  // The fourth file's render is requested, and stopped before it begins.
  QTimer stopper;
  bool stopped = false;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    if (!stopped && Form2->ListBox1->currentRow() == 3 && Form1->Timer1.Interval() > 0) {
      h.AbortRender = true;
      stopped = true;
    }
  });
  stopper.start(1);
  Run(files);
  stopper.stop();

  EXPECT_TRUE(dialogs.Questions.empty());
  EXPECT_EQ(drawn, (std::vector<std::string>{files[0], files[1], files[2], files[4], files[5]}));
  EXPECT_EQ(Get(ReadImageFile(Out("2_Atelvion.png")), 0, 0), (std::array<int, 3>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(Out("3_Atelvion.png")));
  EXPECT_FALSE(fs::exists(Out("4_Atelvion.png")));
  EXPECT_TRUE(fs::exists(Out("5_Atelvion.png")));
  EXPECT_FALSE(fs::exists(Out("6_Atelvion.png")));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  const std::string report = Report();
  EXPECT_TRUE(Has(report, ": 3\n")) << report;
  EXPECT_TRUE(Has(report, "Stopped before the end and saved as far as drawn:\n  " + files[1] + "\n")) << report;
  EXPECT_TRUE(Has(report, files[2] + ": not drawn: The drawing could not be made: disk gone")) << report;
  EXPECT_TRUE(Has(report, files[3] + ": stopped before its drawing began")) << report;
  EXPECT_TRUE(Has(report, files[5] + ": stopped before its drawing began")) << report;
  EXPECT_FALSE(Form2->isVisible());
}

// The effect is chosen on the first listed file, also a small one after a large photo: the
// preview and the status line show that file, not an empty crop beyond its edge or the main
// window's photo; after the run they show the last file, which the panes hold.
TEST_F(Batch, ThePreviewAndTheStatusLineShowTheFileInThePanes) {
  LoadPanes(Grey(800, 500, 255), Grey(800, 500, 255));
  Form1->SourceFileName = "photo.jpg";
  h.SourceDpi = 1547;
  Form1->ShowSourceStatus();
  Form4->ResetPreviewCrop(Form1->Image1->Picture(), 200);
  // Each file with its own resolution: none given (300 dpi), and a JPEG's own.
  const std::string small = Write("small.png", Grey(64, 40, 90)), other = Write("other.jpg", Grey(50, 30, 60));
  ASSERT_TRUE(WriteJpegDensity(other, 350));
  std::array<int, 3> shown{};
  std::string status;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (!Form4->isVisible() || !Form4->isModal()) return;
    shown = Get(h.PreviewPicture, 10, 10);
    status = Form1->Label1->text().toStdString();
  });
  watcher.start(0);
  Run({small, other});
  watcher.stop();
  EXPECT_TRUE(choiceShown);
  EXPECT_EQ(shown, (std::array<int, 3>{90, 90, 90}));
  EXPECT_EQ(status, small + " - 64x40 - 300 dpi");
  EXPECT_EQ(Form1->Label1->text().toStdString(), other + " - 50x30 - 350 dpi");
  Form4->show();
  EXPECT_EQ(Get(h.PreviewPicture, 10, 10), (std::array<int, 3>{60, 60, 60}));
}

// The window first opens over the main window, not in the screen's corner; opened again, it
// stays where it was moved.
TEST_F(Batch, FirstOpensOverTheMainWindowThenStaysWhereMoved) {
  Form1->setGeometry(60, 50, 700, 500);
  Form1->Batchprocessing1Click();
  ASSERT_TRUE(Form2->isVisible());
  EXPECT_EQ(Form2->geometry().center(), Form1->geometry().center());
  Form2->close();
  Form2->move(20, 40);
  Form1->Batchprocessing1Click();
  EXPECT_EQ(Form2->pos(), QPoint(20, 40));
}

// In Arabic, a batch of three photos of which one cannot be read: the report's lines read right
// to left as the message box lays them out (its label's text document, which takes each line's
// direction from its first strong letter), the failure's colon and reason left of its file name;
// in English, left to right, the other way round.
TEST_F(Batch, TheReportReadsInTheDirectionOfTheLanguage) {
  const std::string a = Write("a.jpg", Gradient(12, 9)), c = Write("c.png", Gradient(7, 5));
  const std::string bad = (dir / "b.jpg").string();
  std::ofstream(bad) << "\xFF\xD8\xFF this is no picture";
  for (const char* language : {"Arab", "English"}) {
    SCOPED_TRACE(language);
    SetLanguage(language);
    const bool rightToLeft = std::string(language) == "Arab";
    dialogs.Messages.clear();
    Run({a, bad, c});
    const std::string report = Report();
    ASSERT_TRUE(Has(report, bad)) << report;

    // The box as the dialog service makes it: plain text the user can select.
    QMessageBox box(QMessageBox::NoIcon, "Atelvion", QString::fromStdString(report), QMessageBox::Ok);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    ASSERT_TRUE(label);
    label->grab();  // laid out
    auto* document = label->findChild<QTextDocument*>();
    ASSERT_TRUE(document);
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    bool failureSeen = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      if (block.text().isEmpty()) continue;
      SCOPED_TRACE(block.text().toStdString());
      EXPECT_EQ(block.textDirection(), direction);
      const int file = int(block.text().indexOf(QString::fromStdString(bad)));
      if (file < 0) continue;
      failureSeen = true;
      // The file name's last letter and the colon after it, on one line of the box.
      const int last = file + int(QString::fromStdString(bad).size()) - 1;
      const int colon = int(block.text().indexOf(':', last));
      ASSERT_GT(colon, last);
      const QTextLine line = block.layout()->lineForTextPosition(last);
      ASSERT_EQ(line.lineNumber(), block.layout()->lineForTextPosition(colon).lineNumber());
      if (rightToLeft)
        EXPECT_LT(line.cursorToX(colon), line.cursorToX(last));
      else
        EXPECT_GT(line.cursorToX(colon), line.cursorToX(last));
    }
    EXPECT_TRUE(failureSeen) << report;
  }
  SetLanguage("English");
}

// Drops while a run is under way are refused and reported.
TEST_F(Batch, DropsDuringARunAreRefused) {
  const std::string a = Write("a.png", Gradient(6, 6)), b = Write("b.png", Gradient(6, 6));
  dialogs.Messages.clear();
  behaviour = [&](int call) {
    if (call == 1) Form2->FilesDrop({QString::fromStdString(b), QString::fromStdString(a)});
    return MethodEnd::Finalize;
  };
  Run({a});
  EXPECT_EQ(drawn.size(), 1u);
  EXPECT_TRUE(Has(Report(), "Files dropped during the run and not added to the list: 2")) << Report();
}

// A run started with the retouch brush window open ends retouch mode first, as opening a
// picture does: every file is drawn as "Draw !" draws it (in retouch mode painting 4 would
// leave the copy of the photo as the file's drawing).
TEST_F(Batch, ARunWithTheBrushWindowOpenDrawsOutsideRetouchMode) {
  std::vector<bool> retouching;
  behaviour = [&](int) {
    retouching.push_back(h.RetouchMode);
    return MethodEnd::Finalize;
  };
  Form4->Button4Click();
  ASSERT_TRUE(h.RetouchMode);
  Run({Write("a.png", Gradient(12, 9)), Write("b.png", Gradient(10, 8))});
  EXPECT_EQ(retouching, (std::vector<bool>{false, false}));
  EXPECT_FALSE(Form13->isVisible());
  EXPECT_TRUE(fs::exists(Out("b_Atelvion.png"))) << Report();
}

// Pen and ink sketch 2 compares with the photo's own mean colour: the batch drawing of a photo
// equals the render tool's drawing of it, after another photo was shown.
TEST_F(Batch, EachPhotoDrawsWithItsOwnMeanColour) {
#ifndef ATELVION_RENDER_TOOL
  GTEST_SKIP() << "the render tool is not built";
#else
  Form1->EffectMethodHook = nullptr;
  Form4->ListBox1->ItemIndex = EffectItem(21);
  Form4->ListBox1Click();
  TBitmap photo(48, 36);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 48; ++x) Put(photo, x, y, 40 + x * 4, 90 + y * 3, (x * y) % 200);
  const std::string first = Write("first.png", Grey(48, 36, 240));
  const std::string path = Write("photo.png", photo);
  Run({first, path});
  ASSERT_TRUE(fs::exists(Out("photo_Atelvion.png"))) << Report();
  const std::string tool = (dir / "tool.png").string();
  QProcess render;
  render.start(ATELVION_RENDER_TOOL, {"--effect", "21", QString::fromStdString(path), QString::fromStdString(tool)});
  ASSERT_TRUE(render.waitForFinished(30000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  EXPECT_EQ(PictureHash(ReadImageFile(Out("photo_Atelvion.png"))), PictureHash(ReadImageFile(tool)));
#endif
}
}  // namespace
