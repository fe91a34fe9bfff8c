// Pixelation and coloured dots: dab counts and the draws per dab, dabs on a uniform picture
// worked out from the rule, the corrected sizes, and what a stop leaves in the result.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <vector>

#include "engine/effects/pixelation_and_coloured_dots.h"
#include "platform/graphics/random.h"

namespace {

struct DabsTest : EngineTest {
  std::mt19937 gen{10};
  TBitmap Run(bool round, const TBitmap& src) {
    TBitmap drawing;
    if (round) RenderColouredCircles(src, drawing);
    else RenderColouredSquares(src, drawing);
    return drawing;
  }
};

}  // namespace

TEST(DabCountTest, Counts) {
  struct Row {
    int w, h, r, sizes, p1;
    bool busy;
    int expected;
  } rows[] = {
      {4000, 3000, 39, 35, 100, true, 26401},  // ((12e6 div 1521) div 35) * 100 div 255 * 300 + 1
      {300, 200, 5, 2, 0, true, 1},            // P1 = 0: two dabs per size
      {300, 200, 5, 2, 0, false, 3},           // four in the preview
      {4, 4, 1, 1, 255, false, 14403},         // 4801 tripled below 5000
      {17, 1, 1, 1, 255, false, 5101},         // not above
      {10000, 6000, 2, 2, 255, true, 100000},  // 2.25e9 would overflow 32 bits: the cap
  };
  for (const Row& r : rows)
    EXPECT_EQ(DabCount(r.w, r.h, r.r, r.sizes, r.p1, r.busy), r.expected) << r.w << "x" << r.h << " r" << r.r;
}

// Each dab draws its centre, Random(W - 1) then Random(H - 1), whether it is placed or not. P3 = P4
// still gives two sizes; P3 above P4 is lowered to P4 without a stop.
TEST_F(DabsTest, DrawsPerDab) {
  struct Row {
    bool busy, preview;
    int p3, p4, dabsPerSize;
  } rows[] = {{true, false, 15, 15, 2}, {false, true, 15, 15, 4}, {true, false, 200, 15, 2}};
  for (const Row& r : rows) {
    Draws().clear();
    host.Busy = r.busy;
    host.ParametersVisible = r.preview;
    host.Params = {65, 0, 50, r.p3, r.p4};
    LogDraws();
    Run(false, RandomPicture(gen, 30, 20));
    StopLogging();
    std::vector<int> expected;
    for (int i = 0; i < 2 * r.dabsPerSize; ++i) expected.insert(expected.end(), {29, 19});
    EXPECT_EQ(Draws(), expected);
    EXPECT_EQ(host.Params[3], 15);
    EXPECT_FALSE(host.AbortRender);
  }
}

// A uniform grey 200 with P0 = 255: the difference (3 * 55 per cell) never beats the spread and
// P0, so a dab goes only where the drawing is still white around its centre (3 x 3 cells for
// r = 3 and 2), as a 2r square of the source's colour, right and bottom edges excluded.
TEST_F(DabsTest, DabsOnAUniformPicture) {
  host.Busy = true;
  host.Params = {255, 0, 50, 0, 0};
  host.Source = Grey(24, 20, 200);
  const TBitmap src = host.Source;
  RandSeed = 4242;
  const TBitmap out = Run(false, src);

  RandSeed = 4242;
  TBitmap expected = Grey(24, 20, 255);
  for (int r : {3, 3, 2, 2}) {
    const int cx = Random(23), cy = Random(19);
    int white = 0, cells = 0;
    for (int k = std::max(cy - 1, 1); k <= std::min(cy + 1, 19); ++k)
      for (int i = std::max(cx - 1, 1); i <= std::min(cx + 1, 23); ++i, ++cells) white += At(expected, i, k, 0);
    if (cells > 0 && white / cells > 250)
      for (int y = std::max(cy - r, 0); y < std::min(cy + r, 20); ++y)
        for (int x = std::max(cx - r, 0); x < std::min(cx + r, 24); ++x) Put(expected, x, y, 200, 200, 200);
  }
  EXPECT_EQ(out, expected);
  EXPECT_NE(out, Grey(24, 20, 255));
  EXPECT_FALSE(host.Busy);
  EXPECT_EQ(host.Result, out);  // the main window's render shows its drawing

  // Dots: the same spots as round dabs, filled with the colour and outlined ten levels darker.
  RandSeed = 4242;
  const TBitmap dots = Run(true, src);
  bool fill = false, outline = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) {
      const int v = At(dots, x, y, 0);
      ASSERT_TRUE(v == 255 || v == 200 || v == 190) << v;
      fill = fill || v == 200;
      outline = outline || v == 190;
    }
  EXPECT_TRUE(fill && outline);
}

// A stop shows the drawing so far only in the main window's render; under the retouch brush and
// in the preview the result is left alone.
TEST_F(DabsTest, StopLeavesTheResultToTheMainRender) {
  host.Params = {65, 100, 50, 15, 180};
  host.Source = RandomPicture(gen, 40, 30);
  const TBitmap before = RandomPicture(gen, 40, 30);
  struct Row {
    bool retouch, preview;
  } rows[] = {{false, false}, {true, false}, {false, true}};
  for (const Row& r : rows) {
    host.Result = before;
    host.Busy = !r.preview;
    host.RetouchMode = r.retouch;
    host.ParametersVisible = r.preview;
    host.AbortRender = false;
    host.Pumps = 0;
    host.StopAtPump = r.preview ? 6 : 40;
    const TBitmap drawing = Run(r.retouch, host.Source);
    EXPECT_TRUE(host.AbortRender);
    if (r.retouch || r.preview) EXPECT_EQ(host.Result, before) << r.retouch;
    else EXPECT_EQ(host.Result, drawing);
    EXPECT_NE(drawing, Grey(40, 30, 255));
  }
}

TEST_F(DabsTest, TinyPictures) {
  host.Params = {65, 100, 55, 15, 180};
  for (bool round : {false, true})
    for (auto [w, h] : {std::pair{1, 1}, {1, 6}, {6, 1}, {2, 2}}) {
      const TBitmap out = Run(round, RandomPicture(gen, w, h));
      EXPECT_EQ(out.Width(), w);
      EXPECT_EQ(out.Height(), h);
    }
}
