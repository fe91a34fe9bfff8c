// Effects 18 and 29 as the main window and the live preview run them.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/effects/abstract.h"
#include "engine/effects/cartoon_2.h"
#include "engine/headless_host.h"
#include "engine/operations/filters.h"
#include "engine/store/repository.h"

namespace {

// Records whether Busy was up whenever the engine asked for preview mode.
struct BusyHost : HeadlessHost {
  int AskedWhileBusy = 0;
  bool PreviewVisible() override {
    AskedWhileBusy += Busy ? 1 : 0;
    return HeadlessHost::PreviewVisible();
  }
};

struct StylisedMethodTest : ::testing::Test {
  BusyHost host;
  std::mt19937 gen{1829};
  void SetUp() override {
    SetHost(&host);
    FinishOnRandomPaper(host, gen, 0);
    host.Source = RandomLevels(150, 140, gen, 8);
    host.Result = RandomPicture(gen, 10, 10);
  }
  void TearDown() override { SetHost(nullptr); }
};

}  // namespace

TEST_F(StylisedMethodTest, RenderTableRows) {
  const EffectRunner* ink = FindEffectRunner(18);
  const EffectRunner* abstract = FindEffectRunner(29);
  ASSERT_TRUE(ink && abstract);
  EXPECT_EQ(ink->method, &ProcessColourInk);
  EXPECT_EQ(ink->preview, &PreviewColourInk);
  EXPECT_EQ(abstract->method, &ProcessAbstract);
  EXPECT_EQ(abstract->preview, &PreviewAbstract);
}

// The engine blurs and textures the drawing itself; the method adds no finishing of its own.
TEST_F(StylisedMethodTest, Cartoon2MethodPutsTheEngineDrawingIntoTheResult) {
  host.Params = {30, 30, 3, 127, 0};
  const TBitmap source = host.Source;
  TBitmap copy = source, expected;
  RenderColourInk(copy, expected);
  EXPECT_EQ(ProcessColourInk(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Busy);
  EXPECT_EQ(host.Source, source);
  EXPECT_EQ(host.Result, expected);
}

// The preview finishes the engine's drawing once more and leaves Busy clear, having held it
// while it drew.
TEST_F(StylisedMethodTest, Cartoon2PreviewHoldsBusyAndFinishesTwice) {
  host.Params = {30, 30, 3, 127, 0};
  host.ParametersVisible = true;
  TBitmap crop = MakePreviewCrop(host.Source, {10, 0}, 220);  // reaches past the source
  TBitmap copy = crop, expected;
  RenderColourInk(copy, expected);
  FinishEffect(expected, expected);
  host.AskedWhileBusy = 0;
  TBitmap p(220, 220);
  PreviewColourInk(crop, p);
  EXPECT_EQ(p, expected);
  EXPECT_FALSE(host.Busy);
  EXPECT_GT(host.AskedWhileBusy, 0);
}

// The full render draws P1 + 1 layers, the preview P1: other seeds, other pictures.
TEST_F(StylisedMethodTest, AbstractMethodAndPreviewDifferByOneLayer) {
  host.Params = {150, 15, 55, 127, 127};
  const TBitmap source = host.Source;
  TBitmap drawn, expected;
  RenderAbstract(source, drawn, 150, 16);
  FinishEffect(drawn, expected);
  EXPECT_EQ(ProcessAbstract(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Busy);
  EXPECT_EQ(host.Source, source);
  EXPECT_EQ(host.Result, expected);

  host.ParametersVisible = true;
  TBitmap crop = MakePreviewCrop(source, {0, 0}, 120);
  TBitmap preview;
  RenderAbstract(crop, preview, 150, 15);
  FinishEffect(preview, preview);
  TBitmap p(120, 120);
  PreviewAbstract(crop, p);
  EXPECT_EQ(p, preview);
  EXPECT_FALSE(host.Busy);
}

TEST_F(StylisedMethodTest, BothMethodsTakeASinglePixelSource) {
  host.Params = {150, 255, 100, 0, 255};
  host.Source = RandomPicture(gen, 1, 1);
  ProcessColourInk();
  EXPECT_EQ(host.Result.Width(), 1);
  ProcessAbstract();
  EXPECT_EQ(host.Result.Height(), 1);
}
