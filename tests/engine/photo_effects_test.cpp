// Vivify, vintage photo and merge: hand-worked pixels on tiny pictures, the row-by-row loops
// against the column-by-column description on random pictures, and what each does with Busy,
// the stop flag and the result pane.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <cstdlib>
#include <random>
#include <vector>

#include "engine/effects/photo_effects.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/store/repository.h"

namespace {

struct PhotoEffectsTest : EngineTest {
  std::mt19937 gen{12};
  TBitmap Vivify(TBitmap src) {
    TBitmap dst;
    RenderVivify(src, dst);
    return dst;
  }
  TBitmap Sepia(TBitmap src) {
    TBitmap dst;
    RenderSepia(src, dst);
    return dst;
  }
};

// Vivify's drawing before its saturation, walking columns as the description does.
TBitmap LiteralVivify(const TBitmap& src, int p0, int p1, int p3) {
  const int w = src.Width(), h = src.Height();
  TBitmap dst(w, h);
  for (int x = 0; x < w - 1; ++x)
    for (int y = 0; y < h - 1; ++y) {
      const auto v = Get(src, x, y), right = Get(src, x + 1, y), below = Get(src, x, y + 1);
      int g = 0;
      for (int c = 0; c < 3; ++c) g += std::abs(v[c] - right[c]) + std::abs(v[c] - below[c]);
      g /= 4;
      const int k = (v[0] + v[1] + v[2]) / 3, m = g * (256 - k) / (256 - p1);
      for (int c = 0; c < 3; ++c) {
        const int out = m < p0 ? Clamp(v[c] + p3 - 127) : std::min(255, std::max(0, 255 - m) * v[c] / 255);
        Put(dst, x, y, 2 - c, out);
      }
    }
  for (int y = 0; y < h; ++y)
    for (int c = 0; c < 3; ++c) Put(dst, w - 1, y, c, Clamp(At(src, w - 1, y, c) + p3 - 127));
  for (int x = 0; x < w; ++x)
    for (int c = 0; c < 3; ++c) Put(dst, x, h - 1, c, Clamp(At(src, x, h - 1, c) + p3 - 127));
  return dst;
}

}  // namespace

TEST_F(PhotoEffectsTest, VivifyFlatPictureAndEdgePixel) {
  // A flat picture is a flat area everywhere; with P0 = 0 every pixel is an edge and keeps v.
  const TBitmap flat = Grey(5, 4, 90);
  for (int p0 : {0, 40}) {
    host.Params = {p0, 100, 50, 127, 1};
    EXPECT_EQ(Vivify(flat), flat) << p0;
  }
  host.Params = {40, 100, 50, 200, 0};
  EXPECT_EQ(Vivify(Grey(3, 3, 200)), Grey(3, 3, 255));  // lifted by 73, clamped

  // Pixel (0, 0): g = (200 + 40) div 4 = 60 against its lower neighbour, k = 100;
  // M = 60 * 156 div 256 = 36 >= P0 = 30, so each channel becomes (255 - 36) * v div 255.
  TBitmap edge(2, 2);
  Put(edge, 0, 0, 200, 50, 50);
  Put(edge, 1, 0, 200, 50, 50);
  Put(edge, 0, 1, 0, 90, 50);
  Put(edge, 1, 1, 0, 90, 50);
  host.Params = {30, 0, 50, 127, 0};
  const TBitmap out = Vivify(edge);
  EXPECT_EQ(Get(out, 0, 0), (std::array<int, 3>{171, 42, 42}));
  EXPECT_EQ(Get(out, 1, 0), Get(edge, 1, 0));  // the last column: flat rule, P3 = 127
  EXPECT_EQ(Get(out, 0, 1), Get(edge, 0, 1));  // the last row
}

TEST_F(PhotoEffectsTest, VivifyRowsGiveTheColumnsPicture) {
  for (auto [w, h] : {std::pair{37, 23}, {1, 9}, {9, 1}, {1, 1}}) {
    const TBitmap src = RandomPicture(gen, w, h, PixelFormat::pf24bit, 6);  // few levels: flat areas too
    host.Params = {60, 120, 70, 150, 0};
    TBitmap expected = LiteralVivify(src, 60, 120, 150);
    AdjustSaturationToEnd(expected, 40);
    BoostSaturationAndLightness(expected, expected);
    EXPECT_EQ(Vivify(src), expected) << w << "x" << h;
  }
}

