// Paintings 5 and 6 and the region growing they share with cartoon 1: the growing against a
// plain step-by-step transcription of it on many small pictures, the order of random draws,
// near-white pictures, stops and the smallest pictures.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/effects/region_growing.h"
#include "engine/headless_host.h"
#include "engine/operations/colour.h"
#include "engine/store/paper_textures.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;

// The growing as its description reads, one pixel at a time: seeds, rings, mask, flood fill,
// statistics over the square, paint, gap closing, clearing. Slow, and plain to check.
struct Reference {
  int p0 = 200, p1 = 10, shift = 9;
  const std::uint8_t (*grid)[kPaperGridRows] = nullptr;
  int mean = 0, strength = 0;
  bool colourShift = false;

  TBitmap Run(const TBitmap& src) const {
    const int W = src.Width(), H = src.Height();
    TBitmap dst(W, H);
    TBitmap mask(W, H);
    auto at = [](TBitmap& b, int x, int y) { return b.ScanLine(y) + x * 3; };
    auto white = [](const u8* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
    auto cap = [](int v) { return std::clamp(v, 0, 254); };
    std::uint32_t C = 0;
    const std::uint64_t area = std::uint64_t(W) * H;
    for (std::int64_t n = 0; n <= (std::int64_t(W) + H) * 100; ++n) {
      int x = 0, y = 0, tries = 0;
      for (; tries < 151; ++tries) {
        x = Random(W - 1);
        y = Random(H - 1);
        const u8* s = src.ScanLine(y) + x * 3;
        if (white(at(dst, x, y)) && (s[0] < 250 || s[1] < 250 || s[2] < 250)) break;
      }
      if (tries == 151) break;
      if (C / std::max<std::uint64_t>(area / 140, 1) > std::uint64_t(p0 >> 1)) break;
      const u8* s0 = src.ScanLine(y) + x * 3;
      const u8 seed[3] = {s0[0], s0[1], s0[2]};
      const int K = std::max({x, W - x, y, H - y});
      int k = 1;
      for (; k <= K; ++k) {
        const std::int64_t t = std::max(p1 - k, p1 >> 3) + 1 + ((n * (p1 + 1)) >> shift);
        int sum = 0;
        auto side = [&](int sx, int sy, int dx, int dy) {
          int run = 0, longest = 0;
          for (int i = 0; i <= 2 * k; ++i, sx += dx, sy += dy) {
            if (sx < 0 || sy < 0 || sx >= W || sy >= H || !white(at(dst, sx, sy))) continue;
            const u8* s = src.ScanLine(sy) + sx * 3;
            const int d = std::abs(s[0] - seed[0]) + std::abs(s[1] - seed[1]) + std::abs(s[2] - seed[2]);
            if (d < t) {
              std::copy(seed, seed + 3, at(mask, sx, sy));
              longest = std::max(longest, ++run);
            } else {
              run = 0;
            }
          }
          sum += longest;
        };
        if (y - k >= 0) side(x - k, y - k, 1, 0);
        if (y + k <= H - 1) side(x - k, y + k, 1, 0);
        if (x - k >= 0) side(x - k, y - k, 0, 1);
        if (x + k <= W - 1) side(x + k, y - k, 0, 1);
        if (sum < (k < 20 ? 4 : 11)) break;
      }
      if (k < 4) continue;
      std::copy(seed, seed + 3, at(mask, x, y));
      TCanvas canvas(mask);
      canvas.BrushColor = RGB(255, 127, 0);
      canvas.FloodFillSurface(x, y, RGB(seed[2], seed[1], seed[0]));
      auto orange = [&](int px, int py) {
        const u8* m = at(mask, px, py);
        return m[2] == 255 && m[1] == 127 && m[0] == 0;
      };
      std::uint64_t sum[3] = {0, 0, 0}, count = 1;
      int minX = W, maxX = 1, minY = H, maxY = 1;
      for (int px = std::max(0, x - k); px <= std::min(W - 1, x + k); ++px)
        for (int py = std::max(0, y - k); py <= std::min(H - 1, y + k); ++py) {
          if (!orange(px, py)) continue;
          const u8* s = src.ScanLine(py) + px * 3;
          for (int c = 0; c < 3; ++c) sum[c] += s[c];
          ++count;
          if (px < minX) minX = px;
          else if (px > maxX) maxX = px;
          if (py < minY) minY = py;
          else if (py > maxY) maxY = py;
        }
      int colour[3] = {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};  // b, g, r
      if (colourShift) {
        const int j = Random(24) - 8;
        for (int& c : colour) c = std::clamp(c + j, 0, 255);
      }
      auto paint = [&](int px, int py) {
        u8* d = at(dst, px, py);
        int shift = 0;
        if (grid) shift = ((mean - grid[(x + colour[2] + px) % 1023][(y + colour[2] + py) % 767]) * strength) / 255;
        for (int c = 0; c < 3; ++c) d[c] = u8(cap(colour[c] + shift));
      };
      for (int px = minX; px <= std::min(maxX, W - 1); ++px)
        for (int py = minY; py <= std::min(maxY, H - 1); ++py)
          if (orange(px, py)) {
            paint(px, py);
            ++C;
          }
      for (int px = minX + 2; px <= maxX - 2; ++px)
        for (int py = minY + 2; py <= maxY - 2; ++py) {
          if (!white(at(mask, px, py))) continue;
          int near = 0;
          for (int v = -2; v <= 2; ++v)
            for (int u = -2; u <= 2; ++u) near += at(mask, px + u, py + v)[1] == 127;
          if (near >= 8) paint(px, py);
        }
      canvas.BrushColor = clWhite;
      canvas.FillRect(Rect(x - k - 1, y - k - 1, x + k + 1, y + k + 1));
    }
    return dst;
  }
};

using RegionGrowingTest = EngineTest;

// Pictures with few colour levels, so that seeds often share one exact colour: regions that
// stopped early leave their seed colour in the mask, and a later region of that colour may fill
// through it, past the square it clears. Flat patches among the noise let regions grow beyond a
// few rings; a picture mostly of two colours makes long runs; orange pixels seed regions of the
// mask's own colour.
TBitmap Fixture(std::mt19937& rng, int w, int h) {
  TBitmap b = RandomLevels(w, h, rng, 2 + int(rng() % 8));
  switch (rng() % 3) {
    case 1:
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if ((x / 7 + y / 5) % 3 == 0) Put(b, x, y, 40 * (x / 7 % 5), 200, 30);
      break;
    case 2:
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (rng() % 4) Put(b, x, y, 100 + x / 9 % 2 * 30, 100, 100);
      break;
  }
  if (rng() % 4 == 0)
    for (int i = 0; i < w * h / 6; ++i) Put(b, int(rng() % w), int(rng() % h), 255, 127, 0);
  return b;
}

}  // namespace

