// The pen and ink sketches: hand-worked pixels on tiny pictures with uniform injected hatch
// tiles, the fast routines against plain literal versions on random pictures, stops, and the
// pictures from 1 x 1 up.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/headless_host.h"
#include "engine/effects/pen_and_ink.h"
#include "engine/store/repository.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {


// The red channel as rows of levels (the pictures here are grey).
std::vector<std::vector<int>> Levels(const TBitmap& b) {
  std::vector<std::vector<int>> rows(b.Height(), std::vector<int>(b.Width()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) rows[y][x] = At(b, x, y, 2);
  return rows;
}

bool IsGrey(const TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (At(b, x, y, 0) != At(b, x, y, 2) || At(b, x, y, 1) != At(b, x, y, 2)) return false;
  return true;
}


// Black and white with about `black` percent black.
TBitmap RandomInk(std::mt19937& gen, int w, int h, int black) {
  TBitmap b(w, h);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, percent(gen) < black ? clBlack : clWhite);
  return b;
}

// Hatch tile levels for the uniform tile sheet: tile k is grey kTile[k].
constexpr int kTile[9] = {0, 30, 60, 90, 120, 150, 180, 210, 240};

// The 300 x 600 tile sheet with tile k (column k mod 3, row k div 3) filled by tile(k).
template <class TileOf>
TBitmap TileSheet(TileOf tile) {
  TBitmap sheet(300, 600);
  for (int k = 0; k < 9; ++k) {
    const TBitmap t = tile(k);
    TCanvas(sheet).Draw(100 * (k % 3), 200 * (k / 3), t);
  }
  return sheet;
}

struct PenAndInkTest : EngineTest {
  std::mt19937 gen{3};
  void SetUp() override {
    EngineTest::SetUp();
    // Factory values of effect 3 with the block contrast off and no darkening offset.
    host.Params = {50, 50, 0, 128, 0};
    host.Repository().Form1ImageList1 = TileSheet([](int k) { return Grey(100, 200, kTile[k]); });
    host.Repository().Image4 = Grey(256, 256, 128);
  }
  TBitmap Ink1(TBitmap src) {
    TBitmap dst;
    RenderPenAndInk1(src, dst);
    return dst;
  }
  TBitmap Retouch(TBitmap src) {
    TBitmap dst;
    RenderPenAndInk1Retouch(src, dst);
    return dst;
  }
  TBitmap Ink2(TBitmap bmp) {
    RenderPenAndInk2(bmp);
    return bmp;
  }
  TBitmap Specks(TBitmap bmp) {
    SmoothInkSpecks(bmp);
    return bmp;
  }
};
using PenAndInk1Test = PenAndInkTest;
using PenAndInk1RetouchTest = PenAndInkTest;
using PenAndInk2Test = PenAndInkTest;
using InkSpecksTest = PenAndInkTest;

// --- Literal versions, written straight from the description of each routine. ---

// Sketch 1 up to its colour pass, without the block contrast.
TBitmap LiteralHatching(const TBitmap& src, const TBitmap& sheet, int p0, int p1, int p3) {
  const int w = src.Width(), h = src.Height();
  TBitmap tiles[9];
  for (int k = 0; k < 9; ++k) {
    tiles[k] = TBitmap(100, 200);
    TCanvas(tiles[k]).CopyRect(Rect(0, 0, 100, 200), sheet,
                               Rect(100 * (k % 3), 200 * (k / 3), 100 * (k % 3) + 100, 200 * (k / 3) + 200));
  }
  auto levelPixel = [&](int level, int x, int y, int c) {
    const int tile[11] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 8, -1};
    return tile[level] < 0 ? 255 : At(tiles[tile[level]], x % 100, y % 200, c);
  };
  TBitmap dst(w, h);
  for (int y = 0; y < h; ++y) {
    const int py = y == 0 ? 0 : y - 1;
    for (int x = 0; x < w; ++x) {
      int e = 0;
      if (x > 0) {
        for (int c = 0; c < 3; ++c)
          e += std::abs(At(src, x, py, c) - At(src, x, y, c)) + std::abs(At(src, x - 1, y, c) - At(src, x, y, c));
        e /= 2;
        if (e < p0) e = 0;
      }
      const int grey = (At(src, x, y, 0) + At(src, x, y, 1) + At(src, x, y, 2)) / 3;
      const int t = Clamp(grey - e * p1 / 128 + p3 - 128);
      const int level = t / 26, f = t - 26 * level;
      for (int c = 0; c < 3; ++c) {
        const int d = levelPixel(level, x, y, c), n = levelPixel(level + 1, x, y, c);
        Put(dst, x, y, c, n * f / 26 + (26 - f) * d / 26);
      }
    }
  }
  return dst;
}