// Vivify runs to its end, its saturation included, whatever the stop flag says; in a main-window
// render it whitens the result pane first and shows the drawing there at the end.
TEST_F(PhotoEffectsTest, VivifyRunsToItsEndAndShowsItsDrawing) {
  const TBitmap src = RandomPicture(gen, 30, 20);
  host.Params = {60, 120, 100, 127, 0};
  const TBitmap expected = Vivify(src);
  host.Result = RandomPicture(gen, 40, 30);
  host.Busy = true;
  host.AbortRender = true;
  const TBitmap out = Vivify(src);
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(host.Busy);
  EXPECT_FALSE(host.Reporting);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool drawn = x < 30 && y < 20;
      ASSERT_EQ(Get(host.Result, x, y), drawn ? Get(out, x, y) : (std::array<int, 3>{255, 255, 255}));
    }
}

TEST_F(PhotoEffectsTest, SepiaSofteningPassInPlace) {
  // P1 = 9: one pass, centre weight 246. P0 = 0, P3 = 255, P4 = 127 give the softened picture
  // itself (the paper reaches the result only through the sepia tones and the grey mix).
  host.ParametersVisible = true;  // no vignette
  host.Params = {0, 9, 100, 255, 127};
  const TBitmap src = FromRows({{0, 255, 0, 255}, {255, 0, 255, 0}, {0, 255, 255, 0}});
  // Interior (1, 1): (255 + 0 + 255 + 255 + 255 + 0 + 255 + 255) + 246 * 0 div 254 = 5; (2, 1)
  // sees that 5 on its left: 251 (from the unsoftened picture it would be 250). Then the top and
  // bottom rows, the left and the right column; the corners stay.
  EXPECT_EQ(Sepia(src), FromRows({{0, 251, 3, 255}, {251, 5, 251, 3}, {0, 252, 251, 0}}));
}

TEST_F(PhotoEffectsTest, SepiaPaperLiftAndGreyMix) {
  // P0 = 0, P3 = 0, P4 = 127: the result is grey = (f + g + b) div 3 with each channel lifted by
  // (190 - paper) * P2 div 50 and clamped.
  host.ParametersVisible = true;
  struct Row {
    int paper, p2, level, expected;
  } rows[] = {{190, 100, 20, 20}, {90, 100, 20, 220}, {90, 100, 100, 255}, {240, 50, 30, 0}, {90, 25, 20, 70}};
  for (const Row& r : rows) {
    host.Repository().Image1 = Grey(30, 20, r.paper);
    host.Params = {0, 0, r.p2, 0, 127};
    EXPECT_EQ(Sepia(Grey(6, 5, r.level)), Grey(6, 5, r.expected)) << r.paper << " " << r.p2 << " " << r.level;
  }
}

// The tones, walking columns as the description does, against the engine's rows; the vignette
// comes only in a main-window render (not in the preview, not under the retouch brush).
TEST_F(PhotoEffectsTest, SepiaTonesRowsAndVignetteOnlyInTheMainRender) {
  host.Repository().Image1 = RandomPicture(gen, 17, 13);
  host.Params = {200, 35, 70, 180, 140};
  const TBitmap src = RandomPicture(gen, 40, 30);
  host.ParametersVisible = true;
  const TBitmap preview = Sepia(src);

  TBitmap soft = src;
  host.Params[0] = 0;
  host.Params[3] = 255;
  host.Params[4] = 127;
  soft = Sepia(src);  // the softened source alone
  const TBitmap& paper = host.Repository().Image1;
  TBitmap expected(40, 30);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 30; ++y) {
      const int t = At(paper, x % 16, y % 12, 2), e = (190 - t) * 70 / 50;
      const auto v = Get(soft, x, y);
      const int f = Clamp(v[0] + e), g = Clamp(v[1] + e), b = Clamp(v[2] + e);
      const int s[3] = {std::min(255, (420 * f + 769 * g + 189 * b) / 1000),
                        std::min(255, (349 * f + 686 * g + 168 * b) / 1000),
                        std::min(255, (272 * f + 534 * g + 131 * b) / 1000)};
      for (int c = 0; c < 3; ++c) {
        const int mixed = s[c] * 200 / 255 + v[c] * 55 / 255;
        Put(expected, x, y, 2 - c, Clamp(mixed * 180 / 255 + 140 + (f + g + b) / 3 * 75 / 255 - 127));
      }
    }
  EXPECT_EQ(preview, expected);

  host.Params = {200, 35, 70, 180, 140};
  host.ParametersVisible = false;
  host.RetouchMode = true;
  EXPECT_EQ(Sepia(src), preview);
  host.RetouchMode = false;
  host.Busy = true;
  const TBitmap main = Sepia(src);
  EXPECT_NE(main, preview);
  EXPECT_LT(At(main, 0, 0, 2), At(preview, 0, 0, 2));  // a dark corner
  EXPECT_FALSE(host.Busy);
}