TEST_F(RegionGrowingTest, GrowsAsDescribedOnManySmallPictures) {
  std::mt19937 rng(16);
  std::vector<std::uint8_t> cells(std::size_t(kPaperGridColumns) * kPaperGridRows);
  for (auto& c : cells) c = std::uint8_t(rng());
  const auto* grid = reinterpret_cast<const std::uint8_t(*)[kPaperGridRows]>(cells.data());
  const int coverage[] = {0, 200, 225, 255};
  for (int i = 0; i < 300; ++i) {
    // Mostly small pictures; a few one pixel wide or high.
    int w = 1 + int(rng() % 120), h = 1 + int(rng() % 120);
    if (i % 25 == 0) (i % 50 ? w : h) = 1;
    const TBitmap src = Fixture(rng, w, h);
    Reference ref;
    ref.p0 = coverage[rng() % 4];
    ref.p1 = int(rng() % 256);
    const bool busy = rng() % 2;
    ref.shift = busy ? 9 : 5;
    RegionGrowingOptions o;
    if (rng() % 2) {
      ref.grid = o.grid = grid;
      ref.mean = o.gridMean = 117;
      ref.strength = o.strength = 140;
      ref.colourShift = o.colourShift = true;
    }
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << w << "x" << h << " P0 " << ref.p0 << " P1 " << ref.p1
                                    << (busy ? " render" : " preview"));
    const std::uint32_t seed = rng();
    RandSeed = seed;
    const TBitmap expected = ref.Run(src);
    const std::uint32_t seedAfter = RandSeed;

    host.Params = {ref.p0, ref.p1, 50, 50, 50};
    host.Busy = busy;
    host.ParametersVisible = !busy;
    RandSeed = seed;
    TBitmap dst = RandomPicture(1, 3, 3);
    ASSERT_TRUE(GrowRegions(src, dst, o));
    ASSERT_EQ(dst, expected);
    ASSERT_EQ(RandSeed, seedAfter);
  }
}

