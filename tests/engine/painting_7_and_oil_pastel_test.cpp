// Painting 7 and the oil pastel sketch: the run's constants, the order of random draws with
// strip and custom brushes, the frame step's guard, the edge darkening and stops.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"
#include "engine/effects/painting_7_and_oil_pastel.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/headless_host.h"
#include "engine/operations/filters.h"
#include "engine/store/repository.h"
#include "platform/graphics/random.h"

namespace {

struct Painting7Test : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    host.Effect = 15;
    host.Params = {10, 200, 50, 30, 190};
  }
};

TEST_F(Painting7Test, ConstantsOfARun) {
  const struct {
    int w, h, minSize, maxSize, strokes, precision;
    bool doubled, tripled;
    StampingPlan expected;
  } cases[] = {
      // Factory values on the bench photo: B = 6e6 * 50 div 2 * 4.
      {4000, 3000, 10, 200, 50, 190, false, false, {894, 6, 206, 10, 600000000, 14138}},
      {4000, 3000, 10, 200, 50, 190, true, false, {894, 6, 393, 10, 600000000, 3884}},
      {4000, 3000, 10, 200, 50, 190, false, true, {894, 6, 206, 10, 1800000000, 42416}},
      // The budget is capped before "MAX" triples it.
      {8000, 6000, 10, 200, 50, 190, false, true, {894, 6, 206, 10, 2100000000, 49486}},
      // The smallest size at or above the largest is taken as the largest.
      {100, 100, 250, 200, 50, 255, false, false, {1024, 0, 206, 200, 1000000, 23}},
      {100, 100, 5, 5, 0, 0, false, false, {514, 25, 11, 5, 0, 0}},
  };
  for (const auto& c : cases) {
    const StampingPlan p =
        PlanRandomStrokes(c.w, c.h, c.minSize, c.maxSize, c.strokes, c.precision, c.doubled, c.tripled);
    EXPECT_EQ(p.F, c.expected.F);
    EXPECT_EQ(p.T, c.expected.T);
    EXPECT_EQ(p.S0, c.expected.S0);
    EXPECT_EQ(p.minSize, c.expected.minSize);
    EXPECT_EQ(p.B, c.expected.B) << c.w << " " << c.minSize;
    EXPECT_EQ(p.N, c.expected.N) << c.w << " " << c.minSize;
  }
  // The oil pastel: other factor and cap; the budget passes 32 bits on large pictures.
  const StampingPlan oil = PlanPencilStrokes(4000, 3000, 0, 200, 20, 200);
  EXPECT_EQ(oil.F, 940);
  EXPECT_EQ(oil.T, 5);
  EXPECT_EQ(oil.S0, 206);
  EXPECT_EQ(oil.B, 120000000 / 3 * 2);
  EXPECT_EQ(PlanPencilStrokes(40000, 30000, 0, 200, 100, 255).B, 5000000000LL);
  EXPECT_EQ(PlanPencilStrokes(10, 10, 0, 0, 100, 255).F, 1022);
}

// A black source on the white background: every first point passes the test. With no strokes
// in the budget each attempt starts a new level with a new brush.
TEST_F(Painting7Test, DrawOrderWithStripAndCustomBrushes) {
  RandomLogger = LogDraw;
  for (bool custom : {false, true}) {
    host.CustomBrush = custom;
    g_draws.clear();
    TBitmap src = Grey(9, 7, 0), dst(9, 7);
    RenderRandomStrokes(src, dst, 10, 14, 0, 30, 190);
    // The first attempt goes from side 20 to 18, the next ones to 16 and 14; then 14 < 10 + 5.
    std::vector<int> expected = {100};
    for (int level = 0; level < 3; ++level) {
      expected.insert(expected.end(), {9, 7});
      if (!custom) expected.push_back(38);
      expected.push_back(360);
    }
    EXPECT_EQ(g_draws, expected) << custom;
  }
}

TEST_F(Painting7Test, FrameStepWithTheWindowShownReturnsAtOnce) {
  host.FinalizeRunning = true;
  host.ParametersVisible = true;
  TBitmap src = Grey(20, 10, 50), dst = Grey(7, 3, 99);
  const TBitmap before = dst;
  RenderRandomStrokes(src, dst, 10, 200, 50, 0, 190);
  EXPECT_TRUE(dst == before);
  EXPECT_TRUE(src == Grey(20, 10, 50));
}

