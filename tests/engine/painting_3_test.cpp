// The 2 x 2 block merge that painting 3 and cartoon 1 share, and painting 3 around it: hand-
// worked blocks, the grid and its edges, the order of the painting's steps, brightness, stops.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <array>
#include <random>
#include <vector>

#include "engine/effects/block_merge.h"
#include "engine/effects/painting_3.h"
#include "engine/headless_host.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/store/repository.h"
#include "platform/graphics/random.h"

namespace {

using RGB3 = std::array<int, 3>;

// One block: a b over e f, as red, green, blue.
TBitmap Block(RGB3 a, RGB3 b, RGB3 e, RGB3 f) {
  TBitmap p(4, 2);  // one block at offset 0; columns 2 and 3 lie outside it
  Put(p, 0, 0, a[0], a[1], a[2]);
  Put(p, 1, 0, b[0], b[1], b[2]);
  Put(p, 0, 1, e[0], e[1], e[2]);
  Put(p, 1, 1, f[0], f[1], f[2]);
  return p;
}

using Painting3Test = EngineTest;

}  // namespace

// The limit is bias + (R + G + B) div 30 of a; red counts double in the distance; the mean
// rounds halves down and larger remainders up.
TEST(BlockMerge, HandWorkedBlocks) {
  const RGB3 far = {0, 250, 0};
  struct Case {
    const char* name;
    RGB3 a, b, e, f;
    int bias;
    RGB3 wantA, wantB, wantE, wantF;
  };
  const Case cases[] = {
      {"red 10 apart merges below 21", {0, 0, 0}, {10, 0, 0}, far, far, 21, {5, 0, 0}, {5, 0, 0}, far, far},
      {"but not at 20", {0, 0, 0}, {10, 0, 0}, far, far, 20, {0, 0, 0}, {10, 0, 0}, far, far},
      {"100 and 101 give 100", {100, 100, 100}, {101, 100, 100}, far, far, 0, {100, 100, 100}, {100, 100, 100}, far,
       far},
      {"three members round 92 / 3 up", {30, 30, 30}, {31, 30, 30}, {31, 30, 30}, far, 100, {31, 30, 30},
       {31, 30, 30}, {31, 30, 30}, far},
      // The cartoon's rule (bias 15): a sums 180, limit 21; only e (distance 18) joins.
      {"only e joins", {60, 60, 60}, {80, 60, 60}, {69, 61, 60}, {60, 100, 60}, 15, {64, 60, 60}, {80, 60, 60},
       {64, 60, 60}, {60, 100, 60}},
      {"nobody joins", {60, 60, 60}, {71, 60, 60}, {60, 82, 60}, {60, 60, 90}, 15, {60, 60, 60}, {71, 60, 60},
       {60, 82, 60}, {60, 60, 90}},
      // bias -25 (P0 = 0) leaves a limit of at most 0: not even equal pixels merge.
      {"limit 0", {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, -25, {255, 255, 255},
       {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap p = Block(c.a, c.b, c.e, c.f);
    MergeBlockRow(p, 0, 0, c.bias);
    EXPECT_EQ(Get(p, 0, 0), c.wantA);
    EXPECT_EQ(Get(p, 1, 0), c.wantB);
    EXPECT_EQ(Get(p, 0, 1), c.wantE);
    EXPECT_EQ(Get(p, 1, 1), c.wantF);
  }
}

// The grid: blocks at offset o, o + 2, ... for W div 2 - 1 columns and H div 2 - 1 rows of
// blocks, so the last row and column (two with an odd size) never merge, nor does anything in
// a picture under 4 rows or columns.
TEST(BlockMerge, GridAndEdges) {
  auto changed = [](int w, int h, int offset) {
    TBitmap p(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Put(p, x, y, 100 + (x + y) % 2 * 2, 100, 100);
    const TBitmap before = p;
    MergeBlockPass(p, offset, 100);
    std::vector<std::vector<int>> rows(h, std::vector<int>(w));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) rows[y][x] = Get(p, x, y) != Get(before, x, y);
    return rows;
  };
  // Each block of 100 and 102 becomes 101 throughout.
  EXPECT_EQ(changed(6, 5, 0), (std::vector<std::vector<int>>{{1, 1, 1, 1, 0, 0},
                                                              {1, 1, 1, 1, 0, 0},
                                                              {0, 0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(changed(6, 6, 1), (std::vector<std::vector<int>>{{0, 0, 0, 0, 0, 0},
                                                              {0, 1, 1, 1, 1, 0},
                                                              {0, 1, 1, 1, 1, 0},
                                                              {0, 1, 1, 1, 1, 0},
                                                              {0, 1, 1, 1, 1, 0},
                                                              {0, 0, 0, 0, 0, 0}}));
  for (auto [w, h] : {std::pair{3, 9}, {9, 3}, {1, 1}, {2, 2}})
    for (const auto& row : changed(w, h, 0))
      for (int v : row) EXPECT_EQ(v, 0) << w << "x" << h;
}

// Soften, saturation +15, local contrast 25, the passes (offset 0 first), brightness, three
// sharpenings and the finishing options, in this order; seed 1969 and no draws.
TEST_F(Painting3Test, StepsInOrder) {
  std::mt19937 rng(6);
  host.Repository().Image4 = RandomPicture(rng, 64, 64);
  host.Soften = true;
  host.Texture = true;
  host.TextureStrengthItem = 1;
  const TBitmap src = RandomLevels(23, 17, rng, 6);
  for (int p2 : {0, 1}) {
    SCOPED_TRACE(p2);
    host.Params = {90, 5, p2, 160, 0};
    TBitmap expected = src;
    SoftenBlur(expected);
    AdjustSaturation(expected, 15);
    LocalContrast(expected, 25);
    for (int p = 0; p <= p2; ++p) MergeBlockPass(expected, p % 2, 90 - 25);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 23; ++x)
        for (int c = 0; c < 3; ++c) Put(expected, x, y, c, Clamp(At(expected, x, y, c) + 160 - 127));
    SoftenBlur(expected);
    for (int i = 0; i < 3; ++i) Sharpen3x3(expected);
    ApplyPaperTexture(expected, host.Repository().Image4, 128);

    TBitmap work = src, dst;
    LogDraws();
    RenderPainting3(work, dst, 2, 2);
    StopLogging();
    EXPECT_EQ(dst, expected);
    EXPECT_EQ(RandSeed, 1969u);
    EXPECT_TRUE(Draws().empty());
  }
}

// Brightness moves every channel by P3 - 127, in row 0 and column 0 as well. The sharpenings
// after it carry a uniform shift through unchanged, so P3 255 is P3 127 plus 128 everywhere, the
// outer lines included (left unshifted they came out as a dark line), and P3 0 clamps to black.
TEST_F(Painting3Test, Brightness) {
  auto paint = [&](int p3) {
    host.Params = {35, 5, 30, p3, 0};
    TBitmap work = Grey(12, 10, 100), dst;
    RenderPainting3(work, dst, 1, 1);
    return dst;
  };
  const TBitmap plain = paint(127), light = paint(255), dark = paint(0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(At(light, x, y, c), At(plain, x, y, c) + 128);
        EXPECT_EQ(At(dark, x, y, c), 0);
      }
}

// Outside the preview a stop before the passes leaves white; a stop at a pass keeps the passes
// before it, without brightness or sharpening. The preview never stops.
TEST_F(Painting3Test, Stops) {
  std::mt19937 rng(3);
  const TBitmap src = RandomLevels(20, 16, rng, 5);
  host.Params = {90, 5, 30, 200, 0};
  host.StopAtPump = 1;  // the first pump: saturation's first row
  TBitmap work = src, dst = RandomPicture(rng, 5, 5);
  RenderPainting3(work, dst, 2, 2);
  EXPECT_EQ(dst, Grey(20, 16, 255));

  // The pumps before the passes: one per row of the saturation, one after it, the local
  // contrast's, one after it. Stopping at the pump of pass 3 keeps passes 0..2.
  host.AbortRender = false;
  host.StopAtPump = 0;
  host.Pumps = 0;
  work = src;
  RenderPainting3(work, dst, 2, 2);
  const int all = host.Pumps;  // ... and 31 passes
  host.AbortRender = false;
  host.Pumps = 0;
  host.StopAtPump = all - 31 + 4;
  work = src;
  RenderPainting3(work, dst, 2, 2);
  TBitmap expected = src;
  SoftenBlur(expected);
  host.AbortRender = false;
  host.StopAtPump = -1;
  AdjustSaturation(expected, 15);
  LocalContrast(expected, 25);
  for (int p = 0; p < 3; ++p) MergeBlockPass(expected, p % 2, 90 - 25);
  EXPECT_EQ(dst, expected);

  host.ParametersVisible = true;
  host.AbortRender = true;  // the preview never looks
  work = src;
  RenderPainting3(work, dst, 1, 1);
  EXPECT_NE(dst, expected);
  EXPECT_NE(dst, Grey(20, 16, 255));
}
