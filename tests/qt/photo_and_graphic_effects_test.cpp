// The photo and graphic effects in the windows: each previews in the parameters window and
// draws through the dispatcher, recorded in the history by its name; the windows' own rules for
// them (the angle's range, "MAX", the sizes kept in order, merge greyed) with the real engines.
#include <gtest/gtest.h>

#include "qt/window_fixture.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"

namespace {

TBitmap Scene(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.ScanLine(y) + x * 3;
      p[0] = std::uint8_t(x * 5 + y);
      p[1] = std::uint8_t((x / 8 + y / 8) % 2 ? 200 : 40);
      p[2] = std::uint8_t(255 - y * 2);
    }
  return b;
}

struct PhotoGraphicWindows : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    Form1->Image1->SetPicture(Scene(96, 72));
    Form1->Image2->SetPicture(Scene(96, 72));
    Form1->SourceWidth = 96;
    Form1->SourceHeight = 72;
  }
  void TearDown() override {
    Form4->hide();
    Form1->hide();
    WindowTest::TearDown();
  }
  void Choose(int effect) {
    Form4->ListBox1->ItemIndex = EffectItem(effect);
    Form4->ListBox1Click();
  }
  void Move(int k, int value) { Form4->Sliders[std::size_t(k)]->setValue(value); }
  int Steps() const { return Form1->History.HistoryCount(); }
  std::string Name(int effect) const {
    return EffectName(effect, [](int id) { return EnglishText().Text(id); });
  }
  // One preview tick with the window shown; returns the preview's result.
  TBitmap Preview() {
    Form4->show();
    ClearFlags();
    Form4->Timer1Timer();
    return h.PreviewResult;
  }
  // "Draw !" as far as the dispatcher: the window hidden, the flags clear, one tick.
  void Draw() {
    Form4->hide();
    ClearFlags();
    Form1->Timer1.SetInterval(400);
    Form1->Timer1Timer();
  }
};

}  // namespace

TEST_F(PhotoGraphicWindows, EachEffectPreviewsAndDrawsRecordedByName) {
  ShowMainWindow();
  for (int effect : {10, 11, 12, 13, 19, 22, 25, 26}) {
    SCOPED_TRACE(effect);
    Choose(effect);
    ASSERT_EQ(Form4->EffectIndex, effect);
    const TBitmap preview = Preview();
    EXPECT_EQ(preview.Width(), 220);
    EXPECT_FALSE(h.PreviewBusy);
    EXPECT_FALSE(h.Busy);
    const int before = Steps();
    const std::uint64_t source = PictureHash(Form1->Image1->Picture());
    Draw();
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_FALSE(h.Busy);
    EXPECT_EQ(Form1->Label4->text().toStdString(), Name(effect) + "   ");
    EXPECT_EQ(PictureHash(Form1->Image1->Picture()), source);
    EXPECT_EQ(Form1->Image2->Picture().Width(), 96);
    EXPECT_TRUE(Form1->ProgressBar1->isHidden());
  }
}

// Emergence's "MAX", halftoning's angle past 255 and emergence's sizes out of order all draw in
// full: the engines' own corrections raise no stop.
TEST_F(PhotoGraphicWindows, SliderRulesWithTheRealEngines) {
  Choose(22);
  Form4->MaxClick(1);
  EXPECT_TRUE(h.ParamIsMax(1));
  Draw();
  EXPECT_FALSE(h.AbortRender);

  Choose(26);
  Form4->Sliders[1]->setValue(300);
  EXPECT_EQ(h.Param(1), 300);
  const int before = Steps();
  Draw();
  EXPECT_EQ(Steps(), before + 1);

  // Emergence raises its largest size to the smallest: the slider follows, the drawing is made.
  Choose(25);
  Move(3, 100);
  Move(4, 10);
  Draw();
  EXPECT_EQ(Form4->Sliders[4]->value(), 100);
  EXPECT_FALSE(h.AbortRender);
  EXPECT_EQ(Steps(), before + 2);
}

// A halftoning render stopped in its first turn has drawn nothing: the earlier result stays and
// nothing is recorded, as when the stop comes before the render begins. Stopped later, in the
// lines or the turn back, it leaves all the lines at the photo's size, recorded as stopped.
TEST_F(PhotoGraphicWindows, StoppedHalftoningLeavesTheEarlierResultOrTheLines) {
  using Outcome = TForm1::TRenderEnd::Outcome;
  ShowMainWindow();
  Choose(26);
  Draw();
  const TBitmap lines = Form1->Image2->Picture();
  Form1->Image2->SetPicture(Scene(50, 30));  // an earlier result of its own size
  struct Row {
    const char* marker;  // 15 % in the first turn, 42 % in the lines, 66 % in the turn back
    Outcome outcome;
  } rows[] = {{"15", Outcome::NotDispatched}, {"42", Outcome::Stopped}, {"66", Outcome::Stopped}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.marker);
    const TBitmap earlier = Form1->Image2->Picture();
    const QString caption = Form1->Label4->text();
    const int before = Steps();
    Form1->StopPercentEdit->setText(r.marker);
    dialogs.Answers = {true};
    TForm1::RenderWatch watch(*Form1);
    Draw();
    ASSERT_TRUE(watch.Ended());
    EXPECT_EQ(watch.End().outcome, r.outcome);
    EXPECT_FALSE(h.Busy);
    EXPECT_TRUE(Form1->ProgressBar1->isHidden());
    EXPECT_FALSE(Form1->Image2->isHidden());
    if (r.outcome == Outcome::NotDispatched) {
      EXPECT_EQ(Form1->Image2->Picture(), earlier);
      EXPECT_EQ(h.ResultWidth, 50);
      EXPECT_EQ(Steps(), before);
      EXPECT_EQ(Form1->Label4->text(), caption);
    } else {
      EXPECT_EQ(Form1->Image2->Picture(), lines);
      EXPECT_EQ(Steps(), before + 1);
    }
  }
  Form1->StopPercentEdit->setText("100");
}

// With a result of another size (after a frame) merge is greyed and the preview shows no effect.
TEST_F(PhotoGraphicWindows, MergeNeedsPanesOfOneSize) {
  Choose(13);
  EXPECT_EQ(Form4->EffectIndex, 13);
  Form1->Image2->SetPicture(Scene(120, 72));
  EXPECT_TRUE(Form4->MergeUnavailable());
  Preview();
  EXPECT_EQ(h.EffectIndex(), kNoEffect);
}