// On a 3 x 3 picture nothing can be accepted at precision 0 outside the first coat, so what
// comes back is the frame colour darkened along the edges: each pixel but the last row and
// column loses (sum of (|dst - src| + 2 (255 - edge)) div 3) div 3 * intensity div 300, src and
// the edge picture taken after the contrast boost.
TEST_F(Painting7Test, EdgeDarkeningWorkedOutOnThreeByThree) {
  host.Effect = 20;  // not effect 15: no first coat, the frames' fill colour
  host.FrameFill = RGB(150, 120, 100);
  // Greys within 48 levels of every channel of the fill: bare paper there is no hole to fill.
  TBitmap src = FromRows({{115, 125, 135}, {140, 110, 130}, {120, 138, 112}});
  TBitmap contrasted = src;
  LocalContrast(contrasted, 10);
  TBitmap edge(3, 3);
  EdgeHatch(contrasted, edge, 4, 180, 20);
  TBitmap dst(3, 3);
  host.Busy = true;
  RenderRandomStrokes(src, dst, 10, 20, 50, 150, 0);
  EXPECT_FALSE(host.Busy);
  EXPECT_TRUE(src == contrasted);  // changed in place, as callers expect
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      const int fill[3] = {100, 120, 150};  // blue, green, red
      int t = 0;
      for (int c = 0; c < 3; ++c) t += (std::abs(fill[c] - At(contrasted, x, y, c)) + 2 * (255 - At(edge, x, y, c))) / 3;
      t /= 3;
      for (int c = 0; c < 3; ++c) {
        const int expected = (x == 2 || y == 2) ? fill[c] : Clamp(fill[c] - t * 150 / 300);
        EXPECT_EQ(At(dst, x, y, c), expected) << x << "," << y << " channel " << c;
      }
    }
}

// The point search reads the red channel only: on a light orange whose red is the paper's, it
// finds no point, strokes land only where its last redraw falls, and with one attempt per level
// (no stroke budget) most of the paper stays bare. Bare paper under a plain colour takes the
// mean source colour under the last brush: (255, 201, 132) once the contrast step has moved
// the orange, away from the right and bottom edges, where that step reads black beyond the
// picture (the oil pastel then moves its colours by its closing saturation and contrast). Only a
// pixel whose brush holds no ink strictly inside the picture (at a corner), or a near-white that
// the oil pastel's closing contrast lifts to white, may still be white.
TEST_F(Painting7Test, BarePaperUnderAPlainColourTakesItsPaint) {
  for (int effect : {15, 16}) {
    SCOPED_TRACE(effect);
    host.Effect = effect;
    host.Params = {10, 30, 0, 0, 190};
    TBitmap src(60, 40), dst(60, 40);
    src.Fill(RGB(255, 200, 130));
    if (effect == 15)
      RenderRandomStrokes(src, dst, 10, 30, 0, 0, 190);
    else
      RenderPencilStrokes(src, dst);
    int plain = 0, coloured = 0, white = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const std::array<int, 3> p = Get(dst, x, y);
        plain += p == std::array<int, 3>{255, 201, 132};
        coloured += p[2] < 200;
        white += p == std::array<int, 3>{255, 255, 255};
      }
    if (effect == 15) EXPECT_GT(plain, 1000);
    EXPECT_GT(coloured, 2000);
    EXPECT_LT(white, 60);
  }
}

TEST_F(Painting7Test, AStopKeepsTheStrokesSoFarAndBusy) {
  std::mt19937 gen(15);
  TBitmap src = RandomPicture(gen, 60, 40), dst(60, 40);
  host.Busy = true;
  host.AbortRender = true;  // already set before the call
  RenderRandomStrokes(src, dst, 10, 30, 50, 30, 190);
  EXPECT_TRUE(host.Busy);
  EXPECT_TRUE(dst == Grey(60, 40, 255));  // only the background
}

TEST_F(Painting7Test, SameHashTwiceOnASeededRun) {
  std::mt19937 gen(16);
  const TBitmap source = RandomLevels(50, 40, gen, 3);
  TBitmap a = source, b = source, da(50, 40), db(50, 40);
  RenderRandomStrokes(a, da, 5, 20, 50, 30, 190);
  RandSeed = 12345;
  RenderRandomStrokes(b, db, 5, 20, 50, 30, 190);
  EXPECT_EQ(PictureHash(da), PictureHash(db));
  EXPECT_FALSE(da == Grey(50, 40, 255));
}

