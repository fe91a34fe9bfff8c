#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <fstream>

#include "qt/window_fixture.h"
#include "parameters/parameters_window.h"
#include "parameters/table/paramfile.h"

namespace {
struct ParamsWindow : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->Image1->SetPicture(TBitmap(300, 200));
    Form1->Image2->SetPicture(TBitmap(300, 200));
  }
  void TearDown() override {
    Form4->hide();
    WindowTest::TearDown();
  }
  void Choose(int item) {
    Form4->ListBox1->ItemIndex = item;
    Form4->ListBox1Click();
  }
  void Move(int k, int value) { Form4->Sliders[std::size_t(k)]->setValue(value); }
  int Slider(int k) const { return Form4->Sliders[std::size_t(k)]->value(); }
};
}  // namespace

TEST_F(ParamsWindow, ListItemsChooseTheirEffectsAndHeadersChooseNothing) {
  struct {
    int item, effect;
  } cases[] = {{1, 0}, {5, 23}, {9, 21}, {13, 6}, {20, 28}, {28, 26}, {29, 29}, {32, 19}, {35, 14}};
  for (auto c : cases) {
    Choose(c.item);
    EXPECT_EQ(Form4->EffectIndex, c.effect) << "item " << c.item;
    EXPECT_EQ(Form4->Edit1->text(), Form4->ListBox1->Items[std::size_t(c.item)]);
    EXPECT_EQ(h.EffectIndex(), c.effect);
  }
  // A header click changes nothing.
  Form4->ListBox1->Clicked(21);
  EXPECT_EQ(Form4->EffectIndex, 14);
  EXPECT_EQ(Form4->ListBox1->ItemIndex, 35);
  // Merge while the pictures differ in size gives "Frame, texture and text only".
  Form1->Image2->SetPicture(TBitmap(310, 200));
  Choose(1);
  Choose(kMergeItem);
  EXPECT_EQ(Form4->ListBox1->ItemIndex, kNoEffectItem);
  EXPECT_EQ(Form4->EffectIndex, 14);
}

TEST_F(ParamsWindow, HoveringMovesOnlyTheHighlight) {
  Choose(1);
  Form4->OpenList();
  ASSERT_TRUE(Form4->ListBox1->isVisible() || !Form4->isVisible());
  Form4->ListBox1->show();
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 11 * Form4->ListBox1->RowHeight() + 3), QPointF(), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Form4->ListBox1, &move);
  EXPECT_EQ(Form4->ListBox1->HotItem, 11);
  EXPECT_EQ(Form4->ListBox1->ItemIndex, 1);
  EXPECT_EQ(Form4->EffectIndex, 0);
  // Anything that re-runs the effect change still finds the chosen item, not the hovered one.
  Form4->CaptionDblClick(0);
  EXPECT_EQ(Form4->EffectIndex, 0);
  Form4->CloseList();
  EXPECT_EQ(Form4->ListBox1->HotItem, 1);
}

TEST_F(ParamsWindow, EffectsKeepTheirValuesAcrossRangeChanges) {
  Choose(28);  // linear halftoning: P1 0..360
  Move(1, 300);
  Choose(13);  // painting 3: P1 1..10
  EXPECT_EQ(Form4->Sliders[1]->maximum(), 10);
  EXPECT_EQ(Slider(1), 5);
  Move(1, 7);
  Choose(1);  // pencil sketch 1: 0..255
  EXPECT_EQ(Slider(1), 100);
  EXPECT_EQ(Form4->Sliders[1]->maximum(), 255);
  Move(0, 33);
  Choose(28);
  EXPECT_EQ(Slider(1), 300);
  Choose(13);
  EXPECT_EQ(Slider(1), 7);
  EXPECT_EQ(Form4->Params[26][1], 300);
  EXPECT_EQ(Form4->Params[6][1], 7);
  EXPECT_EQ(Form4->Params[0][0], 33);
  EXPECT_EQ(Form4->Params[0][1], 100);
  // Restoring one factory value keeps the range of its effect.
  Form4->CaptionDblClick(1);
  EXPECT_EQ(Slider(1), 5);
  EXPECT_EQ(Form4->Sliders[1]->maximum(), 10);
  Form4->Resetparameters1Click();
  EXPECT_EQ(Form4->Params, (std::array<std::array<int, 5>, kEffectCount>(Defaults)));
}

