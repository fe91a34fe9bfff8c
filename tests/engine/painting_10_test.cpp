// Painting 10: the draws of a stroke and the previous stroke's size, "X 2" in the final run and
// the preview, a flat source, determinism, stops and tiny pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"
#include "engine/effects/painting_10.h"
#include "engine/headless_host.h"
#include "platform/graphics/random.h"

namespace {

struct Painting10Test : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    host.Effect = 28;
  }
  TBitmap Paint(const TBitmap& source, int P0, int P1, int P2, bool preview = false) {
    TBitmap src = source, dst;
    RenderPainting10(src, dst, P0, P1, P2, 130, 130, preview);
    return dst;
  }
};

// On a flat source every stroke of the first levels is painted, long and wide: the divisor drawn
// for the second stroke is below (wid' + len') div 6 of the first, after "X 2" (three times in
// the final run, twice in the preview) and the clamp of the width below the brush's height.
TEST_F(Painting10Test, SecondStrokeDrawsFromTheFirstStrokesSize) {
  RandomLogger = LogDraw;
  for (bool preview : {false, true}) {
    for (bool doubled : {false, true}) {
      host.Double28 = doubled;
      host.AbortRender = false;
      g_draws.clear();
      Paint(Grey(40, 30, 120), 200, 100, 7, preview);
      host.AbortRender = false;
      // Values of the logged draws, from the seed the routine sets.
      std::vector<int> values;
      LocalRandom replay{69006};
      for (int n : g_draws) values.push_back(replay.Next(n));
      // Stroke 1 at level 1850: x, y (a white canvas takes the first point), r below P2, the
      // divisor below 0 (no stroke before), the angle below 628 (no gradient), length, width.
      ASSERT_GT(g_draws.size(), 12u);
      EXPECT_EQ(std::vector<int>(g_draws.begin(), g_draws.begin() + 7),
                (std::vector<int>{38, 28, 7, 0, 628, 0 + 1850 / 80, 1850 / 65}));
      const int k = doubled ? (preview ? 2 : 3) : 1;
      const int len = std::max(20, std::min(94, (2 + values[5]) * 180 / 100)) * k;
      const int wid = std::min(std::max(20, std::min(95, (1 + values[6]) * 220 / 100)) * k, 94);
      // Stroke 2: the points tried until one is still white, r, then its divisor.
      std::size_t i = 7;
      while (g_draws[i] != 7) i += 2;
      EXPECT_EQ(g_draws[i + 1], (wid + len) / 6) << preview << doubled;
    }
  }
}

// A flat source has no gradient: below level 1700 a stroke is painted only when 0 >= 10 P2 - r,
// never for P2 > 0, so a run that goes on to level 1020 paints what one ending at 1700 does.
TEST_F(Painting10Test, FlatSourceGetsNoSmallStrokes) {
  const TBitmap flat = Grey(30, 24, 90);
  EXPECT_EQ(PictureHash(Paint(flat, 0, 50, 5)), PictureHash(Paint(flat, 255, 50, 5)));
  // P2 0 lets them through.
  EXPECT_NE(PictureHash(Paint(flat, 0, 50, 0)), PictureHash(Paint(flat, 255, 50, 0)));
}

TEST_F(Painting10Test, SameHashTwiceAndTheSourceChangesOnlyItsSaturation) {
  std::mt19937 gen(28);
  const TBitmap source = RandomLevels(50, 40, gen, 4);
  const TBitmap a = Paint(source, 50, 50, 50);
  RandSeed = 1;
  EXPECT_TRUE(Paint(source, 50, 50, 50) == a);
  EXPECT_FALSE(a == Grey(50, 40, 255));
  // The preview draws the same numbers but lays the strokes its own way.
  EXPECT_EQ(Paint(source, 50, 50, 50, true).Width(), 50);
}

TEST_F(Painting10Test, AStopKeepsTheStrokesSoFarUnsharpened) {
  host.AbortRender = true;
  const TBitmap dst = Paint(Grey(30, 20, 60), 50, 50, 50);
  EXPECT_TRUE(dst == Grey(30, 20, 255));
  EXPECT_FALSE(host.Reporting);
}

// A black picture painted with a faint square brush (black, alpha 60): every pixel a stroke
// covers loses an eighth or so of its lightness, so each pixel's grey says how many strokes
// covered it. The three lines along every side, which the strokes centred inside cover from one
// side only, take the paint that strokes beyond the side would lay: they come out as dark as
// the inside.
TEST_F(Painting10Test, SidesTakeAsMuchPaintAsTheInside) {
  TBitmap brush(21, 21, PixelFormat::pf32bit);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      std::uint8_t* p = brush.ScanLine(y) + 4 * x;
      p[0] = p[1] = p[2] = 0;
      p[3] = 60;
    }
  host.Repository().PaintBrush3D = brush;
  for (auto [w, h] : {std::pair{120, 90}, {140, 105}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const TBitmap dst = Paint(Grey(w, h, 0), 50, 50, 50);
    auto mean = [&](int x0, int y0, int x1, int y1) {  // right and bottom excluded
      double sum = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += At(dst, x, y, 0);
      return sum / (double(x1 - x0) * (y1 - y0));
    };
    const double inside = mean(12, 12, w - 12, h - 12);
    EXPECT_LE(mean(0, 0, 3, h), inside + 3) << "left";
    EXPECT_LE(mean(0, 0, w, 3), inside + 3) << "top";
    EXPECT_LE(mean(w - 3, 0, w, h), inside + 3) << "right";
    EXPECT_LE(mean(0, h - 3, w, h), inside + 3) << "bottom";
  }
}

TEST_F(Painting10Test, TinyPicturesGetNoStrokes) {
  for (int w : {1, 2, 3}) {
    for (int h : {1, 2, 3}) {
      const TBitmap dst = Paint(Grey(w, h, 40), 250, 50, 0);
      EXPECT_EQ(dst.Width(), w);
      EXPECT_EQ(dst.Height(), h);
      if (w < 3 || h < 3) {
        EXPECT_TRUE(dst == Grey(w, h, 255));
      }
    }
  }
}

}  // namespace

namespace {

// The strokes are laid sixteen pixels at a time where the processor allows; the pictures must be
// those of the per-pixel loop, at the edges, with off-colour limits and with "X 2".
TEST_F(Painting10Test, WideAndPlainCodeLayTheSameStrokes) {
  std::mt19937 gen(10);
  for (int round = 0; round < 4; ++round) {
    const TBitmap source = round % 2 ? RandomLevels(97, 61, gen, 3) : RandomPicture(gen, 83, 70);
    host.Double28 = round >= 2;
    const int P0 = round == 3 ? 200 : 60, P2 = round == 1 ? 0 : 40;
    UsePlainPainting10(true);
    const TBitmap plain = Paint(source, P0, 50, P2, round == 2);
    UsePlainPainting10(false);
    const TBitmap wide = Paint(source, P0, 50, P2, round == 2);
    EXPECT_TRUE(plain == wide) << round;
  }
}

}  // namespace
