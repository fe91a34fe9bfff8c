// Effect 14, "Frame, texture and text only", through the render table as the main window and
// the live preview run it.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <cstdint>
#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/operations/filters.h"
#include "engine/headless_host.h"
#include "engine/store/repository.h"

namespace {


struct NoFilterTest : ::testing::Test {
  HeadlessHost host;
  std::mt19937 gen{14};
  void SetUp() override {
    SetHost(&host);
    host.Effect = 14;
    FinishOnRandomPaper(host, gen, 2);
  }
  void TearDown() override { SetHost(nullptr); }

  // What the finishing step makes of `work` with the host's options.
  TBitmap Finished(const TBitmap& work) {
    TBitmap out;
    FinishEffect(work, out);
    return out;
  }

  const EffectRunner& Runner() {
    const EffectRunner* runner = FindEffectRunner(14);
    if (!runner) {
      ADD_FAILURE() << "effect 14 has no row in the render table (kRunners in render.cpp)";
      static const EffectRunner missing{14, nullptr, nullptr, nullptr};
      return missing;
    }
    return *runner;
  }
};

}  // namespace

TEST_F(NoFilterTest, RenderFinishesTheSourceIntoTheResult) {
  const EffectRunner& runner = Runner();
  ASSERT_NE(runner.method, nullptr);
  EXPECT_EQ(runner.method, &ProcessNoFilter);
  host.Source = RandomPicture(gen, 300, 270);
  host.Result = RandomPicture(gen, 40, 30);
  const TBitmap source = host.Source;

  EXPECT_EQ(runner.method(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Busy);  // cleared after the frame step, not by the method
  EXPECT_EQ(host.Source, source);
  EXPECT_EQ(host.Result, Finished(source));
}

TEST_F(NoFilterTest, PreviewFinishesTheCrop) {
  const EffectRunner& runner = Runner();
  ASSERT_NE(runner.preview, nullptr);
  EXPECT_EQ(runner.preview, &PreviewNoFilter);
  host.Source = RandomPicture(gen, 500, 400);
  host.ParametersVisible = true;
  host.Origin = {130, 90};
  host.CropSize = 275;
  host.Busy = true;

  RunPreviewCase();
  EXPECT_FALSE(host.Busy);
  EXPECT_EQ(host.PreviewResult, Finished(MakePreviewCrop(host.Source, {130, 90}, 275)));

  // At 100 % the preview shows the crop pixel for pixel, its last row and column included.
  host.CropSize = 220;
  RunPreviewCase();
  EXPECT_EQ(host.Preview, Finished(MakePreviewCrop(host.Source, {130, 90}, 220)));
}