TBitmap LiteralInk2(const TBitmap& in, int p0, int p1, const long long means[3]) {
  const int w = in.Width(), h = in.Height();
  TBitmap blurred = in;
  SoftenBlur(blurred);
  TBitmap padded(w + 18, h + 18);
  // Margins of edge copies in their own order: padded pixel (px, py) is picture pixel (px, py)
  // in the left and top margins, (px - 18, py - 18) in the right and bottom ones and
  // (px - 9, py - 9) inside; a margin wider than the picture keeps white where no copy reaches.
  auto from = [](int p, int n) { return p < 9 ? p : (p < n + 9 ? p - 9 : p - 18); };
  for (int py = 0; py < h + 18; ++py)
    for (int px = 0; px < w + 18; ++px) {
      const int x = from(px, w), y = from(py, h);
      if (x >= 0 && x < w && y >= 0 && y < h)
        for (int c = 0; c < 3; ++c) Put(padded, px, py, c, At(in, x, y, c));
    }
  SoftenBlur(padded);
  TBitmap out = in;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      long long t = 0, centre = 0;
      for (int c = 0; c < 3; ++c) {
        long long s = 0;
        for (int dy = -4; dy <= 4; ++dy)
          for (int dx = -4; dx <= 4; ++dx) s += At(padded, x + 9 + dx, y + 9 + dy, c);
        const int v = At(padded, x + 9, y + 9, c);
        const long long mean = c == 0 ? means[2] : (c == 1 ? means[1] : means[0]);
        t += (mean + (s - v) / 20 + 192 - p1) / 6;
        centre += v;
      }
      const int level = centre > t ? 255 : 0;
      for (int c = 0; c < 3; ++c) Put(out, x, y, c, level);
    }
  for (int y = 2; y <= h - 3; ++y)
    for (int x = 2; x <= w - 3; ++x) {
      long long sum = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const int weight = dx == 0 && dy == 0 ? 30 : (dx == 0 && dy == 2 ? -5 : -1);
          for (int c = 0; c < 3; ++c) sum += weight * At(blurred, x + dx, y + dy, c);
        }
      if (sum < 5 * p0 - 75)
        for (int c = 0; c < 3; ++c) Put(out, x, y, c, 0);
    }
  return out;
}

// Returns the number of passes made.
int LiteralSpecks(TBitmap& bmp, int p2) {
  if (p2 == 0) return 0;
  const int w = bmp.Width(), h = bmp.Height();
  const int low = 175 * p2, high = 175 * (255 - p2);
  int passes = 0;
  for (int j = 0; j < 11; ++j) {
    ++passes;
    TBitmap frame(w + 6, h + 6);
    TCanvas(frame).Draw(3, 3, bmp);
    int flips = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int s = 0;
        for (int dy = -3; dy <= 3; ++dy)
          for (int dx = -3; dx <= 3; ++dx)
            s += (7 - std::abs(dx) - std::abs(dy)) * At(frame, x + 3 + dx, y + 3 + dy, 2);
        const int r = At(bmp, x, y, 2);
        if (s <= low && r == 255) {
          Put(bmp, x, y, 2, 0);
          ++flips;
        } else if (s >= high && r == 0) {
          Put(bmp, x, y, 2, 255);
          ++flips;
        }
      }
    if (flips <= 19) break;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(bmp, x, y, 0, At(bmp, x, y, 2)), Put(bmp, x, y, 1, At(bmp, x, y, 2));
  return passes;
}

}  // namespace

// --- Pen and ink sketch 1 ---