// A near-white picture has no seed: 151 tries, then the unpainted fill of the source with the
// paper is all there is, before the grain. No channel the growing writes exceeds 254.
TEST_F(RegionGrowingTest, NearWhitePictureOnlyTriesAndIsFilledFromTheSource) {
  TBitmap src = Grey(12, 14, 250);
  Put(src, 3, 4, 251, 255, 250);
  host.Params = {200, 10, 50, 127, 0};  // P2 50 and P3 127: no saturation or brightness change
  host.Busy = true;
  LogDraws();
  TBitmap dst;
  RenderRegionGrowing(src, dst, "Impasto");
  ASSERT_EQ(Draws().size(), 2u * 151 + 12 * 14);
  for (int i = 0; i < 151; ++i) {
    EXPECT_EQ(Draws()[2 * i], 11);
    EXPECT_EQ(Draws()[2 * i + 1], 13);
  }
  // "Impasto" has no grain, yet each pixel still draws Random(0).
  EXPECT_TRUE(std::all_of(Draws().begin() + 302, Draws().end(), [](int r) { return r == 0; }));
  // P4 = 0: no paper, so every pixel is the source below white, then the edge darkening (the
  // only edge is at (3, 4), too weak to count).
  TBitmap expected = src;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 12; ++x)
      for (int c = 0; c < 3; ++c) Put(expected, x, y, c, std::min(At(src, x, y, c), 254));
  EXPECT_EQ(dst, expected);
  EXPECT_FALSE(host.Busy);
}

// Every region and every gap closed stays below white until the grain; with P4 = 0 the paper
// has no say.
TEST_F(RegionGrowingTest, PaintedChannelsStayBelowWhiteAndP4ZeroLeavesThePaperOut) {
  std::mt19937 rng(5);
  const TBitmap src = RandomLevels(80, 60, rng, 3);
  host.Params = {255, 255, 60, 160, 0};
  host.Busy = true;
  RegionGrowingOptions o;
  std::vector<std::uint8_t> cells(std::size_t(kPaperGridColumns) * kPaperGridRows, 0);
  o.grid = reinterpret_cast<const std::uint8_t(*)[kPaperGridRows]>(cells.data());
  o.gridMean = 255;
  o.strength = 255;  // the strongest grain darkens nothing: mean 255 over paper 0 lifts
  TBitmap dst;
  RandSeed = 3;
  ASSERT_TRUE(GrowRegions(src, dst, o));
  int painted = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const auto p = Get(dst, x, y);
      if (p == std::array<int, 3>{255, 255, 255}) continue;
      ++painted;
      for (int c : p) ASSERT_LE(c, 254);
    }
  EXPECT_GT(painted, 80 * 60 / 2);

  // Whole paintings with P4 = 0 on two different papers are the same.
  std::vector<std::uint8_t> saved(sizeof WatercolourTexture);
  std::memcpy(saved.data(), WatercolourTexture, saved.size());
  auto paint = [&](int paperLevel) {
    std::memset(WatercolourTexture, paperLevel, sizeof WatercolourTexture);
    WatercolourTexture[kPaperGridColumns - 1][kPaperGridRows - 1] = 128;  // the paper's mean
    host.Busy = true;  // the painting clears it at its end
    RandSeed = 77;
    TBitmap out;
    RenderRegionGrowing(src, out, "Watercolor");
    return out;
  };
  EXPECT_EQ(paint(0), paint(200));
  host.Params[4] = 70;
  EXPECT_NE(paint(0), paint(200));
  std::memcpy(WatercolourTexture, saved.data(), saved.size());
}

