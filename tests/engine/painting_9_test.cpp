// Painting 9: the draws of a blob, dropped blobs, the paper on large blobs only, paper specks
// along the sides, the edge layer, determinism, stops and the smallest pictures.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/effects/painting_9.h"
#include "engine/headless_host.h"
#include "engine/store/paper_textures.h"
#include "platform/graphics/random.h"

namespace {

struct Painting9Test : EngineTest {
  std::vector<std::uint8_t> savedPaper = std::vector<std::uint8_t>(sizeof WatercolourTexture);
  void SetUp() override {
    EngineTest::SetUp();
    std::memcpy(savedPaper.data(), WatercolourTexture, savedPaper.size());
    // A flat paper shifts no blob, whatever another test or the start-up left in the grid.
    Paper(0, 0);
  }
  void TearDown() override {
    std::memcpy(WatercolourTexture, savedPaper.data(), savedPaper.size());
    EngineTest::TearDown();
  }
  // A paper of one grey with the given mean: every grained pixel moves by (mean - grey) x 64 div 255.
  static void Paper(int grey, int mean) {
    std::memset(WatercolourTexture, grey, sizeof WatercolourTexture);
    WatercolourTexture[kPaperGridColumns - 1][kPaperGridRows - 1] = std::uint8_t(mean);
  }
  TBitmap Paint(const TBitmap& src, int p0, int p1, int p2, int p3, int p4) {
    TBitmap dst;
    RenderPainting9(src, dst, p0, p1, p2, p3, p4);
    return dst;
  }
};

// Reads the draws of one accepted blob from `at`: lim, x and y, 150 rays, b and one per box
// pixel. Returns where the next blob's draws start.
std::size_t ExpectBlob(const std::vector<int>& d, std::size_t at, int p2, int w, int h, int boxPixels) {
  EXPECT_EQ(d[at], 6 * (105 - p2));
  EXPECT_EQ(d[at + 1], w - 1);
  EXPECT_EQ(d[at + 2], h - 1);
  for (int i = 0; i < 150; ++i) EXPECT_EQ(d[at + 3 + i], 6) << i;
  const int b = d[at + 153];
  EXPECT_TRUE(b >= 1 && b <= 30) << b;
  for (int i = 0; i < boxPixels; ++i) EXPECT_EQ(d[at + 154 + i], 5) << i;
  return at + 154 + boxPixels;
}

// Paper specks on line k from side 0 (top), 1 (bottom), 2 (left) or 3 (right): near-white
// pixels of the painting (every channel 235 or more) where the photo is dark (grey under 128).
int Specks(const TBitmap& src, const TBitmap& dst, int side, int k) {
  const int w = src.Width(), h = src.Height(), n = side < 2 ? w : h;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const int x = side < 2 ? i : side == 2 ? k : w - 1 - k;
    const int y = side == 0 ? k : side == 1 ? h - 1 - k : i;
    const auto p = Get(src, x, y), q = Get(dst, x, y);
    count += p[0] + p[1] + p[2] < 3 * 128 && q[0] >= 235 && q[1] >= 235 && q[2] >= 235;
  }
  return count;
}

}  // namespace

// P0 = 0: one pass of two blobs on a small picture, no early-pass redraws. The first finds white
// paper under a dark seed and is accepted at its first try; a flat picture lets its rays reach
// every edge, so its box is the whole 12 x 9 picture.
TEST_F(Painting9Test, DrawsOfOneBlob) {
  LogDraws();
  Paint(Grey(12, 9, 90), 0, 255, 90, 0, 0);
  StopLogging();
  ExpectBlob(Draws(), 0, 90, 12, 9, 12 * 9);
}

// A pale seed (R + G + B of 700 or more) is taken only when it differs from the paper under it
// by more than lim, which grey 240 on white never does: every blob tries ten times and is
// dropped, with no ray, b or box draws.
TEST_F(Painting9Test, DroppedBlobsDrawOnlyTheirTries) {
  LogDraws();
  const TBitmap dst = Paint(Grey(12, 9, 240), 0, 170, 80, 0, 0);
  StopLogging();
  ASSERT_EQ(Draws().size(), 2u * 21);
  for (std::size_t i = 0; i < Draws().size(); ++i) {
    const int want[] = {6 * 25, 11, 8};
    EXPECT_EQ(Draws()[i], want[i % 21 == 0 ? 0 : 2 - i % 21 % 2]) << i;
  }
  // The conversion there and back alone leaves white white.
  EXPECT_EQ(dst, Grey(12, 9, 255));
}