TEST_F(PenAndInk1Test, ToneChoosesTheLevelAndBlendsTowardTheNext) {
  // Tiles are grey 0, 30, ..., 240; level L = T div 26 blends tile L into the next level by
  // f = T mod 26: N * f div 26 + (26 - f) * D div 26.
  struct Case {
    int grey, p3, expected;
  } cases[] = {
      {0, 128, 0},      // T 0: the plain tile 0
      {40, 128, 45},    // L 1, f 14: 60 * 14 div 26 + 12 * 30 div 26 = 32 + 13
      {200, 128, 209},  // L 7, f 18: level 8 is tile 7 again, 145 + 64 (truncated twice)
      {215, 128, 217},  // L 8, f 7: tile 7 toward tile 8, 64 + 153
      {234, 128, 240},  // L 9, f 0: the plain tile 8
      {250, 128, 248},  // L 9, f 16: tile 8 toward white, 156 + 92
      {100, 100, 82},   // T 72 (darkened by 28): L 2, f 20, 69 + 13
      {255, 255, 251},  // T clamped to 255: L 9, f 21, 205 + 46
  };
  for (const Case& c : cases) {
    host.Params[3] = c.p3;
    const TBitmap dst = Ink1(Grey(3, 2, c.grey));
    EXPECT_EQ(Levels(dst), std::vector<std::vector<int>>(2, std::vector<int>(3, c.expected)))
        << "grey " << c.grey << ", P3 " << c.p3;
  }
}

TEST_F(PenAndInk1Test, EdgesDarkenTheToneButNeverInColumnZero) {
  // Row 0 compares with itself; column 0 never counts; the step of 100 gives e = 300 div 2.
  const TBitmap src = FromRows({{100, 100, 200}, {200, 100, 200}});
  host.Params[1] = 128;  // darken by e itself
  // T 100 -> 114, T 200 -> 209, T 50 (200 - 150) -> 57, T 0 (100 - 150) -> 0.
  EXPECT_EQ(Levels(Ink1(src)), (std::vector<std::vector<int>>{{114, 114, 57}, {209, 0, 57}}));
  host.Params[0] = 151;  // e = 150 is below the threshold: no edge at all
  EXPECT_EQ(Levels(Ink1(src)), (std::vector<std::vector<int>>{{114, 114, 209}, {209, 114, 209}}));
}

TEST_F(PenAndInk1Test, TilesRepeatEvery100By200Pixels) {
  host.Repository().Form1ImageList1 = TileSheet([](int k) {
    TBitmap t = Grey(100, 200, kTile[k]);
    t.SetPixel(3, 5, RGB(7, 8, 9));
    return t;
  });
  const TBitmap dst = Ink1(Grey(104, 206, 0));  // tone 0: tile 0 everywhere
  for (TPoint p : {TPoint{3, 5}, TPoint{103, 5}, TPoint{3, 205}, TPoint{103, 205}})
    EXPECT_EQ(dst.Pixel(p.X, p.Y), RGB(7, 8, 9)) << p.X << "," << p.Y;
  EXPECT_EQ(dst.Pixel(4, 5), clBlack);
  EXPECT_EQ(dst.Pixel(3, 105), clBlack);
}

TEST_F(PenAndInk1Test, MatchesTheLiteralVersionOnRandomPicturesAndTiles) {
  const TBitmap sheet = RandomPicture(gen, 300, 600);
  host.Repository().Form1ImageList1 = sheet;
  for (auto [p0, p1, p3] : {std::array{50, 50, 110}, std::array{0, 255, 128}, std::array{200, 10, 0}}) {
    host.Params = {p0, p1, 0, p3, 0};
    const TBitmap src = RandomPicture(gen, 131, 213);
    EXPECT_EQ(Ink1(src), LiteralHatching(src, sheet, p0, p1, p3)) << p0 << " " << p1 << " " << p3;
  }
}

TEST_F(PenAndInk1Test, ContrastStepRunsOnTheSourceOnlyWhenP2IsSet) {
  const TBitmap src = RandomPicture(gen, 37, 29);
  TBitmap stretched = src;
  AdaptiveBlockContrast(stretched, 90);
  host.Params[2] = 90;
  const TBitmap withContrast = Ink1(src);
  host.Params[2] = 0;
  EXPECT_EQ(withContrast, Ink1(stretched));
  EXPECT_NE(withContrast, Ink1(src));
}