TEST_F(ParamsWindow, PixelationKeepsTheMinimumAtOrBelowTheMaximum) {
  for (int item : {22, 23}) {  // pixelation, coloured dots
    Choose(item);
    Move(3, 15);
    Move(4, 180);
    Move(4, 10);  // the maximum pulls the minimum down with it
    EXPECT_EQ(Slider(3), 10);
    Move(3, 50);  // the minimum cannot pass the maximum
    EXPECT_EQ(Slider(3), 10);
    EXPECT_EQ(Form4->Params[std::size_t(Form4->EffectIndex)][3], 10);
  }
  Choose(1);  // elsewhere the two are free
  Move(4, 10);
  Move(3, 50);
  EXPECT_EQ(Slider(3), 50);
}

TEST_F(ParamsWindow, MaxLabelsTripleOnlyTheirEffects) {
  Choose(26);  // emergence
  Form4->MaxClick(1);
  EXPECT_EQ(Slider(1), 255);
  EXPECT_EQ(Form4->ValueLabels[1]->text(), "MAX");
  EXPECT_TRUE(h.ParamIsMax(1));
  EXPECT_TRUE(h.AbortRender);
  EXPECT_EQ(Form4->Timer1.Interval(), 200);
  Choose(27);  // emergence 2 with its own P1 of 100
  EXPECT_FALSE(h.ParamIsMax(1));
  Choose(26);
  Move(1, 254);
  EXPECT_EQ(Form4->ValueLabels[1]->text(), "254");
  Choose(1);
  Form4->MaxClick(1);  // pencil sketch 1 has no "MAX"
  EXPECT_EQ(Slider(1), 100);
  EXPECT_FALSE(h.ParamIsMax(1));
  Choose(17);  // painting 7: "MAX" on P2
  Form4->MaxClick(2);
  EXPECT_TRUE(h.ParamIsMax(2));
  EXPECT_EQ(Slider(2), 100);
}

TEST_F(ParamsWindow, CorrectionsNeitherStopNorArmThePreview) {
  Choose(22);
  ClearFlags();
  Form4->Timer1.SetInterval(0);
  h.SetParam(4, 20, ParamChange::Correction);
  EXPECT_EQ(h.Param(4), 20);
  EXPECT_EQ(Form4->Params[10][4], 20);
  EXPECT_FALSE(h.AbortRender);
  EXPECT_EQ(Form4->Timer1.Interval(), 0);
  h.SetParam(4, 30, ParamChange::User);
  EXPECT_TRUE(h.AbortRender);
  EXPECT_EQ(Form4->Timer1.Interval(), 500);
}

TEST_F(ParamsWindow, CropArithmetic) {
  EXPECT_EQ(TForm4::CropSizeFor(100), 220);
  EXPECT_EQ(TForm4::CropSizeFor(25), 880);
  EXPECT_EQ(TForm4::CropSizeFor(30), 733);
  struct {
    TPoint origin, start;
    int x, y, zoom, w, h;
    TPoint expected;
  } drags[] = {
      {{100, 100}, {50, 50}, 40, 45, 100, 1000, 800, {110, 105}},   // follows the mouse
      {{100, 100}, {50, 50}, 40, 45, 50, 1000, 800, {120, 110}},    // at the zoomed scale
      {{100, 100}, {50, 50}, 43, 50, 30, 1000, 800, {123, 67}},     // 7 * 100 div 30 = 23; 800 - 733
      {{10, 10}, {0, 0}, 50, 50, 100, 1000, 800, {0, 0}},           // not before the start
      {{700, 500}, {50, 50}, 0, 0, 100, 1000, 800, {750, 550}},     // 780 - 220 at most
      {{700, 500}, {50, 50}, 0, 0, 100, 900, 700, {680, 480}},      // clamped to the far edges
      {{50, 50}, {50, 50}, 0, 0, 25, 1000, 600, {120, 0}},          // source lower than 880
      {{0, 0}, {50, 50}, 0, 0, 100, 200, 150, {0, 0}},              // source smaller than the crop
  };
  for (const auto& d : drags) {
    TPoint got = TForm4::DraggedOrigin(d.origin, d.start, d.x, d.y, d.zoom, d.w, d.h);
    EXPECT_EQ(got.X, d.expected.X) << d.x << "," << d.y << " zoom " << d.zoom;
    EXPECT_EQ(got.Y, d.expected.Y) << d.x << "," << d.y << " zoom " << d.zoom;
  }
  // Zooming keeps the centre: 100 % -> 25 % moves the origin back by (880 - 220) div 2.
  TPoint out = TForm4::ZoomedOrigin({500, 400}, 100, 25);
  EXPECT_EQ(out.X, 170);
  EXPECT_EQ(out.Y, 70);
  TPoint back = TForm4::ZoomedOrigin(out, 25, 100);
  EXPECT_EQ(back.X, 500);
  EXPECT_EQ(back.Y, 400);
}