// Draws: x then y per seed try and one number per painted region, then one per pixel for the
// grain (for "Impasto" too, of range 0).
TEST_F(RegionGrowingTest, DrawOrder) {
  std::mt19937 rng(8);
  const TBitmap src = Fixture(rng, 30, 20);
  host.Params = {200, 10, 60, 140, 50};
  host.Busy = true;
  for (const char* style : {"Watercolor", "Impasto"}) {
    SCOPED_TRACE(style);
    LogDraws();
    host.Busy = true;
    RandSeed = 11;
    TBitmap dst;
    RenderRegionGrowing(src, dst, style);
    StopLogging();
    ASSERT_GT(Draws().size(), 600u);
    const std::size_t grain = Draws().size() - 600;
    int regions = 0;
    for (std::size_t i = 0; i < grain;) {
      ASSERT_EQ(Draws()[i], 29) << i;
      ASSERT_EQ(Draws()[i + 1], 19) << i;
      i += 2;
      if (i < grain && Draws()[i] == 24) {
        ++regions;
        ++i;
      }
    }
    EXPECT_GT(regions, 3);
    if (std::string(style) == "Impasto") {
      EXPECT_TRUE(std::all_of(Draws().end() - 600, Draws().end(), [](int r) { return r == 0; }));
    }
    // The grain's jumped draws give what drawing one by one gives.
    const TBitmap logged = dst;
    host.Busy = true;
    RandSeed = 11;
    RenderRegionGrowing(src, dst, style);
    EXPECT_EQ(dst, logged);
  }
}

// A stop after the first region's growth leaves white; after the third, the first regions on
// white. The caller keeps Busy either way.
TEST_F(RegionGrowingTest, StopKeepsTheRegionsOnWhiteAndLeavesBusy) {
  // Flat blocks of 15 x 10 pixels in 16 colours: each region fills at most its block.
  TBitmap src(60, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) Put(src, x, y, 40 * (x / 15), 60 * (y / 10), 40);
  host.Params = {255, 10, 60, 140, 50};
  host.Busy = true;
  for (int stopAt : {1, 4}) {
    SCOPED_TRACE(stopAt);
    host.Pumps = 0;
    host.StopAtPump = stopAt;
    host.AbortRender = false;
    RandSeed = 5;
    TBitmap dst;
    RenderRegionGrowing(src, dst, "Watercolor");
    EXPECT_TRUE(host.Busy);
    EXPECT_EQ(host.Pumps, stopAt);
    int white = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) white += Get(dst, x, y) == std::array<int, 3>{255, 255, 255};
    if (stopAt == 1)
      EXPECT_EQ(white, 60 * 40);
    else
      EXPECT_TRUE(white > 0 && white < 60 * 40);
  }
}

// The smallest pictures, under 100 and 140 pixels too, in the main window and the preview.
TEST_F(RegionGrowingTest, TinyPicturesFinish) {
  std::mt19937 rng(2);
  for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {10, 13}, {1, 200}, {200, 1}, {9, 9}, {11, 11}})
    for (bool busy : {true, false}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h);
      host.Params = {255, 255, 60, 140, 50};
      host.Busy = busy;
      host.ParametersVisible = !busy;
      host.AbortRender = false;
      host.StopAtPump = 0;
      TBitmap dst;
      RenderRegionGrowing(RandomLevels(w, h, rng, 3), dst, busy ? "Watercolor" : "Impasto");
      EXPECT_EQ(dst.Width(), w);
      EXPECT_EQ(dst.Height(), h);
      EXPECT_FALSE(host.Busy);
    }
}

// One picture as both source and result paints what a separate result would get.
TEST_F(RegionGrowingTest, OnePictureAsSourceAndResult) {
  std::mt19937 rng(12);
  const TBitmap src = Fixture(rng, 40, 30);
  host.Params = {200, 10, 60, 140, 50};
  TBitmap apart, same = src;
  host.Busy = true;
  RandSeed = 4;
  RenderRegionGrowing(src, apart, "Watercolor");
  host.Busy = true;
  RandSeed = 4;
  RenderRegionGrowing(same, same, "Watercolor");
  EXPECT_EQ(same, apart);
}