TEST_F(PenAndInk1Test, ColourPassTintsWithTheSourceHue) {
  // All tiles grey 60. Pure red: grey 85, L 3, f 7 gives 16 + 43 = 59 (lightness 56); the
  // source's saturation 240 becomes 216, so the tint is hue 0 at lightness 56 + 21 = 77. A dark
  // red (20, 0, 0) has lightness 9 < 30: saturation 216 * 9 div 30 = 64, lightness 56 + 6.
  host.Repository().Form1ImageList1 = TileSheet([](int) { return Grey(100, 200, 60); });
  struct Case {
    TColor source;
    int hue, lightness, saturation;
  } cases[] = {{RGB(255, 0, 0), 0, 77, 216}, {RGB(20, 0, 0), 0, 62, 64}};
  for (const Case& c : cases) {
    TBitmap src(1, 1);
    src.SetPixel(0, 0, c.source);
    host.Params[4] = 0;
    EXPECT_EQ(Ink1(src).Pixel(0, 0), RGB(59, 59, 59));
    const TColor tint = ColorHLSToRGB(c.hue, c.lightness, c.saturation);
    host.Params[4] = 255;
    EXPECT_EQ(Ink1(src).Pixel(0, 0), tint);
    host.Params[4] = 100;
    EXPECT_EQ(Ink1(src).Pixel(0, 0), RGB((155 * 59 + 100 * GetRValue(tint)) / 255,
                                         (155 * 59 + 100 * GetGValue(tint)) / 255,
                                         (155 * 59 + 100 * GetBValue(tint)) / 255));
  }
}

TEST_F(PenAndInk1Test, TextureUsesItsOwnStrengthsAndTheWholeTile) {
  // Grey 130 is level 5 with f 0: plain tile 5 (150) everywhere before the texture.
  host.Texture = true;
  host.Repository().Image4 = Grey(256, 256, 100);
  for (auto [item, added] : {std::array{0, 28}, std::array{1, 50}, std::array{2, 90}}) {
    host.TextureStrengthItem = item;  // 128 - 10 * 100 div 10, 200 - 15 * 10, 400 - 31 * 10
    const TBitmap dst = Ink1(Grey(3, 3, 130));
    const int v = 150 + added;
    EXPECT_EQ(Levels(dst), (std::vector<std::vector<int>>{{150, 150, 150}, {150, v, v}, {150, v, v}}))
        << "item " << item;
  }
  // A 2 x 1 tile repeats every 2 pixels (not every tile size - 1): columns 1, 3 get the
  // second tile pixel (150 + 200 - 300 -> 50), column 2 the first (150 + 200 -> 255).
  TBitmap tile(2, 1);
  tile.SetPixel(0, 0, clBlack);
  tile.SetPixel(1, 0, RGB(200, 200, 200));
  host.Repository().Image4 = tile;
  host.TextureStrengthItem = 1;
  EXPECT_EQ(Levels(Ink1(Grey(4, 2, 130))),
            (std::vector<std::vector<int>>{{150, 150, 150, 150}, {150, 50, 255, 50}}));
}

TEST_F(PenAndInk1Test, SoftensBeforeTheTexture) {
  const TBitmap src = RandomPicture(gen, 23, 17);
  TBitmap expected = Ink1(src);
  SoftenBlur(expected);
  host.Soften = true;
  EXPECT_EQ(Ink1(src), expected);
}

TEST_F(PenAndInk1Test, StopLeavesTheRemainingRowsWhiteAndSkipsTheFinishing) {
  host.Texture = true;
  host.TextureStrengthItem = 2;
  host.Repository().Image4 = Grey(256, 256, 0);  // would lighten every pixel but row 0 / col 0
  host.StopAtPump = 2;                            // seen at the poll of row 1
  const TBitmap dst = Ink1(Grey(4, 3, 0));
  EXPECT_EQ(Levels(dst), (std::vector<std::vector<int>>{{0, 0, 0, 0}, {255, 255, 255, 255},
                                                        {255, 255, 255, 255}}));
  // A stop before the first row: the whole picture stays white.
  host.AbortRender = true;
  host.StopAtPump = -1;
  host.Params[2] = 90;
  EXPECT_EQ(Ink1(Grey(4, 3, 0)), Grey(4, 3, 255));
}