TEST_F(ParamsWindow, PreviewRunsOnceAndNeverWhileOneRuns) {
  Form1->Image1->SetPicture(TBitmap(1000, 1000));
  Form4->show();
  ClearFlags();
  Choose(35);  // frame, texture and text only
  ClearFlags();
  Form4->TrackBar6->setValue(100);  // zoom 25 %: an 880 x 880 crop
  EXPECT_EQ(Form4->PreviewZoom, 25);
  ClearFlags();
  h.PreviewResult = TBitmap(1, 1);
  h.PreviewBusy = true;
  Form4->Timer1Timer();  // a second tick while one runs does nothing
  EXPECT_EQ(h.PreviewResult.Width(), 1);
  EXPECT_TRUE(h.PreviewBusy);
  h.PreviewBusy = false;
  h.AbortRender = true;  // nor while the stop flag is up
  Form4->Timer1Timer();
  EXPECT_EQ(h.PreviewResult.Width(), 1);
  h.AbortRender = false;
  Form4->Timer1Timer();
  EXPECT_EQ(h.PreviewResult.Width(), 880);
  EXPECT_EQ(h.PreviewPicture.Width(), 220);
  EXPECT_EQ(h.PreviewPicture.Height(), 220);
  EXPECT_FALSE(h.PreviewBusy);
  EXPECT_EQ(Form4->Timer1.Interval(), 0);
}

// A stopped render may take a while to end, and the window comes back at the stop: a tick
// that came meanwhile is not lost but runs, once, when the render has ended.
TEST_F(ParamsWindow, APreviewTickDuringAStoppingRenderRunsAfterIt) {
  Form1->FirstIdle = false;
  Form1->show();
  Form4->show();
  ClearFlags();
  Choose(35);  // frame, texture and text only
  h.PreviewResult = TBitmap(1, 1);
  h.Busy = h.AbortRender = true;
  Form4->Timer1Timer();
  EXPECT_EQ(h.PreviewResult.Width(), 1);
  Form1->AppIdle();  // the render has ended
  EXPECT_FALSE(h.Busy);
  ASSERT_EQ(Form4->Timer1.Interval(), 500);
  Form4->Timer1Timer();
  EXPECT_EQ(h.PreviewResult.Width(), 220);
  Form1->AppIdle();
  EXPECT_EQ(Form4->Timer1.Interval(), 0);
  Form1->hide();
}

TEST_F(ParamsWindow, HidingStopsThePreview) {
  Form4->show();
  Form4->Timer1.SetInterval(500);
  h.PreviewBusy = true;
  Form4->hide();
  EXPECT_TRUE(h.AbortRender);
  EXPECT_EQ(Form4->Timer1.Interval(), 0);
}

TEST_F(ParamsWindow, ClosingDuringARenderStopsItAndClosesLater) {
  Form4->show();
  h.Busy = true;
  Form4->close();
  EXPECT_TRUE(Form4->isVisible());
  EXPECT_TRUE(h.AbortRender);
  EXPECT_TRUE(Form4->ClosePending);
  EXPECT_EQ(Form4->Timer2.Interval(), 500);
}