TEST_F(Painting7Test, OilPastelPullsTheSmallestSizeDownAndPaintsInFull) {
  host.Effect = 16;
  host.Params = {150, 40, 20, 100, 200};  // P0 above P1
  host.Busy = true;
  std::mt19937 gen(16);
  TBitmap src = RandomLevels(40, 30, gen, 3), dst(40, 30);
  RenderPencilStrokes(src, dst);
  EXPECT_EQ(host.Params[0], 40);
  EXPECT_FALSE(host.AbortRender);
  EXPECT_FALSE(host.Busy);
  EXPECT_FALSE(host.Reporting);
  EXPECT_FALSE(dst == Grey(40, 30, 255));

  // A stop clears Busy too and leaves the background.
  host.Busy = true;
  host.AbortRender = true;
  TBitmap again = RandomLevels(40, 30, gen, 3), out(40, 30);
  RenderPencilStrokes(again, out);
  EXPECT_FALSE(host.Busy);
  EXPECT_TRUE(out == Grey(40, 30, 255));
}

TEST_F(Painting7Test, TinyPicturesPaintWithoutReadingOutside) {
  std::mt19937 gen(17);
  for (int side : {1, 2, 3, 5}) {
    for (int effect : {15, 16}) {
      host.Effect = effect;
      host.AbortRender = false;
      TBitmap src = RandomPicture(gen, side, side + 1), dst(1, 1);
      if (effect == 15)
        RenderRandomStrokes(src, dst, 0, 10, 100, 30, 255);
      else
        RenderPencilStrokes(src, dst);
      EXPECT_EQ(dst.Width(), side);
      EXPECT_EQ(dst.Height(), side + 1);
    }
  }
}

// The attempts measure sixteen bytes at a time, the run's last block masked, and squares that
// lie inside the picture in masked row pieces (runs joined over short gaps, one sum per attempt,
// accepted stamps laid block by block): the pictures must be those of the byte-by-byte loops
// over the runs, at odd and even sides, runs shorter and longer than a block, squares over the
// edges and, on the larger pictures, mostly inside.
TEST_F(Painting7Test, BlockLoopsPaintAsTheByteLoops) {
  std::mt19937 gen(18);
  struct Case {
    int effect;
    std::array<int, 5> params;
    int width, height;
    bool levels;  // a few grey levels instead of noise
    bool inkedBrush = false;  // painting 7's custom brush, ink to its edges (the border's rule)
  };
  const Case cases[] = {
      {15, {3, 45, 60, 30, 190}, 83, 70, true},   {16, {3, 45, 60, 30, 190}, 97, 61, false},
      {15, {20, 120, 30, 60, 100}, 83, 70, true}, {16, {20, 120, 30, 60, 100}, 97, 61, false},
      {15, {3, 30, 40, 30, 190}, 240, 180, true}, {16, {0, 30, 40, 100, 200}, 230, 170, true},
      {15, {5, 21, 60, 30, 240}, 150, 120, false}, {15, {4, 26, 50, 30, 220}, 160, 130, true, true},
  };
  for (const Case& c : cases) {
    host.Effect = c.effect;
    host.Params = c.params;
    host.CustomBrush = c.inkedBrush;
    host.Repository().CustomBrush = Grey(40, 40, 120);
    const TBitmap source =
        c.levels ? RandomLevels(c.width, c.height, gen, 4) : RandomPicture(gen, c.width, c.height);
    TBitmap pictures[2];
    for (int plain = 0; plain < 2; ++plain) {
      UsePlainStampingLoops(plain == 1);
      TBitmap src = source;
      host.AbortRender = false;
      RandSeed = 77;  // the oil pastel does not seed the generator itself
      if (c.effect == 15)
        RenderRandomStrokes(src, pictures[plain], host.Params[0], host.Params[1], host.Params[2], host.Params[3],
                            host.Params[4]);
      else
        RenderPencilStrokes(src, pictures[plain]);
    }
    UsePlainStampingLoops(false);
    host.CustomBrush = false;
    EXPECT_FALSE(pictures[0] == Grey(source.Width(), source.Height(), 255)) << c.width;
    EXPECT_TRUE(pictures[0] == pictures[1]) << c.effect << " " << c.width;
  }
}

}  // namespace