// The live preview draws a short crop into its own picture: neither the block contrast nor the
// hatching, colour pass and finishing process events there, however tall the crop.
TEST_F(PenAndInk1Test, ProcessesNoEventsInPreviewMode) {
  host.Params = {50, 50, 20, 128, 100};
  host.Texture = true;
  const TBitmap src = RandomPicture(gen, 10, 300);
  for (bool preview : {true, false}) {
    host.ParametersVisible = preview;
    host.Pumps = 0;
    Ink1(src);
    if (preview)
      EXPECT_EQ(host.Pumps, 0);
    else
      EXPECT_GE(host.Pumps, 300 + 29 + 28);  // a row each, and each tile row of the contrast
  }
}

// --- The retouch variant ---

TEST_F(PenAndInk1RetouchTest, LevelsOf25CopyTheTilesAndLeaveTheLightestWhite) {
  // Grey 100 is 115 after brightness +10; saturation and the box blur keep a grey flat.
  struct Case {
    int p3, expected;
  } cases[] = {
      {127, 120},  // L 115 div 25 = 4: tile 4, unblended
      {137, 150},  // L 5
      {212, 240},  // L 8: tile 8
      {237, 255},  // L 225 div 25 = 9: white paper
      {255, 255},  // L 9 (243 div 25)
  };
  for (const Case& c : cases) {
    host.Params[3] = c.p3;
    const int v = c.expected;
    EXPECT_EQ(Levels(Retouch(Grey(3, 3, 100))),
              (std::vector<std::vector<int>>{{255, 255, 255}, {255, v, v}, {255, v, v}}))
        << "P3 " << c.p3;
  }
}

TEST_F(PenAndInk1RetouchTest, EdgesAboveTheThresholdBecomeGreyInk) {
  // Two rows: no box blur. 100 -> 115 and 120 -> 133 after brightness; the pixel at (2, 1)
  // has Dv = Dh = 3 * 18 = 54. Ink = clamp(L - 108 - P1 + 255) with L = 133 div 25 = 5.
  const TBitmap src = FromRows({{100, 100, 100}, {100, 100, 120}});
  host.Params = {50, 50, 0, 127, 0};
  EXPECT_EQ(Levels(Retouch(src)), (std::vector<std::vector<int>>{{255, 255, 255}, {255, 120, 102}}));
  host.Params[0] = 54;  // not above the threshold: hatching with tile 5
  EXPECT_EQ(Levels(Retouch(src)), (std::vector<std::vector<int>>{{255, 255, 255}, {255, 120, 150}}));
}

TEST_F(PenAndInk1RetouchTest, TextureStrengthsAre128_256_512) {
  host.Texture = true;
  host.Repository().Image4 = Grey(256, 256, 100);
  host.Params[3] = 127;
  for (auto [item, v] : {std::array{0, 148}, std::array{1, 176}, std::array{2, 232}}) {
    host.TextureStrengthItem = item;  // 128 - 100, 256 - 200, 512 - 400 added to tile 4 (120)
    EXPECT_EQ(Retouch(Grey(2, 2, 100)).Pixel(1, 1), RGB(v, v, v)) << item;
  }
  host.Repository().Image4 = Grey(256, 256, 200);
  host.TextureStrengthItem = 2;  // 120 + 512 - 40 * 200 div 10 = -168 -> 0
  EXPECT_EQ(Retouch(Grey(2, 2, 100)).Pixel(1, 1), clBlack);
}

TEST_F(PenAndInkTest, BothSketch1RoutinesSeed1969AndDrawNothing) {
  static std::vector<int> draws;
  draws.clear();
  RandomLogger = [](int range) { draws.push_back(range); };
  const TBitmap src = RandomPicture(gen, 9, 7);
  for (int variant = 0; variant < 2; ++variant) {
    RandSeed = 5;
    const TBitmap out = variant == 0 ? Ink1(src) : Retouch(src);
    EXPECT_EQ(RandSeed, 1969u) << variant;
  }
  EXPECT_TRUE(draws.empty());
}

// --- Pen and ink sketch 2 ---

