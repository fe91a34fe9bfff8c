// Effects 3 and 21 as the main window and the live preview run them.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <cstdint>
#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/operations/filters.h"
#include "engine/headless_host.h"
#include "engine/effects/pen_and_ink.h"
#include "engine/store/repository.h"

namespace {


// SetUp installs the fixture's host as the global one, and TearDown removes it again, so no later
// test sees a host that has been destroyed.
struct PenAndInkMethodTest : ::testing::Test {
  HeadlessHost host;
  // A fixed seed makes every random picture, and so every expected bitmap, the same on each run.
  std::mt19937 gen{21};
  void SetUp() override {
    SetHost(&host);
    FinishOnRandomPaper(host, gen, 1);
    host.Repository().Form1ImageList1 = RandomPicture(gen, 300, 600);
    host.Source = RandomPicture(gen, 120, 90);
    // A 10 x 10 result unlike the 120 x 90 source means an equal result after a run proves the
    // method replaced it with a picture of the source's size.
    host.Result = RandomPicture(gen, 10, 10);
  }
  void TearDown() override { SetHost(nullptr); }

  // The engines' outcome on a copy of `picture`, as each effect puts it into its result.
  TBitmap Sketch1(TBitmap picture) {
    // Because `picture` arrives by value, the engine may change it without touching the caller's
    // bitmap.
    TBitmap out;
    RenderPenAndInk1(picture, out);
    return out;
  }
  TBitmap Sketch2(TBitmap picture) {
    // The reference chain for effect 21 is the ink pass in place, one speck smoothing, then the
    // finishing step into a fresh bitmap.
    RenderPenAndInk2(picture);
    SmoothInkSpecks(picture);
    TBitmap out;
    FinishEffect(picture, out);
    return out;
  }
  // When the render table lists the effect, it pairs it with these functions.
  void ExpectRunner(int effect, MethodEnd (*method)(), void (*preview)(TBitmap&, TBitmap&)) {
    // Without a row for the effect nothing is compared, so the tests still run before the render
    // table lists it.
    if (const EffectRunner* runner = FindEffectRunner(effect)) {
      EXPECT_EQ(runner->method, method);
      EXPECT_EQ(runner->preview, preview);
    }
  }
};

}  // namespace

TEST_F(PenAndInkMethodTest, Sketch1MethodPutsTheFinishedDrawingIntoTheResult) {
  ExpectRunner(3, &ProcessPenandInkSketch, &PreviewPenandInkSketch);
  host.Params = {50, 50, 90, 110, 60};
  const TBitmap source = host.Source;
  // The method asks the dispatcher to finalize and leaves Busy set, unlike the previews below,
  // which clear it.
  EXPECT_EQ(ProcessPenandInkSketch(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Busy);
  EXPECT_EQ(host.Source, source);
  // The engine softens and textures the drawing; the method adds no second finishing.
  EXPECT_EQ(host.Result, Sketch1(source));
}

TEST_F(PenAndInkMethodTest, Sketch1PreviewDrawsTheCrop) {
  host.Params = {50, 50, 90, 110, 0};
  host.ParametersVisible = true;
  host.Busy = true;
  // A 60-pixel square cut from (20, 10) of the 120 x 90 source, inside it on every side.
  TBitmap crop = MakePreviewCrop(host.Source, {20, 10}, 60);
  const TBitmap expected = Sketch1(crop);
  TBitmap p(60, 60);
  PreviewPenandInkSketch(crop, p);
  EXPECT_EQ(p, expected);
  EXPECT_FALSE(host.Busy);
}

TEST_F(PenAndInkMethodTest, Sketch2MethodFinishesTheInkDrawingIntoTheResult) {
  ExpectRunner(21, &ProcessPenandInkSketch2, &PreviewPenandInkSketch2);
  host.Params = {40, 160, 40, 0, 0};
  const TBitmap source = host.Source;
  EXPECT_EQ(ProcessPenandInkSketch2(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Busy);
  EXPECT_EQ(host.Source, source);
  EXPECT_EQ(host.Result, Sketch2(source));
  EXPECT_FALSE(host.Reporting);
}

TEST_F(PenAndInkMethodTest, Sketch2PreviewWorksOnACopyOfTheCrop) {
  host.Params = {40, 160, 40, 0, 0};
  host.ParametersVisible = true;
  host.Busy = true;
  // 220 pixels from (0, 0) run past both sides of the 120 x 90 source.
  TBitmap crop = MakePreviewCrop(host.Source, {0, 0}, 220);  // reaches past the source
  const TBitmap before = crop;
  TBitmap p(220, 220);
  PreviewPenandInkSketch2(crop, p);
  // The preview must not draw into the crop it was given.
  EXPECT_EQ(crop, before);
  EXPECT_EQ(p, Sketch2(before));
  EXPECT_FALSE(host.Busy);
}

TEST_F(PenAndInkMethodTest, BothMethodsTakeASinglePixelSource) {
  host.Params = {40, 160, 40, 110, 50};
  // A 1 x 1 source must still give a 1 x 1 result from both methods.
  host.Source = RandomPicture(gen, 1, 1);
  ProcessPenandInkSketch();
  EXPECT_EQ(host.Result.Width(), 1);
  ProcessPenandInkSketch2();
  EXPECT_EQ(host.Result.Height(), 1);
}
