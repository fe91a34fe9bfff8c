// Effect 7, painting 4, as the main window and the live preview run it.
#include <gtest/gtest.h>

#include "app/render/effects.h"
#include "common/test_pictures.h"
#include "engine/effects/stroke_records.h"
#include "engine/headless_host.h"

namespace {

// Each test starts from empty stroke records, so the counts read through Strokes() come only from
// its own runs. The source is 63 x 50 grey 90 with its left 30 columns set to (200, 30, 20), which
// gives the painting two plain areas to work on.
struct Painting4MethodTest : ::testing::Test {
  HeadlessHost host;
  void SetUp() override {
    SetHost(&host);
    ClearStrokeRecords();
    // P0 (20) is below P1 (80), so the main run needs no brush correction, unlike the preview
    // test.
    host.Params = {20, 80, 25, 0, 30};
    host.Source = Grey(63, 50, 90);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 30; ++x) Put(host.Source, x, y, 200, 30, 20);
  }
  void TearDown() override {
    SetHost(nullptr);
    // The records are cleared again so that strokes left by these tests do not reach other tests.
    ClearStrokeRecords();
  }
};

TEST_F(Painting4MethodTest, NewPaintingThenPaintingOverLeavesTheSourceAlone) {
  const TBitmap source = host.Source;
  // The 10 x 10 result differs from the 63 x 50 source, so the checks below show that the method
  // replaces it with a source-sized picture.
  host.Result = TBitmap(10, 10);
  EXPECT_EQ(ProcessPainting4(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Source == source);
  EXPECT_EQ(host.Result.Width(), 63);
  EXPECT_EQ(host.Result.Height(), 50);
  EXPECT_TRUE(host.NewPainting);
  // The first run's count is kept so the second run can be checked to leave no fewer records.
  const std::size_t first = Strokes().StrokeList.size();
  EXPECT_GT(first, 0u);

  // Painting over a result of another size: it is brought to the source's size first.
  host.NewPainting = false;
  TBitmap previous = host.Result;
  host.Result = TBitmap(30, 20);
  EXPECT_EQ(ProcessPainting4(), MethodEnd::Finalize);
  EXPECT_TRUE(host.NewPainting);
  EXPECT_EQ(host.Result.Width(), 63);
  EXPECT_GE(Strokes().StrokeList.size(), first);
  // The second run must leave one SVG line for every recorded stroke.
  EXPECT_EQ(Strokes().SvgLines.size(), Strokes().StrokeList.size());
}

TEST_F(Painting4MethodTest, PreviewPaintsItsOwnPictureAndCorrectsTheSmallestBrush) {
  host.ParametersVisible = true;
  // P0 above P1 is the case the preview corrects: P0 is lowered to P1's 80, and AbortRender stays
  // clear.
  host.Params = {120, 80, 25, 0, 30};  // P0 above P1
  host.CropSize = 70;
  host.Source = Grey(100, 100, 90);
  // The window picture is kept so the test can show that the preview paints into p and leaves
  // PreviewResult untouched.
  host.PreviewResult = Grey(200, 200, 7);
  const TBitmap window = host.PreviewResult;
  TBitmap crop = Grey(70, 70, 90), p(70, 70);
  PreviewPainting4(crop, p);
  EXPECT_EQ(host.Params[0], 80);
  EXPECT_FALSE(host.AbortRender);  // a correction, not a stop request
  EXPECT_FALSE(host.Busy);
  EXPECT_TRUE(host.PreviewResult == window);
  // Unlike the method, the preview adds no stroke records.
  EXPECT_EQ(Strokes().StrokeList.size(), 0u);
  EXPECT_EQ(p.Width(), 70);
  // A p that is not plain white shows the preview painted something.
  EXPECT_FALSE(p == Grey(70, 70, 255));
}

}  // namespace