TEST_F(PenAndInk2Test, ThresholdComparesWithTheHostsMeanColour) {
  // Inside a flat picture (away from the white right and bottom margins) the 9 x 9 sum is 81 g:
  // t = sum over channels of (mean + 80 g div 20 + 192 - P1) div 6, white when 3 g > t.
  struct Case {
    long long red, green, blue;
    int grey, p1, expected;
  } cases[] = {
      {116, 149, 69, 71, 160, 0},    // t = 72 + 77 + 64 = 213, not below 213
      {116, 149, 69, 72, 160, 255},  // t = 72 + 78 + 64 = 214 < 216
      {116, 149, 69, 40, 160, 0},
      {0, 0, 0, 40, 160, 255},       // t = 3 * (160 + 32) div 6 = 96 < 120
      {0, 0, 0, 40, 255, 255},       // offset -63: 3 * ((160 - 63) div 6) = 48
      {0, 0, 0, 10, 255, 255},       // 3 * ((40 - 63) div 6) = -9, truncated toward zero
      {0, 0, 0, 0, 255, 255},        // 3 * (-63 div 6) = -30 < 0
      {0, 0, 0, 0, 192, 0},          // t = 0, not below 0
  };
  host.Params = {0, 0, 0, 0, 0};  // P0 0: contour limit -75, none on a flat picture
  for (const Case& c : cases) {
    host.MeanRed = c.red, host.MeanGreen = c.green, host.MeanBlue = c.blue;
    host.Params[1] = c.p1;
    const TBitmap out = Ink2(Grey(14, 12, c.grey));
    for (int y = 0; y <= 6; ++y)
      for (int x = 0; x <= 8; ++x)
        ASSERT_EQ(out.Pixel(x, y), RGB(c.expected, c.expected, c.expected))
            << "grey " << c.grey << " P1 " << c.p1 << " at " << x << "," << y;
  }
}

// The margins repeat the edge regions on all four sides, so a flat picture is one level up to
// its edges: no black stripe along the right and bottom.
TEST_F(PenAndInk2Test, FlatPictureStaysFlatUpToEveryEdge) {
  host.Params = {0, 160, 0, 0, 0};
  EXPECT_EQ(Ink2(Grey(14, 12, 100)), Grey(14, 12, 255));
  EXPECT_EQ(Ink2(Grey(23, 31, 20)), Grey(23, 31, 0));
}

TEST_F(PenAndInk2Test, ContourLimitIsFiveTimesP0Minus75) {
  // The threshold alone makes everything white (a very low mean). On a flat 5 x 5 picture the
  // kernel gives (30 - 23 - 5) * 300 = 600 at (2, 2), the only pixel it reaches.
  host.MeanRed = host.MeanGreen = host.MeanBlue = -100000;
  TBitmap expected = Grey(5, 5, 255);
  host.Params[0] = 135;  // limit 600: not below
  EXPECT_EQ(Ink2(Grey(5, 5, 100)), expected);
  host.Params[0] = 136;  // limit 605
  expected.SetPixel(2, 2, clBlack);
  EXPECT_EQ(Ink2(Grey(5, 5, 100)), expected);
  // Four rows or columns: no contours at all.
  EXPECT_EQ(Ink2(Grey(5, 4, 100)), Grey(5, 4, 255));
  EXPECT_EQ(Ink2(Grey(4, 5, 100)), Grey(4, 5, 255));
}

TEST_F(PenAndInk2Test, MatchesTheLiteralVersionOnRandomPictures) {
  const long long means[3] = {116, 149, 69};
  for (auto [w, h, p0, p1] : {std::array{31, 23, 40, 160}, std::array{7, 19, 0, 255},
                              std::array{12, 3, 255, 100}, std::array{40, 40, 60, 192}}) {
    host.Params = {p0, p1, 40, 0, 0};
    TBitmap src = RandomPicture(gen, w, h);
    BoxBlur3x3(src);  // some flat areas, so that both sides of the threshold occur
    const TBitmap out = Ink2(src);
    EXPECT_EQ(out, LiteralInk2(src, p0, p1, means)) << w << "x" << h;
  }
}

TEST_F(PenAndInk2Test, StopDuringTheThresholdLeavesTheRestUntouchedAndNoContours) {
  // Messages are processed only while Busy, when the padded row index y + 5 is a multiple of 50.
  host.Busy = true;
  host.StopAtPump = 1;
  host.Params = {255, 160, 40, 0, 0};  // P0 255: contours everywhere unless stopped
  const TBitmap src = Grey(6, 60, 100);
  const long long means[3] = {116, 149, 69};
  const TBitmap thresholded = LiteralInk2(src, 0, 160, means);  // P0 0: no contours
  const TBitmap out = Ink2(src);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(out.Pixel(x, y), y <= 45 ? thresholded.Pixel(x, y) : RGB(100, 100, 100)) << x << "," << y;
}