TEST_F(ParamsWindow, ParameterFilesRoundTripAndDamagedOnesChangeNothing) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("set.atv").toStdString();
  Choose(28);
  Move(1, 333);
  Choose(11);
  Move(0, 1);
  Form4->Params[29][0] = 77;
  ASSERT_TRUE(Form4->SaveParameterFile(path));
  Form4->Resetparameters1Click();
  Choose(1);
  Form4->Params[29][0] = 78;
  ASSERT_TRUE(Form4->LoadParameterFile(path, false));
  EXPECT_EQ(Form4->ListBox1->ItemIndex, 11);
  EXPECT_EQ(Form4->EffectIndex, 4);
  EXPECT_EQ(Slider(0), 1);
  EXPECT_EQ(Form4->Params[26][1], 333);
  EXPECT_EQ(Form4->Params[29][0], 78);  // the abstract effect is not in the file
  EXPECT_FALSE(Form4->CustomBrushesLoaded);

  // A damaged file and a file naming a missing brush: a message naming the file, no change.
  const auto before = Form4->Params;
  const std::string damaged = dir.filePath("damaged.atv").toStdString();
  ParamFile f;
  for (int i = 0; i < kParamFileEffects; ++i) f.params[std::size_t(i)] = Defaults[std::size_t(i)];
  f.brushes = {dir.filePath("missing brush.png").toStdString()};
  std::string error;
  ASSERT_TRUE(WriteParamFile(damaged, f, error));
  EXPECT_FALSE(Form4->LoadParameterFile(damaged, false));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages.back().find("missing brush.png"), std::string::npos);
  EXPECT_NE(dialogs.Messages.back().find(damaged), std::string::npos);
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "[0]\r\n20\r\nabc\r\n";
  EXPECT_FALSE(Form4->LoadParameterFile(damaged, false));
  EXPECT_NE(dialogs.Messages.back().find("line 3"), std::string::npos);
  EXPECT_EQ(Form4->Params, before);
  EXPECT_EQ(Form4->ListBox1->ItemIndex, 11);

  // Named on the command line: only the table is taken.
  Choose(1);
  EXPECT_TRUE(Form4->LoadParametersAtStartup(path));
  EXPECT_EQ(Form4->ListBox1->ItemIndex, 1);
  EXPECT_EQ(Form4->Params[26][1], 333);
}

TEST_F(ParamsWindow, MenuCommandsAppendTheExtensionAndReadBack) {
  QTemporaryDir dir;
  Choose(8);
  Move(2, 42);
  dialogs.Files.push_back(dir.filePath("mine"));
  Form4->Saveparameters1Click();
  const QString saved = dir.filePath("mine.atv");
  ASSERT_TRUE(QFileInfo(saved).isFile());
  dialogs.Files.push_back(dir.filePath("upper.ATV"));
  Form4->Saveparameters1Click();
  EXPECT_TRUE(QFileInfo(dir.filePath("upper.ATV.atv")).isFile());
  Form4->Resetparameters1Click();
  Choose(1);
  dialogs.Files.push_back(saved);
  Form4->Loadparameters1Click();
  EXPECT_EQ(Form4->ListBox1->ItemIndex, 8);
  EXPECT_EQ(Slider(2), 42);
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(ParamsWindow, ShrinksToAThumbnailAndComesBack) {
  Form1->setGeometry(100, 100, 900, 700);
  Form4->show();
  Form4->move(400, 150);
  const QSize size = Form4->size();
  Form4->Image7Click();
  EXPECT_TRUE(Form4->Shrunk);
  EXPECT_EQ(Form4->size(), QSize(80, 80));
  EXPECT_EQ(Form4->geometry().topLeft(), QPoint(Form1->geometry().left() + 11, Form1->geometry().top() + 112));
  EXPECT_TRUE(Form4->Panel1->isVisible());
  Form4->Image8MouseEnter();
  EXPECT_EQ(Form4->size(), size);
  EXPECT_FALSE(Form4->Panel1->isVisible());
  EXPECT_TRUE(Form4->Shrunk);  // only the main window's command clears it
  EXPECT_TRUE(Form4->isVisible());
}
