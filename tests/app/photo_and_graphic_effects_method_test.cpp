// Effects 10, 11, 12, 13, 19, 22, 25 and 26 as the main window and the live preview run them:
// the engine on a working copy, the outcome finished into the result, the source untouched, and
// pictures from 1 x 1 up.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <cstring>
#include <functional>
#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/effects/emergence.h"
#include "engine/effects/photo_effects.h"
#include "engine/effects/pixelation_and_coloured_dots.h"
#include "engine/headless_host.h"
#include "engine/operations/filters.h"
#include "engine/store/repository.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/random.h"

namespace {

struct PhotoGraphicMethodTest : ::testing::Test {
  HeadlessHost host;
  std::mt19937 gen{26};
  void SetUp() override {
    SetHost(&host);
    FinishOnRandomPaper(host, gen, 1);
    host.Source = RandomPicture(gen, 64, 48);
    host.Result = RandomPicture(gen, 64, 48);
  }
  void TearDown() override { SetHost(nullptr); }

  // Runs `method` on the effect's factory values and returns the result picture.
  TBitmap Method(int effect) {
    host.Effect = effect;
    host.Params = Defaults[std::size_t(effect)];
    host.Busy = false;
    RandSeed = 99;
    const EffectRunner* runner = FindEffectRunner(effect);
    EXPECT_NE(runner, nullptr);
    EXPECT_EQ(runner->method(), MethodEnd::Finalize);
    return host.Result;
  }
  // The engine's outcome as the method should finish it into the result.
  TBitmap Expected(int effect, const std::function<void(TBitmap& work, TBitmap& drawing)>& engine,
                   TBitmap drawing = TBitmap()) {
    const TBitmap keep = host.Result;
    host.Effect = effect;
    host.Params = Defaults[std::size_t(effect)];
    host.Busy = true;
    RandSeed = 99;
    TBitmap work = host.Source;
    engine(work, drawing);
    TBitmap out;
    FinishEffect(drawing, out);
    host.Result = keep;
    host.AbortRender = false;
    return out;
  }
};

}  // namespace

TEST_F(PhotoGraphicMethodTest, MethodsFinishTheEnginesOutcomeIntoTheResult) {
  struct Row {
    int effect;
    std::function<void(TBitmap&, TBitmap&)> engine;
  } rows[] = {
      {10, [](TBitmap& w, TBitmap& d) { RenderColouredSquares(w, d); }},
      {11, [](TBitmap& w, TBitmap& d) { RenderColouredCircles(w, d); }},
      {12, [](TBitmap& w, TBitmap& d) { RenderVivify(w, d); }},
      {19, [](TBitmap& w, TBitmap& d) { RenderSepia(w, d); }},
      {22, [](TBitmap& w, TBitmap& d) { RenderRandomPolygons(w, d); }},
      {25, [](TBitmap& w, TBitmap& d) { RenderShadedTriangles(w, d); }},
  };
  const TBitmap source = host.Source;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.effect);
    const TBitmap expected = Expected(r.effect, r.engine);
    EXPECT_EQ(Method(r.effect), expected);
    EXPECT_EQ(host.Source, source);
    EXPECT_FALSE(host.Reporting);
  }
}

// Merge blends the source with the centred source-sized part of a larger (framed) result.
TEST_F(PhotoGraphicMethodTest, MergeTakesTheCentredPartOfTheResult) {
  host.Result = RandomPicture(gen, 64 + 20, 48 + 11);
  TBitmap centre(64, 48);
  // Margins of (84 - 64) div 2 = 10 and (59 - 48) div 2 = 5: the 64 x 49 part from (10, 5) is
  // drawn into the source's 64 x 48.
  TCanvas(centre).CopyRect(Rect(0, 0, 64, 48), host.Result, Rect(10, 5, 74, 54));
  const TBitmap expected = Expected(13, [](TBitmap& w, TBitmap& d) { BlendWithSource(w, d); }, centre);
  EXPECT_EQ(Method(13), expected);
  EXPECT_EQ(host.Result.Width(), 64);
}

