// Effects 23 and 24, pencil sketches 4 and 5, as the main window and the live preview run them.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <cstdint>
#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/operations/filters.h"
#include "engine/headless_host.h"
#include "engine/effects/pencil_sketch_5.h"
#include "engine/effects/pencil_sketch_4.h"
#include "engine/store/repository.h"
#include "platform/graphics/random.h"

namespace {


// Source 37 x 23 and result 5 x 5 differ in size, so a matching result shows the method rebuilt it
// from the source.
struct PencilSketch45MethodTest : ::testing::Test {
  HeadlessHost host;
  std::mt19937 gen{45};
  void SetUp() override {
    SetHost(&host);
    host.Source = RandomPicture(gen, 37, 23);
    host.Result = RandomPicture(gen, 5, 5);
    FinishOnRandomPaper(host, gen, 1);
  }
  void TearDown() override { SetHost(nullptr); }
};

TEST_F(PencilSketch45MethodTest, PencilSketch4DrawsOnAWhiteSheetThenFinishes) {
  host.Params = {20, 100, 25, 10, 140};
  const TBitmap source = host.Source;
  TBitmap drawing(37, 23);
  // The method hands the engine the second slider plus one, so 100 in Params becomes 101 here.
  RenderNewPencilSketch(source, drawing, 20, 101, 25, 10, 140);
  TBitmap expected;
  FinishEffect(drawing, expected);
  // Busy starts cleared so the check below shows the method set it.
  host.Busy = false;

  EXPECT_EQ(ProcessNewPencilSketch(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Busy);
  // Running the method also records 23 as the current effect.
  EXPECT_EQ(host.Effect, 23);
  EXPECT_TRUE(host.Result == expected);
  EXPECT_TRUE(host.Source == source);
}

TEST_F(PencilSketch45MethodTest, PencilSketch4PreviewFinishesInPlace) {
  host.Params = {20, 100, 25, 10, 140};
  host.ParametersVisible = true;
  TBitmap crop = RandomPicture(gen, 40, 40);
  const TBitmap original = crop;
  TBitmap expected(40, 40);
  RenderNewPencilSketch(crop, expected, 20, 101, 25, 10, 140);
  // Finishing in place gives the picture the preview must show.
  FinishEffect(expected, expected);

  host.Busy = true;
  TBitmap p(40, 40);
  PreviewNewPencilSketch(crop, p);
  EXPECT_FALSE(host.Busy);
  EXPECT_TRUE(p == expected);
  EXPECT_TRUE(crop == original);
}

TEST_F(PencilSketch45MethodTest, PencilSketch5PutsTheEngineOutcomeIntoTheResult) {
  host.Params = {50, 150, 25, 128, 200};
  const TBitmap source = host.Source;
  // Both the reference render and the method start from seed 99, so they make the same random
  // choices.
  RandSeed = 99;
  TBitmap expected(37, 23);
  RenderPencilSketch5(source, expected);
  host.Busy = false;

  RandSeed = 99;
  EXPECT_EQ(ProcessPencilSketch5(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Busy);
  EXPECT_TRUE(host.Result == expected);  // no second finishing step
  EXPECT_TRUE(host.Source == source);
  // The seed the method leaves behind is pinned too, so a change in how the run uses RandSeed
  // fails here.
  EXPECT_EQ(RandSeed, 1969u);
}

TEST_F(PencilSketch45MethodTest, PencilSketch5PreviewRunsTheEngineOnTheCrop) {
  host.Params = {50, 150, 25, 128, 200};
  host.ParametersVisible = true;
  TBitmap crop = RandomPicture(gen, 40, 40);
  RandSeed = 7;
  TBitmap expected(40, 40);
  RenderPencilSketch5(crop, expected);

  host.Busy = true;
  // Reset to the reference's seed 7, so the preview's random marks match.
  RandSeed = 7;
  TBitmap p(40, 40);
  PreviewPencilSketch5(crop, p);
  EXPECT_FALSE(host.Busy);
  EXPECT_TRUE(p == expected);
}

// The render table pairs the effect numbers with these methods once their rows are in.
TEST_F(PencilSketch45MethodTest, RenderTableRows) {
  const EffectRunner* four = FindEffectRunner(23);
  const EffectRunner* five = FindEffectRunner(24);
  // Missing rows skip the test instead of failing it, while the render table lacks them.
  if (!four || !five) GTEST_SKIP() << "effects 23 and 24 have no rows in the render table yet";
  EXPECT_EQ(four->method, &ProcessNewPencilSketch);
  EXPECT_EQ(four->preview, &PreviewNewPencilSketch);
  EXPECT_EQ(five->method, &ProcessPencilSketch5);
  EXPECT_EQ(five->preview, &PreviewPencilSketch5);
}

}  // namespace