// --- Speck cleaning ---

TEST_F(InkSpecksTest, SingleSpecksVanishInOnePass) {
  host.Params[2] = 40;  // low 7000, high 37625
  // A black speck in white: 168 * 255 = 42840 >= high. One flip: one pass.
  TBitmap speck = Grey(9, 9, 255);
  speck.SetPixel(4, 4, clBlack);
  EXPECT_EQ(Specks(speck), Grey(9, 9, 255));
  // A white speck in black: 7 * 255 <= low. The black border stays: its white-margin weight is
  // at most 111 of 175 (28305 < high).
  TBitmap dot = Grey(15, 15, 0);
  dot.SetPixel(7, 7, clWhite);
  EXPECT_EQ(Specks(dot), Grey(15, 15, 0));
}

TEST_F(InkSpecksTest, P2ZeroOnlyEndsTheProgressDisplay) {
  host.Busy = true;
  host.Reporting = true;
  host.Params[2] = 0;
  const TBitmap ink = RandomInk(gen, 20, 20, 50);
  EXPECT_EQ(Specks(ink), ink);
  EXPECT_FALSE(host.Reporting);
}

TEST_F(InkSpecksTest, MatchesTheLiteralVersionOnRandomInk) {
  // Includes pictures narrower and lower than the 7 x 7 neighbourhood, and the limits crossing
  // each other (P2 above 127).
  for (auto [w, h, black, p2] : {std::array{1, 1, 100, 40}, std::array{2, 9, 50, 60},
                                 std::array{33, 21, 30, 40}, std::array{50, 47, 50, 90},
                                 std::array{17, 5, 60, 200}, std::array{64, 64, 45, 55}}) {
    host.Params[2] = p2;
    const TBitmap ink = RandomInk(gen, w, h, black);
    TBitmap expected = ink;
    LiteralSpecks(expected, p2);
    EXPECT_EQ(Specks(ink), expected) << w << "x" << h << " P2 " << p2;
  }
}

TEST_F(InkSpecksTest, StopKeepsTheFlipsSoFarInAllThreeChannels) {
  // P2 100: high 27125. In a black picture only the corners reach it in the first row (28305);
  // the stop is seen after that row.
  host.Busy = true;
  host.Reporting = true;
  host.StopAtPump = 1;
  host.Params[2] = 100;
  const TBitmap out = Specks(Grey(15, 15, 0));
  TBitmap expected = Grey(15, 15, 0);
  expected.SetPixel(0, 0, clWhite);
  expected.SetPixel(14, 0, clWhite);
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(host.Reporting);
}

TEST_F(PenAndInk2Test, SameInputGivesTheSameDrawing) {
  host.Params = {40, 160, 40, 0, 0};
  const TBitmap src = RandomPicture(gen, 61, 45);
  const TBitmap a = Specks(Ink2(src));
  EXPECT_TRUE(IsGrey(a));
  EXPECT_EQ(PictureHash(a), PictureHash(Specks(Ink2(src))));
}

// --- Every routine from 1 x 1 up ---

TEST_F(PenAndInkTest, TinyAndThinPicturesWorkWithEveryOptionOn) {
  host.Params = {10, 200, 90, 128, 120};
  host.Busy = true;
  host.Soften = true;
  host.Texture = true;
  host.TextureStrengthItem = 2;
  for (auto [w, h] : {std::array{1, 1}, std::array{1, 7}, std::array{7, 1}, std::array{2, 2},
                      std::array{3, 30}, std::array{30, 3}, std::array{11, 16}}) {
    const TBitmap src = RandomPicture(gen, w, h);
    EXPECT_EQ(Ink1(src).Width(), w);
    const TBitmap retouched = Retouch(src);
    EXPECT_EQ(retouched.Height(), h);
    const TBitmap ink = Specks(Ink2(src));
    EXPECT_TRUE(IsGrey(ink)) << w << "x" << h;
    EXPECT_FALSE(host.Reporting) << w << "x" << h;
  }
}