// In the early passes (j < 12 P0) a seed that lands on paint is drawn again, up to four times.
// The second blob's positions, replayed from the generator as the first blob left it, against
// the painting as the first blob left it, which covers the flat picture's inside: the four
// redraws land there (the outer lines, painted apart, are not what the seeds look at).
TEST_F(Painting9Test, EarlyPassesRedrawSeedsOnPaint) {
  const TBitmap src = Grey(40, 30, 90);
  host.StopAtPump = 2;  // right after the first blob
  const TBitmap first = Paint(src, 1, 255, 90, 0, 0);
  const std::uint32_t afterFirst = RandSeed;
  host.AbortRender = false;
  host.StopAtPump = 0;
  LogDraws();
  Paint(src, 1, 255, 90, 0, 0);
  StopLogging();
  std::size_t at = ExpectBlob(Draws(), 0, 90, 40, 30, 40 * 30);

  RandSeed = afterFirst;
  ASSERT_EQ(Draws()[at++], 90);
  Random(90);
  int redrawn = 0;
  for (int draw = 0; draw < 5; ++draw) {
    ASSERT_EQ(Draws()[at++], 39);
    ASSERT_EQ(Draws()[at++], 29);
    const int x = Random(39), y = Random(29);
    if (Get(first, x, y)[0] == 255) break;  // white paper: no more redraws
    redrawn += draw < 4;
  }
  EXPECT_EQ(redrawn, 4);
  // What follows is the blob's rays or the next try: never a sixth position of this try.
  EXPECT_TRUE(Draws()[at] == 6 || Draws()[at] == 39);
}

// Blobs whose box spans under 20 (width plus height) get no paper; larger ones do.
TEST_F(Painting9Test, PaperOnlyOnLargeBlobs) {
  std::mt19937 rng(27);
  const TBitmap small = RandomLevels(10, 8, rng, 4);  // every box spans at most 9 + 7
  const TBitmap large = Grey(40, 30, 90);
  auto both = [&](const TBitmap& src) {
    Paper(100, 100);
    const TBitmap plain = Paint(src, 2, 170, 90, 0, 10);
    Paper(0, 255);
    return std::pair{plain, Paint(src, 2, 170, 90, 0, 10)};
  };
  auto [a, b] = both(small);
  EXPECT_EQ(a, b);
  auto [c, d] = both(large);
  EXPECT_NE(c, d);
}

// On the outer lines the blobs leave no more bare paper than inside: on a dark picture of small
// blocks (small blobs, most of them ending short of the edges) neither of the two outer lines of
// a side has more specks than the most of lines 5 to 10.
TEST_F(Painting9Test, OuterLinesAsPaintedAsTheInside) {
  std::mt19937 rng(39);
  std::uniform_int_distribution<int> level(0, 109);
  TBitmap src(96, 72);
  for (int by = 0; by < 72; by += 6)
    for (int bx = 0; bx < 96; bx += 6) {
      const int r = level(rng), g = level(rng), b = level(rng);
      for (int y = by; y < by + 6; ++y)
        for (int x = bx; x < bx + 6; ++x) Put(src, x, y, r, g, b);
    }
  const TBitmap dst = Paint(src, 2, 170, 90, 127, 10);
  for (int side = 0; side < 4; ++side) {
    int inside = 0;
    for (int k = 5; k <= 10; ++k) inside = std::max(inside, Specks(src, dst, side, k));
    EXPECT_LE(Specks(src, dst, side, 0), inside) << "side " << side;
    EXPECT_LE(Specks(src, dst, side, 1), inside) << "side " << side;
  }
}