TEST_F(PhotoEffectsTest, SepiaOnThinPictures) {
  host.Params = {255, 127, 50, 220, 140};
  for (auto [w, h] : {std::pair{1, 1}, {1, 6}, {6, 1}, {2, 2}}) {
    const TBitmap out = Sepia(RandomPicture(gen, w, h));
    EXPECT_EQ(out.Width(), w);
    EXPECT_EQ(out.Height(), h);
  }
}

// The rings leave the inscribed ellipse white (255 lowered to 254 by the mask's division) and
// darken outward without gaps, darkest in the corners, which only the larger rings reach.
TEST_F(PhotoEffectsTest, VignetteRingsOnAHundredByFifty) {
  TBitmap p = Grey(100, 50, 255);
  ApplyVignette(p);
  EXPECT_EQ(At(p, 50, 25, 0), 254);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      // Pixel centres against the inscribed ellipse: outside it, no pixel may stay white.
      const double ex = (x + 0.5 - 50) / 50, ey = (y + 0.5 - 25) / 25;
      if (ex * ex + ey * ey > 1.02) {
        ASSERT_LT(At(p, x, y, 0), 254) << x << "," << y;
      }
    }
  // Along the top row and the diagonal to a corner the mask only darkens.
  for (int x = 49; x > 0; --x) ASSERT_LE(At(p, x - 1, 0, 0), At(p, x, 0, 0)) << x;
  for (int k = 24; k > 0; --k) ASSERT_LE(At(p, 2 * (k - 1), k - 1, 0), At(p, 2 * k, k, 0)) << k;
  for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 49}, {99, 49}}) EXPECT_LT(At(p, x, y, 0), 160);
  // A 1 x 1 picture has no rings.
  TBitmap dot = Grey(1, 1, 255);
  ApplyVignette(dot);
  EXPECT_EQ(At(dot, 0, 0, 0), 254);
}

TEST_F(PhotoEffectsTest, MergeFormulas) {
  struct Row {
    int p0, p1, p2, src, res, expected;
  } rows[] = {
      {127, 0, 50, 200, 100, 127 * 100 / 255 + 200 * 128 / 255},  // linear only
      {127, 255, 50, 200, 100, 200 * 100 / 255},                  // product only
      {0, 255, 100, 200, 200, 255},                               // 40000 div 55, clamped
      {255, 128, 0, 90, 180, (90 * 180 / 455) * 128 / 255 + 180 * 127 / 255},
  };
  for (const Row& r : rows) {
    host.Params = {r.p0, r.p1, r.p2, 0, 0};
    TBitmap res = Grey(3, 2, r.res);
    host.Busy = true;
    BlendWithSource(Grey(3, 2, r.src), res);
    EXPECT_EQ(res, Grey(3, 2, r.expected)) << r.p0 << " " << r.p1 << " " << r.p2;
    EXPECT_FALSE(host.Busy);
  }
  // Pictures of different sizes: nothing changes, no progress, Busy as it was.
  TBitmap res = Grey(3, 2, 10);
  host.Busy = true;
  BlendWithSource(Grey(2, 3, 200), res);
  EXPECT_EQ(res, Grey(3, 2, 10));
  EXPECT_TRUE(host.Busy);
  EXPECT_FALSE(host.Reporting);
}
