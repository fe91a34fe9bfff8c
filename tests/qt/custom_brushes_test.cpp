// The brush buttons of the parameters window and the custom brushes window: one and three
// brushes, cancel, a bad file, the optimise question, painting 7's picture on white, parameter
// files with brushes, and Enter loading once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "engine/store/repository.h"
#include "parameters/custom_brushes_window.h"
#include "parameters/parameters_window.h"
#include "parameters/table/paramfile.h"
#include "platform/graphics/imageio.h"
#include "qt/window_fixture.h"

namespace {

// Each test starts from 300 x 200 panes, an empty brush list and file list, the loaded flag
// cleared, and list item 14 chosen.
struct CustomBrushes : WindowTest {
  QTemporaryDir dir;
  void SetUp() override {
    WindowTest::SetUp();
    Form1->Image1->SetPicture(TBitmap(300, 200));
    Form1->Image2->SetPicture(TBitmap(300, 200));
    CustBrushForm->CustomBrushes.clear();
    CustBrushForm->Memo1.clear();
    Form4->CustomBrushesLoaded = false;
    Choose(14);  // painting 4
  }
  void TearDown() override {
    Form4->hide();
    WindowTest::TearDown();
  }
  void Choose(int item) {
    Form4->ListBox1->ItemIndex = item;
    Form4->ListBox1Click();
  }
  // A brush file: a transparent picture with an opaque bar of `shade`.
  std::string Brush(const char* name, int w = 60, int h = 30, int shade = 0) {
    TBitmap b(w, h, PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Four bytes per pixel: the three colour bytes take shade and the fourth is alpha.
        std::uint8_t* p = b.ScanLine(y) + 4 * x;
        p[0] = p[1] = p[2] = std::uint8_t(shade);
        // Only rows strictly between h/4 and 3h/4 are opaque; for h = 30 that is rows 8 to 21.
        p[3] = y > h / 4 && y < 3 * h / 4 ? 255 : 0;
      }
    // The file sits in the test's temporary folder, which a load then records as ParamsFolder.
    const std::string path = dir.filePath(name).toStdString();
    WriteImageFile(path, b);
    return path;
  }
  // Builds the answer a multi-file open dialog returns.
  static QStringList List(std::initializer_list<std::string> files) {
    QStringList l;
    for (const std::string& f : files) l << QString::fromStdString(f);
    return l;
  }
};

TEST_F(CustomBrushes, OneOrThreeBrushesAskTheirQuestionAndReplaceTheList) {
  const std::string a = Brush("a.png"), b = Brush("b.png", 40, 80), c = Brush("c.PNG", 20, 20, 90);
  // One queued file list and a "No" to the optimise question.
  dialogs.FileLists.push_back(List({a}));
  dialogs.Answers.push_back(false);
  Form4->Button6Click();
  ASSERT_EQ(dialogs.Questions.size(), 1u);
  // The singular and plural questions differ in wording and padding, and both must match exactly.
  EXPECT_EQ(dialogs.Questions.back(), "                  Optimize brush?");
  EXPECT_EQ(CustBrushForm->CustomBrushes.size(), 1u);
  EXPECT_EQ(CustBrushForm->Memo1, std::vector<std::string>{a});
  EXPECT_TRUE(Form4->CustomBrushesLoaded);
  EXPECT_FALSE(CustBrushForm->isVisible());  // closed by its timer
  EXPECT_EQ(Form1->ParamsFolder, dir.path().toStdString());
  // The 60 x 30 file is stored as 512 x 256, not at the file's size.
  EXPECT_EQ(CustBrushForm->CustomBrushes[0].Width(), 512);
  EXPECT_EQ(CustBrushForm->CustomBrushes[0].Height(), 256);

  // A second load replaces the list rather than adding to it.
  dialogs.FileLists.push_back(List({a, b, c}));
  dialogs.Answers.push_back(true);  // optimise
  Form4->Button6Click();
  EXPECT_EQ(dialogs.Questions.back(), "                Optimize brushes?");
  EXPECT_EQ(CustBrushForm->CustomBrushes.size(), 3u);
  EXPECT_EQ(CustBrushForm->Memo1, (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(CustBrushForm->Label1->text(), "3/3");
  // The last brush in use is the store's slot.
  EXPECT_TRUE(h.Repository().Painting4Brush == CustBrushForm->CustomBrushes.back());
  // Neither load reported an error.
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(CustomBrushes, CancelAndBadFilesChangeNothing) {
  const std::string a = Brush("a.png");
  dialogs.FileLists.push_back(List({a}));
  Form4->Button6Click();
  const TBitmap before = CustBrushForm->CustomBrushes.at(0);
  // Moved elsewhere so a cancelled dialog can be seen to leave it alone.
  Form1->ParamsFolder = "/somewhere/else";

  // An empty list answer is a cancel: no brushes, flag, folder or question change.
  dialogs.FileLists.push_back(std::nullopt);
  Form4->Button6Click();
  EXPECT_EQ(CustBrushForm->CustomBrushes.size(), 1u);
  EXPECT_TRUE(Form4->CustomBrushesLoaded);
  EXPECT_EQ(Form1->ParamsFolder, "/somewhere/else");
  EXPECT_EQ(dialogs.Questions.size(), 1u);

  const std::string bad = dir.filePath("bad.png").toStdString();
  WriteFileBytes(bad, std::vector<std::uint8_t>{'n', 'o', 't'});
  // A good file followed by an unreadable one refuses the whole load: the message names the bad
  // path, the earlier brush and file list stay, and no question is asked.
  dialogs.FileLists.push_back(List({Brush("b.png", 90, 20), bad}));
  Form4->Button6Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages.back().find(bad), std::string::npos);
  EXPECT_TRUE(CustBrushForm->CustomBrushes.at(0) == before);
  EXPECT_EQ(CustBrushForm->Memo1, std::vector<std::string>{a});
  EXPECT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_FALSE(CustBrushForm->isVisible());

  // "Reset brush" goes back to the standard brushes and keeps the list for parameter files.
  Form4->Button7Click();
  EXPECT_FALSE(Form4->CustomBrushesLoaded);
  EXPECT_EQ(CustBrushForm->Memo1, std::vector<std::string>{a});
}

TEST_F(CustomBrushes, PaintingTenAndPaintingSevenBrushes) {
  Choose(20);  // painting 10: a transparent PNG into its slot
  const std::string png = Brush("ten.png", 33, 21);
  // Painting 10 uses the single-file dialog, and the brush keeps the file's own width of 33.
  dialogs.Files.push_back(QString::fromStdString(png));
  Form4->Button6Click();
  EXPECT_EQ(h.Repository().PaintBrush3D.Width(), 33);
  const std::string bad = dir.filePath("x.png").toStdString();
  WriteFileBytes(bad, std::vector<std::uint8_t>{1, 2, 3});
  dialogs.Files.push_back(QString::fromStdString(bad));
  // An unreadable file leaves the slot as it was and names the path in the message.
  Form4->Button6Click();
  EXPECT_EQ(h.Repository().PaintBrush3D.Width(), 33);
  EXPECT_NE(dialogs.Messages.back().find(bad), std::string::npos);
  Form4->Button7Click();
  EXPECT_TRUE(h.Repository().PaintBrush3D == h.Repository().StandardPaintBrush3D);

  // Painting 7: a 100 x 60 picture centred on a white square of side 142.
  Choose(17);
  TBitmap picture(100, 60);
  picture.Fill(RGB(10, 20, 30));
  const std::string jpg = dir.filePath("seven.bmp").toStdString();
  WriteImageFile(jpg, picture);
  dialogs.Files.push_back(QString::fromStdString(jpg));
  Form4->spSkinButton1Click();
  const TBitmap& slot = h.Repository().CustomBrush;
  EXPECT_EQ(slot.Width(), 142);
  EXPECT_EQ(slot.Height(), 142);
  // Offsets are (142 - 100) / 2 = 21 across and (142 - 60) / 2 = 41 down, so (21, 41) is the
  // picture's first pixel and the pixels just left of it and above it are white.
  EXPECT_EQ(slot.Pixel(21, 41), RGB(10, 20, 30));
  EXPECT_EQ(slot.Pixel(20, 41), clWhite);
  EXPECT_EQ(slot.Pixel(21, 40), clWhite);
  // Loading ticks CheckBox5 and marks the custom brush in use; spSkinButton2Click unticks it.
  EXPECT_TRUE(Form4->CheckBox5);
  EXPECT_TRUE(h.CustomBrushInUse());
  EXPECT_TRUE(Form4->isVisible());
  Form4->spSkinButton2Click();
  EXPECT_FALSE(Form4->CheckBox5);
}

TEST_F(CustomBrushes, ParameterFilesAskOnceForTwoBrushes) {
  ParamFile f;
  // Default parameters for every effect, with item 14 as the chosen painting.
  for (int i = 0; i < kParamFileEffects; ++i) f.params[std::size_t(i)] = Defaults[std::size_t(i)];
  f.item = 14;
  std::string error;
  const std::string one = dir.filePath("one.atv").toStdString(), two = dir.filePath("two.atv").toStdString();
  f.brushes = {Brush("p.png")};
  ASSERT_TRUE(WriteParamFile(one, f, error));
  f.brushes.push_back(Brush("q.png", 50, 50));
  ASSERT_TRUE(WriteParamFile(two, f, error));

  // A single brush in a parameter file loads without asking the question.
  ASSERT_TRUE(Form4->LoadParameterFile(one, false));
  EXPECT_TRUE(dialogs.Questions.empty());
  EXPECT_TRUE(Form4->CustomBrushesLoaded);
  EXPECT_EQ(CustBrushForm->Memo1, std::vector<std::string>{f.brushes[0]});

  ASSERT_TRUE(Form4->LoadParameterFile(two, false));
  // Two brushes ask the question exactly once.
  ASSERT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_EQ(dialogs.Questions[0], "                Optimize brushes?");
  EXPECT_EQ(CustBrushForm->CustomBrushes.size(), 2u);
  EXPECT_TRUE(CustBrushForm->Timer1.Enabled());  // "No": the window closes itself

  // Saved files name the window's brushes.
  const std::string saved = dir.filePath("saved.atv").toStdString();
  // Saving writes the window's file list, which must equal the two brushes just loaded.
  ASSERT_TRUE(Form4->SaveParameterFile(saved));
  const ParamFileParse back = ReadParamFile(saved);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.file.brushes, f.brushes);
}

TEST_F(CustomBrushes, EnterLoadsOnce) {
  Choose(20);
  Form4->show();
  // Focus on Go_Button so the Return key reaches it.
  Form4->Go_Button->setFocus();
  // Two answers are queued; one left over proves a single load per press.
  dialogs.Files.push_back(QString::fromStdString(Brush("e1.png", 31, 21)));
  dialogs.Files.push_back(QString::fromStdString(Brush("e2.png", 41, 21)));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(Form4->Go_Button, &enter);
  EXPECT_EQ(dialogs.Files.size(), 1u);
  EXPECT_EQ(h.Repository().PaintBrush3D.Width(), 31);
  // Not while a render runs.
  h.Busy = true;
  QApplication::sendEvent(Form4->Go_Button, &enter);
  // With Busy set, the press takes no file.
  EXPECT_EQ(dialogs.Files.size(), 1u);
}

}  // namespace