// Dark foliage with bright sky showing through thin gaps, up to every side. No blob paints the
// dark pixels between close gaps with their own colour; inside, the hatching along the gaps'
// edges is what keeps the paper from showing there, and the outer lines take it as the inside
// does: each of the two outer lines of a side holds at most twice as many specks as the mean
// of lines 5 to 10, plus 2.
TEST_F(Painting9Test, NoPaperSpecksAlongTheSidesOverDarkFoliage) {
  const int w = 120, h = 90;
  std::mt19937 rng(4);
  TBitmap src(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int s = int(rng() % 41);
      Put(src, x, y, 12 + s / 2, 40 + s, 8 + s / 3);
    }
  // The gaps: paths of sky one pixel wide, 8 steps long, running across more often than down.
  for (int gap = 0; gap < w * h / 10; ++gap) {
    int x = int(rng() % w), y = int(rng() % h);
    for (int step = 0; step < 8; ++step) {
      Put(src, x, y, 235, 242, 250);
      const int d = int(rng() % 6) % 4;
      x = std::clamp(x + (d == 0) - (d == 1), 0, w - 1);
      y = std::clamp(y + (d == 2) - (d == 3), 0, h - 1);
    }
  }
  const TBitmap dst = Paint(src, 7, 170, 90, 127, 10);
  for (int side = 0; side < 4; ++side) {
    int inside = 0;  // over the six lines
    for (int k = 5; k <= 10; ++k) inside += Specks(src, dst, side, k);
    for (int k = 0; k < 2; ++k)
      EXPECT_LE(3 * Specks(src, dst, side, k), inside + 6)
          << "side " << side << " line " << k << ": " << Specks(src, dst, side, k) << " specks, "
          << inside << " over lines 5 to 10";
  }
}

// The same picture whatever the generator held before; the effect index becomes 27.
TEST_F(Painting9Test, SameHashTwice) {
  std::mt19937 rng(9);
  const TBitmap src = RandomLevels(60, 45, rng, 5);
  host.Effect = 3;
  RandSeed = 0;
  const TBitmap first = Paint(src, 7, 170, 90, 127, 10);
  EXPECT_EQ(host.Effect, 27);
  RandSeed = 123456789;
  EXPECT_EQ(PictureHash(Paint(src, 7, 170, 90, 127, 10)), PictureHash(first));
  // The blend's draws jumped to per pixel give what drawing them one by one gives.
  LogDraws();
  EXPECT_EQ(Paint(src, 7, 170, 90, 127, 10), first);
}

// The hatched edges only darken, the last row and column too (the edge between the two halves
// reaches the bottom row); P3 = 0 leaves them out.
TEST_F(Painting9Test, EdgeLayer) {
  TBitmap src(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) Put(src, x, y, x < 20 ? 40 : 220, x < 20 ? 60 : 200, 80);
  const TBitmap none = Paint(src, 2, 170, 90, 0, 10), strong = Paint(src, 2, 170, 90, 255, 10);
  int darker = 0, darkerLast = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      for (int c = 0; c < 3; ++c) {
        EXPECT_LE(At(strong, x, y, c), At(none, x, y, c));
        (x == 39 || y == 29 ? darkerLast : darker) += At(strong, x, y, c) < At(none, x, y, c);
      }
  EXPECT_GT(darker, 30);
  EXPECT_GT(darkerLast, 0);
}

// A stop seen after a blob keeps the blobs so far, without lightness or edges. The first pump
// follows the edge layer, the next ones every blob of pass 0.
TEST_F(Painting9Test, StopsAfterABlob) {
  const TBitmap src = Grey(30, 20, 90);
  host.StopAtPump = 2;
  LogDraws();
  const TBitmap stopped = Paint(src, 1, 255, 90, 127, 200);
  StopLogging();
  EXPECT_TRUE(host.AbortRender);
  // One blob's draws and nothing after them.
  EXPECT_EQ(ExpectBlob(Draws(), 0, 90, 30, 20, 30 * 20), Draws().size());
  // Its paint is the flat source grey blended into white (at least 5 % white); the lift of P4
  // 200 (40 more on every channel) did not follow.
  int darkest = 255;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const auto p = Get(stopped, x, y);
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[0] >= 98) << x << "," << y;
      darkest = std::min(darkest, p[0]);
    }
  EXPECT_LT(darkest, 98 + 40);
}

TEST_F(Painting9Test, TinyPicturesFinish) {
  std::mt19937 rng(1);
  for (auto [w, h] : {std::pair{1, 1}, {1, 200}, {200, 1}, {3, 5}, {9, 9}, {11, 11}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const TBitmap dst = Paint(RandomLevels(w, h, rng, 3), 1, 170, 90, 127, 10);
    EXPECT_EQ(dst.Width(), w);
    EXPECT_EQ(dst.Height(), h);
  }
}

TEST_F(Painting9Test, OnePictureAsSourceAndResult) {
  std::mt19937 rng(19);
  const TBitmap src = RandomLevels(30, 20, rng, 4);
  TBitmap same = src;
  RenderPainting9(same, same, 1, 170, 90, 127, 10);
  EXPECT_EQ(same, Paint(src, 1, 170, 90, 127, 10));
}
