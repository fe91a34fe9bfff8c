// Painting 7 and the oil pastel sketch: the run's constants, the order of random draws with
// strip and custom brushes, the frame step's guard, the edge darkening and stops.
#include <gtest/gtest.h>

#include <algorithm>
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

// Pixels that read as white paper (every channel 235 or more, within 8 of each other) where
// the source differs from white by 48 or more: their count and the largest 8-connected patch.
struct Whitish {
  int count = 0, largest = 0;
};
Whitish WhitishPaper(const TBitmap& source, const TBitmap& drawing) {
  const int w = drawing.Width(), h = drawing.Height();
  std::vector<char> mark(std::size_t(w) * h, 0);
  Whitish result;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::array<int, 3> d = Get(drawing, x, y), s = Get(source, x, y);
      const int low = std::min({d[0], d[1], d[2]}), high = std::max({d[0], d[1], d[2]});
      const int far = 255 - std::min({s[0], s[1], s[2]});
      mark[std::size_t(y) * w + x] = low >= 235 && high - low <= 8 && far >= 48;
      result.count += mark[std::size_t(y) * w + x];
    }
  std::vector<int> stack;
  for (int i = 0; i < w * h; ++i) {
    if (mark[std::size_t(i)] != 1) continue;
    int size = 0;
    mark[std::size_t(i)] = 2;
    stack.push_back(i);
    while (!stack.empty()) {
      const int x = stack.back() % w, y = stack.back() / w;
      stack.pop_back();
      ++size;
      for (int v = std::max(y - 1, 0); v <= std::min(y + 1, h - 1); ++v)
        for (int u = std::max(x - 1, 0); u <= std::min(x + 1, w - 1); ++u)
          if (mark[std::size_t(v) * w + u] == 1) {
            mark[std::size_t(v) * w + u] = 2;
            stack.push_back(v * w + u);
          }
    }
    result.largest = std::max(result.largest, size);
  }
  return result;
}

// The point search reads the red channel only: on a light orange whose red is the paper's it
// finds no point, and strokes land only where its last redraw falls. The holes this leaves in
// the paper, and the pale fringes of the strokes around them, are painted over: no patch of
// white paper is left, and hardly a white pixel (the second oil pastel case has the factory
// values). Painting 7 seeds the generator, so its strokes over the holes are the same on every
// run.
TEST_F(Painting7Test, AFlatLightOrangeKeepsNoWhitePaper) {
  const struct {
    int effect;
    std::array<int, 5> params;
    int width, height;
  } cases[] = {
      {15, {10, 200, 1, 30, 190}, 160, 120},
      {16, {0, 60, 2, 100, 200}, 160, 120},
      {16, {0, 200, 20, 100, 200}, 240, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effect << " " << c.width);
    host.Effect = c.effect;
    host.Params = c.params;
    RandSeed = 0;  // the oil pastel does not seed the generator itself
    TBitmap src(c.width, c.height), dst(c.width, c.height);
    src.Fill(RGB(255, 200, 150));
    const TBitmap source = src;
    if (c.effect == 15)
      RenderRandomStrokes(src, dst, c.params[0], c.params[1], c.params[2], c.params[3], c.params[4]);
    else
      RenderPencilStrokes(src, dst);
    const Whitish white = WhitishPaper(source, dst);
    EXPECT_LT(white.count, c.width * c.height / 500);
    EXPECT_LE(white.largest, 20);
    if (c.effect == 15) {
      RandSeed = 12345;
      TBitmap again = source, second(c.width, c.height);
      RenderRandomStrokes(again, second, c.params[0], c.params[1], c.params[2], c.params[3], c.params[4]);
      EXPECT_TRUE(second == dst);
    }
  }
}

// With one attempt per level (no stroke budget) nearly all of the paper stays bare: it is all
// painted, but for a pixel whose brush holds no ink strictly inside the picture (at a corner),
// or a near-white that the oil pastel's closing contrast lifts to white.
TEST_F(Painting7Test, BarePaperUnderAPlainColourIsPainted) {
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
    int coloured = 0, white = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const std::array<int, 3> p = Get(dst, x, y);
        coloured += p[2] < 200;
        white += p == std::array<int, 3>{255, 255, 255};
      }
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
// edges and, on the larger pictures, mostly inside; and the strokes over holes in the paper on a
// flat light orange, at an odd and an even side, laid without the stretched copy.
TEST_F(Painting7Test, BlockLoopsPaintAsTheByteLoops) {
  std::mt19937 gen(18);
  struct Case {
    int effect;
    std::array<int, 5> params;
    int width, height;
    bool levels;  // a few grey levels instead of noise
    bool inkedBrush = false;  // painting 7's custom brush, ink to its edges (the border's rule)
    bool lightOrange = false;  // a flat light orange, whose red is the paper's
  };
  const Case cases[] = {
      {15, {3, 45, 60, 30, 190}, 83, 70, true},   {16, {3, 45, 60, 30, 190}, 97, 61, false},
      {15, {20, 120, 30, 60, 100}, 83, 70, true}, {16, {20, 120, 30, 60, 100}, 97, 61, false},
      {15, {3, 30, 40, 30, 190}, 240, 180, true}, {16, {0, 30, 40, 100, 200}, 230, 170, true},
      {15, {5, 21, 60, 30, 240}, 150, 120, false}, {15, {4, 26, 50, 30, 220}, 160, 130, true, true},
      {15, {10, 200, 1, 30, 190}, 160, 120, false, false, true},
      {16, {0, 60, 2, 100, 200}, 160, 120, false, false, true},
  };
  for (const Case& c : cases) {
    host.Effect = c.effect;
    host.Params = c.params;
    host.CustomBrush = c.inkedBrush;
    host.Repository().CustomBrush = Grey(40, 40, 120);
    TBitmap source =
        c.levels ? RandomLevels(c.width, c.height, gen, 4) : RandomPicture(gen, c.width, c.height);
    if (c.lightOrange) source.Fill(RGB(255, 200, 150));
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
