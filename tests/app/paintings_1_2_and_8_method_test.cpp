// Effects 4, 5 and 20, paintings 1, 2 and 8, as the main window and the live preview run them.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/effects/painting_1.h"
#include "engine/effects/painting_2.h"
#include "engine/effects/painting_8.h"
#include "engine/headless_host.h"
#include "engine/operations/filters.h"
#include "engine/store/repository.h"
#include "platform/graphics/random.h"

namespace {

// All tests in this file share one static host, and its flags persist from one test to the next.
// That is why SetUp resets ParametersVisible, AbortRender and Busy itself.
HeadlessHost& SharedHost() {
  static HeadlessHost host;
  return host;
}

struct PaintingMethodTest : ::testing::Test {
  HeadlessHost& host = SharedHost();
  std::mt19937 gen{20};
  void SetUp() override {
    SetHost(&host);
    host.Source = RandomLevels(37, 29, gen, 6);
    host.Result = RandomPicture(gen, 5, 5);
    host.ParametersVisible = false;
    host.AbortRender = false;
    host.Busy = false;
    FinishOnRandomPaper(host, gen, 1);
  }
  void TearDown() override { SetHost(nullptr); }
};

TEST_F(PaintingMethodTest, Painting1FinishesTheEngineOutcome) {
  host.Effect = 4;
  host.Params = {90, 110, 25, 140, 50};
  const TBitmap source = host.Source;
  TBitmap expected;
  // The expected picture is the engine's own output on the source, finished in place with the
  // host's options. The method's result must match it exactly.
  RenderPainting(source, expected);
  FinishEffect(expected, expected);

  EXPECT_EQ(ProcessPainting(), MethodEnd::Finalize);
  EXPECT_FALSE(host.Busy);  // the engine clears it at its end
  EXPECT_TRUE(host.Result == expected);
  EXPECT_TRUE(host.Source == source);
}

TEST_F(PaintingMethodTest, Painting2FinishesTheEngineOutcome) {
  host.Effect = 5;
  host.Params = {135, 80, 25, 135, 135};
  const TBitmap source = host.Source;
  TBitmap expected;
  RenderPainting2(source, expected, 135, 80, 25, 135, 135);
  FinishEffect(expected, expected);

  EXPECT_EQ(ProcessPainting2(), MethodEnd::Finalize);
  // Unlike painting 1, the method for painting 2 leaves Busy set, and it stays set until the
  // dispatcher's tail clears it.
  EXPECT_TRUE(host.Busy);
  EXPECT_TRUE(host.Result == expected);
  EXPECT_TRUE(host.Source == source);
}

// The engine raises the contrast of the picture it paints from; the method gives it a copy, so
// the user's photo stays as it was however often it runs.
TEST_F(PaintingMethodTest, Painting8LeavesTheSourceAlone) {
  host.Effect = 20;
  host.Params = {50, 25, 70, 85, 215};
  const TBitmap source = host.Source;
  // The engine is given `work` rather than the source, because it alters the picture it paints
  // from. `expected` starts as a copy of the source, matching what the method does.
  TBitmap work = source, expected = source;
  RenderExpressivePainting(work, expected);
  FinishEffect(expected, expected);

  // A second run must give the same result and the same source hash. If the first run had changed
  // the source, the second would paint from a higher-contrast picture.
  for (int run = 0; run < 2; ++run) {
    host.Busy = false;
    EXPECT_EQ(ProcessExpressivePainting(), MethodEnd::Finalize);
    EXPECT_TRUE(host.Busy);  // set by the engine; the dispatcher's tail clears it
    EXPECT_EQ(host.Effect, 20);
    EXPECT_TRUE(host.Result == expected);
    EXPECT_EQ(PictureHash(host.Source), PictureHash(source));
  }
}

// Each preview case paints its crop into P, finishes it there and clears Busy.
TEST_F(PaintingMethodTest, PreviewCases) {
  host.ParametersVisible = true;
  struct Case {
    int effect;
    std::array<int, 5> params;
    void (*preview)(TBitmap&, TBitmap&);
  };
  const Case cases[] = {{4, {90, 110, 25, 140, 50}, PreviewPainting},
                        {5, {135, 80, 25, 135, 135}, PreviewPainting2},
                        {20, {50, 25, 70, 85, 215}, PreviewExpressivePainting}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    host.Effect = c.effect;
    host.Params = c.params;
    const TBitmap crop = RandomLevels(40, 40, gen, 5);
    TBitmap expected(40, 40);
    // The seed is set to 11 before both the direct engine call and the preview, so both draw the
    // same random numbers and their pictures can be compared.
    RandSeed = 11;
    if (c.effect == 4) {
      RenderPainting(crop, expected);
    } else if (c.effect == 5) {
      RenderPainting2(crop, expected, 135, 80, 25, 135, 135);
    } else {
      // For effect 20 the engine again paints from a throwaway copy, with `expected` starting as
      // the crop, as in the painting 8 test above.
      TBitmap work = crop;
      expected = crop;
      RenderExpressivePainting(work, expected);
    }
    FinishEffect(expected, expected);

    // Busy starts set so the check below shows that each preview clears it.
    host.Busy = true;
    RandSeed = 11;
    TBitmap mine = crop, p(40, 40);
    c.preview(mine, p);
    EXPECT_FALSE(host.Busy);
    EXPECT_TRUE(p == expected);
  }
}

// FindEffectRunner must map each effect number to exactly these method and preview functions, the
// same ones the tests above call directly.
TEST_F(PaintingMethodTest, RenderTableRows) {
  const struct {
    int effect;
    MethodEnd (*method)();
    void (*preview)(TBitmap&, TBitmap&);
  } rows[] = {{4, ProcessPainting, PreviewPainting},
              {5, ProcessPainting2, PreviewPainting2},
              {20, ProcessExpressivePainting, PreviewExpressivePainting}};
  for (const auto& row : rows) {
    const EffectRunner* r = FindEffectRunner(row.effect);
    ASSERT_NE(r, nullptr) << row.effect;
    EXPECT_EQ(r->method, row.method);
    EXPECT_EQ(r->preview, row.preview);
  }
}

}  // namespace