// Linear halftoning keeps the source's size whatever the angle; its preview of a crop that is
// the whole picture is the full render of that picture.
TEST_F(PhotoGraphicMethodTest, HalftoningKeepsTheSizeAndMatchesItsPreview) {
  host.Source = RandomPicture(gen, 60, 60);
  for (int angle : {0, 45, 200}) {
    SCOPED_TRACE(angle);
    host.Effect = 26;
    host.Params = {12, angle, 100, 0, 0};
    ProcessHalfToneLines();
    EXPECT_EQ(host.Result.Width(), 60);
    EXPECT_EQ(host.Result.Height(), 60);
    EXPECT_TRUE(host.ResultVisible);
    TBitmap crop = host.Source, p(60, 60);
    host.ParametersVisible = true;
    PreviewHalfToneLines(crop, p);
    host.ParametersVisible = false;
    EXPECT_EQ(p, host.Result);
  }
}

// Stopped by the marker in the first turn (its checkpoints show 8 % and 20 % here), nothing is
// drawn: the method says so, and the dispatcher puts the earlier result back. Stopped later,
// while the lines are drawn (33 % at their start, 45 %; they do not look at the flag) or at the
// start of the turn back (66 %), the turn back runs to its end: the drawing is all the lines,
// turned back and cut to the photo's size, as an unstopped render makes it; never the turned
// photo.
TEST_F(PhotoGraphicMethodTest, StoppedHalftoningLeavesNothingOrAllTheLines) {
  host.Source = RandomPicture(gen, 60, 40);
  host.Effect = 26;
  host.Params = {12, 30, 100, 0, 0};
  ASSERT_EQ(ProcessHalfToneLines(), MethodEnd::Finalize);
  ASSERT_FALSE(host.AbortRender);
  const TBitmap full = host.Result;
  ASSERT_EQ(full.Width(), 60);
  ASSERT_EQ(full.Height(), 40);
  struct Row {
    int marker;
    MethodEnd end;
  } rows[] = {{8, MethodEnd::NothingDrawn}, {20, MethodEnd::NothingDrawn}, {33, MethodEnd::Finalize},
              {45, MethodEnd::Finalize},     {66, MethodEnd::Finalize}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.marker);
    host.AbortRender = false;
    host.StopPercentValue = r.marker;
    EXPECT_EQ(ProcessHalfToneLines(), r.end);
    EXPECT_TRUE(host.AbortRender);
    EXPECT_TRUE(host.ResultVisible);
    if (r.end == MethodEnd::Finalize) EXPECT_EQ(host.Result, full);
  }
  host.StopPercentValue = 100;
  host.AbortRender = false;
}

TEST_F(PhotoGraphicMethodTest, PreviewCasesDrawTheCrop) {
  host.ParametersVisible = true;
  host.Params = Defaults[12];
  TBitmap crop = MakePreviewCrop(host.Source, {10, 5}, 40), p(40, 40);
  TBitmap work = crop, drawing;
  RenderVivify(work, drawing);
  FinishEffect(drawing, drawing);
  PreviewVivify(crop, p);
  EXPECT_EQ(p, drawing);

  // Merge blends the crop with the same part of the result.
  host.Params = Defaults[13];
  host.Origin = {10, 5};
  crop = MakePreviewCrop(host.Source, {10, 5}, 40);
  TBitmap part = MakePreviewCrop(host.Result, {10, 5}, 40);
  BlendWithSource(crop, part);
  FinishEffect(part, part);
  PreviewAlphaBlend(crop, p);
  EXPECT_EQ(p, part);

  // Vintage photo sets Busy while it runs, as the preview does for it, and clears it.
  host.Params = Defaults[19];
  PreviewSepia(crop, p);
  EXPECT_FALSE(host.Busy);
}

TEST_F(PhotoGraphicMethodTest, EveryMethodAndPreviewTakesThinPictures) {
  for (int effect : {10, 11, 12, 13, 19, 22, 25, 26})
    for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {7, 1}, {2, 2}}) {
      SCOPED_TRACE(std::to_string(effect) + " " + std::to_string(w) + "x" + std::to_string(h));
      host.Source = RandomPicture(gen, w, h);
      host.Result = host.Source;
      host.ParametersVisible = false;
      const TBitmap result = Method(effect);
      EXPECT_EQ(result.Width(), w);
      EXPECT_EQ(result.Height(), h);
      host.ParametersVisible = true;
      TBitmap crop = MakePreviewCrop(host.Source, {0, 0}, 5), p(5, 5);
      FindEffectRunner(effect)->preview(crop, p);
      EXPECT_EQ(p.Width(), 5);
      EXPECT_FALSE(host.Busy);
    }
}
