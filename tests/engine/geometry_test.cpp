// Crop, resamplers, rotations and quarter turns: hand-worked tiny pictures, the stated sizes,
// and the fast loops checked against straightforward per-pixel versions of the same formulas.
#include "engine/operations/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/headless_host.h"
#include "engine/progress.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;

class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    RandSeed = 1969;
  }
  void TearDown() override { SetHost(nullptr); }
  HeadlessHost host;
};

// A picture of varied pixels from its own little generator (the global one stays untouched).
TBitmap Noise(int w, int h, PixelFormat format = PixelFormat::pf24bit, std::uint32_t seed = 7) {
  TBitmap b(w, h, format);
  int bpp = b.BytesPerPixel();
  for (int y = 0; y < h; ++y) {
    u8* p = b.ScanLine(y);
    for (int i = 0; i < w * bpp; ++i) {
      seed = seed * 1103515245u + 12345u;
      p[i] = u8(seed >> 24);
    }
  }
  return b;
}

// Grey picture from rows of values.
TBitmap Grey(const std::vector<std::vector<int>>& rows) {
  TBitmap b(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, RGB(rows[y][x], rows[y][x], rows[y][x]));
  return b;
}

std::vector<std::vector<int>> Blues(const TBitmap& b) {
  std::vector<std::vector<int>> out(std::size_t(b.Height()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out[std::size_t(y)].push_back(b.ScanLine(y)[x * b.BytesPerPixel()]);
  return out;
}

const u8* Px(const TBitmap& b, int x, int y) { return b.ScanLine(y) + std::size_t(x) * b.BytesPerPixel(); }

bool SameBytes(const u8* a, const u8* b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// ---- Straightforward versions of the formulas, one pixel at a time ----

// 16.16 bilinear with MulDiv per weight and 32-bit unsigned accumulators.
TBitmap PlainSmoothResize(const TBitmap& src, int dw, int dh) {
  TBitmap dst(dw, dh);
  int sw = src.Width(), sh = src.Height();
  std::uint32_t xStep = std::uint32_t(MulDiv(sw - 1, 65536, dw));
  std::uint32_t yStep = std::uint32_t(MulDiv(sh - 1, 65536, dh));
  for (int y = 0; y < dh; ++y) {
    std::uint32_t yAcc = std::uint32_t(y) * yStep;
    int sy = int(yAcc >> 16), ly = sy == sh - 1 ? sy : sy + 1;
    int fy = int(yAcc & 65535), a = 65536 - fy, b = fy + 1;
    for (int x = 0; x < dw; ++x) {
      std::uint32_t xAcc = std::uint32_t(x) * xStep;
      int sx = int(xAcc >> 16), rx = sx == sw - 1 ? sx : sx + 1;
      int fx = int(xAcc & 65535);
      int wTR = MulDiv(fx, a, 65536), wTL = a - wTR, wBR = MulDiv(fx, b, 65536), wBL = b - wBR;
      for (int ch = 0; ch < 3; ++ch) {
        std::uint32_t v = std::uint32_t(Px(src, sx, sy)[ch] * wTL + Px(src, rx, sy)[ch] * wTR +
                                        Px(src, sx, ly)[ch] * wBL + Px(src, rx, ly)[ch] * wBR);
        dst.ScanLine(y)[x * 3 + ch] = u8(v >> 16);
      }
    }
  }
  return dst;
}

// Into a copy of `dst`, which keeps its alpha bytes when it has them.
TBitmap PlainBilinear15(const TBitmap& src, TBitmap dst) {
  const int dw = dst.Width(), dh = dst.Height(), db = dst.BytesPerPixel();
  int sw = src.Width(), sh = src.Height();
  int xStep = ((sw - 1) << 15) / dw, yStep = ((sh - 1) << 15) / dh;
  for (int y = 0; y < dh; ++y) {
    int yAcc = y * yStep, sy = yAcc >> 15, ly = sh == 1 ? sy : sy + 1;
    int fy = yAcc & 32767, gy = 32768 - fy;
    for (int x = 0; x < dw; ++x) {
      int xAcc = x * xStep, sx = xAcc >> 15, rx = sw == 1 ? sx : sx + 1, fx = xAcc & 32767;
      int wTR = (fx * gy) >> 15, wTL = gy - wTR, wBR = (fx * fy) >> 15, wBL = fy - wBR;
      for (int ch = 0; ch < 3; ++ch)
        dst.ScanLine(y)[x * db + ch] = u8((Px(src, sx, sy)[ch] * wTL + Px(src, rx, sy)[ch] * wTR +
                                           Px(src, sx, ly)[ch] * wBL + Px(src, rx, ly)[ch] * wBR) >> 15);
    }
  }
  return dst;
}
TBitmap PlainBilinear15(const TBitmap& src, int dw, int dh) { return PlainBilinear15(src, TBitmap(dw, dh)); }

// Inverse mapping on doubled coordinates, Round per pixel, into a picture of the given size.
TBitmap PlainRotate(const TBitmap& src, int dstW, int dstH, int angle, PixelFormat format, const u8 outside[4]) {
  TBitmap dst(dstW, dstH, format);
  double t = -angle * 3.14159265358979323846 / 180, s = std::sin(t), c = std::cos(t);
  int W = src.Width(), H = src.Height(), cx = W / 2, cy = H / 2;
  int offX = (dstW - W) / 2, offY = (dstH - H) / 2, db = dst.BytesPerPixel();
  for (int y = dstH - 1; y >= 0; --y)
    for (int x = dstW - 1; x >= 0; --x) {
      int dx = 2 * (x - offX - cx) + 1, dy = 2 * (y - offY - cy) + 1;
      int u = int(Round(dx * c - dy * s)), v = int(Round(dx * s + dy * c));
      int sx = cx + (u - 1) / 2, sy = cy + (v - 1) / 2;
      u8* d = dst.ScanLine(y) + x * db;
      if (sx >= 0 && sx <= W - 1 && sy >= 0 && sy <= H - 1) {
        const u8* p = Px(src, sx, sy);
        for (int k = 0; k < db; ++k) d[k] = k < 3 || src.BytesPerPixel() == 4 ? p[k] : 255;
      } else {
        for (int k = 0; k < db; ++k) d[k] = outside[k];
      }
    }
  return dst;
}

// Fixed-point rotation exactly as stated, every product formed anew per pixel.
TBitmap PlainFixedPoint(const TBitmap& src, double angle) {
  while (angle > 180) angle -= 360;
  while (angle < -180) angle += 360;
  int S = int(Trunc(std::sin(-angle * 3.14159265358979323846 / 180) * 65536));
  int C = int(Trunc(std::cos(-angle * 3.14159265358979323846 / 180) * 65536));
  int W = src.Width(), H = src.Height();
  int dstW = (W * std::abs(C) + H * std::abs(S)) >> 16, dstH = (W * std::abs(S) + H * std::abs(C)) >> 16;
  int i0 = dstW / 2 - ((angle == 0 || angle == -90) && dstW % 2 == 0 ? 1 : 0);
  int j0 = dstH / 2 - ((angle == 0 || angle == 90) && dstH % 2 == 0 ? 1 : 0);
  TBitmap dst(dstW, dstH, PixelFormat::pf32bit);
  for (int k = 0; k < dstH; ++k)
    for (int m = dstW - 1; m >= 0; --m) {
      int i = i0 - (dstW - 1 - m), j = j0 - k;
      int sx = ((i * C - j * S) >> 16) + W / 2, sy = ((i * S + j * C) >> 16) + H / 2;
      if (sx >= 0 && sx < W && sy >= 0 && sy < H)
        for (int b = 0; b < 4; ++b) dst.ScanLine(k)[m * 4 + b] = Px(src, sx, H - 1 - sy)[b];
    }
  return dst;
}

const u8 kWhite[4] = {255, 255, 255, 255};
const u8 kClear[4] = {0, 0, 0, 0};

// new (c, r) = old (r, H - 1 - c) clockwise, old (W - 1 - r, c) otherwise.
TBitmap PlainQuarter(const TBitmap& src, bool clockwise) {
  TBitmap dst(src.Height(), src.Width(), src.Format());
  int W = src.Width(), H = src.Height(), bpp = src.BytesPerPixel();
  for (int r = 0; r < W; ++r)
    for (int c = 0; c < H; ++c) {
      const u8* s = clockwise ? Px(src, r, H - 1 - c) : Px(src, W - 1 - r, c);
      for (int k = 0; k < bpp; ++k) dst.ScanLine(r)[c * bpp + k] = s[k];
    }
  return dst;
}

// ---- Crop ----

TEST_F(Geometry, CropCopiesTheRectangleAndLeavesWhiteOutsideThePicture) {
  TBitmap src = Noise(6, 5);
  struct Case { int x1, y1, x2, y2; };
  for (Case k : {Case{1, 1, 4, 3}, Case{-2, -1, 3, 2}, Case{4, 3, 8, 7}, Case{3, 2, 1, 0}, Case{0, 0, 6, 5}}) {
    TBitmap bmp = src;
    CropBitmap(bmp, k.x1, k.y1, k.x2, k.y2);
    ASSERT_EQ(bmp.Width(), std::abs(k.x1 - k.x2));
    ASSERT_EQ(bmp.Height(), std::abs(k.y1 - k.y2));
    EXPECT_EQ(bmp.Format(), PixelFormat::pf24bit);
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) {
        int sx = k.x1 + x, sy = k.y1 + y;
        bool inside = sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height();
        EXPECT_TRUE(SameBytes(Px(bmp, x, y), inside ? Px(src, sx, sy) : kWhite, 3))
            << k.x1 << "," << k.y1 << " at " << x << "," << y;
      }
  }
}

TEST_F(Geometry, CropOfA32BitPictureGives24Bit) {
  TBitmap bmp = Noise(4, 4, PixelFormat::pf32bit);
  TBitmap src = bmp;
  CropBitmap(bmp, 1, 1, 3, 4);
  ASSERT_EQ(bmp.Format(), PixelFormat::pf24bit);
  EXPECT_TRUE(SameBytes(Px(bmp, 1, 2), Px(src, 2, 3), 3));
}

// ---- SmoothResize ----

TEST_F(Geometry, SmoothResizeWorkedExamples) {
  // Steps 21845 (1 * 65536 / 3) and 32768 or 21845; weights add up to 65537, so the lower row
  // leaks into the top row by 1/65537.
  TBitmap src = Grey({{0, 255}, {100, 200}});
  struct Case { int w, h; std::vector<std::vector<int>> want; };
  for (const Case& k : {Case{3, 3, {{0, 85, 170}, {33, 101, 168}, {66, 117, 167}}},
                        Case{3, 2, {{0, 85, 170}, {50, 109, 168}}},
                        Case{3, 1, {{0, 85, 170}}}}) {
    TBitmap dst(k.w, k.h);
    SmoothResize(src, dst);
    EXPECT_EQ(Blues(dst), Blues(PlainSmoothResize(src, k.w, k.h)));
    EXPECT_EQ(Blues(dst), k.want) << k.w << "x" << k.h;
  }
}

TEST_F(Geometry, SmoothResizeEdgeCases) {
  TBitmap src = Noise(5, 4);
  TBitmap same(5, 4, PixelFormat::pf32bit);
  SmoothResize(src, same);
  EXPECT_EQ(same, src);  // equal sizes copy, and both are 24-bit

  // A one-column source repeats its (vertically resampled) column across every row.
  TBitmap column = Noise(1, 6);
  TBitmap wide(7, 6);
  SmoothResize(column, wide);
  EXPECT_EQ(wide, PlainSmoothResize(column, 7, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 1; x < 7; ++x) EXPECT_TRUE(SameBytes(Px(wide, x, y), Px(wide, 0, y), 3));

  TBitmap white(3, 2);
  for (auto [w, h] : {std::pair{1, 1}, {2, 9}, {17, 3}, {1000, 7}}) {
    TBitmap d(w, h);
    d.Fill(clBlack);
    SmoothResize(white, d);
    EXPECT_EQ(d, TBitmap(w, h)) << w << "x" << h;  // 255 stays 255
  }

  // 2 x 2 to 1000 x 1000: the last column's right-hand neighbour is itself.
  TBitmap two = Noise(2, 2);
  TBitmap big(1000, 1000);
  SmoothResize(two, big);
  EXPECT_TRUE(SameBytes(Px(big, 999, 0), Px(two, 1, 0), 3));

  // One row and empty destinations.
  TBitmap row(4, 1);
  SmoothResize(src, row);
  EXPECT_EQ(row, PlainSmoothResize(src, 4, 1));
  TBitmap empty(0, 3);
  SmoothResize(src, empty);
  EXPECT_EQ(empty.Width(), 0);
  TBitmap none, kept(3, 3);
  kept.Fill(clBlack);
  SmoothResize(none, kept);
  EXPECT_EQ(kept.Pixel(1, 1), clBlack);
}

TEST_F(Geometry, SmoothResizeOfSourcesBeyondThe32BitSteps) {
  // 100000 columns into 2: the step (99999 * 32768) no longer fits a signed 32-bit MulDiv.
  TBitmap src(100000, 1);
  for (int x = 0; x < src.Width(); ++x) src.ScanLine(0)[x * 3] = u8(x % 256);
  TBitmap dst(2, 1);
  SmoothResize(src, dst);
  // x = 1: column 49999 (79) and 50000 (80) half and half, plus the lower weight of 1.
  EXPECT_EQ(dst.ScanLine(0)[3], 79);

  // A very wide destination of a 3-column source: the rounded-up step ends on the last column.
  TBitmap narrow = Noise(3, 1);
  TBitmap huge(200000, 1);
  SmoothResize(narrow, huge);
  EXPECT_TRUE(SameBytes(Px(huge, 199999, 0), Px(narrow, 2, 0), 3));
}

TEST_F(Geometry, SmoothResizeMatchesThePerPixelFormula) {
  for (auto [sw, sh, dw, dh] : {std::array{7, 5, 3, 2}, {5, 7, 13, 11}, {64, 48, 97, 31}, {2, 3, 1, 5}, {130, 67, 129, 68}}) {
    TBitmap src = Noise(sw, sh), dst(dw, dh);
    SmoothResize(src, dst);
    EXPECT_EQ(dst, PlainSmoothResize(src, dw, dh)) << sw << "x" << sh << " -> " << dw << "x" << dh;
  }
}

// ---- ResizeBilinear15 ----

TEST_F(Geometry, Bilinear15WorkedExamplesAndGrey) {
  TBitmap src = Grey({{0, 255}, {100, 200}});
  TBitmap d3(3, 3), d4(4, 4);
  ResizeBilinear15(src, d3);
  ResizeBilinear15(src, d4);
  EXPECT_EQ(Blues(d3), (std::vector<std::vector<int>>{{0, 84, 169}, {33, 101, 168}, {66, 117, 167}}));
  EXPECT_EQ(Blues(d4), (std::vector<std::vector<int>>{
                           {0, 63, 127, 191}, {25, 79, 133, 187}, {50, 94, 138, 183}, {75, 109, 144, 179}}));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const u8* p = Px(d4, x, y);
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);  // blue is treated like red and green
    }
}

TEST_F(Geometry, Bilinear15MatchesThePerPixelFormula) {
  for (auto [sw, sh, dw, dh] : {std::array{7, 5, 3, 2}, {5, 7, 13, 11}, {1, 4, 6, 3}, {4, 1, 3, 6}, {130, 67, 129, 68}}) {
    TBitmap src = Noise(sw, sh), dst(dw, dh);
    ResizeBilinear15(src, dst);
    EXPECT_EQ(dst, PlainBilinear15(src, dw, dh)) << sw << "x" << sh << " -> " << dw << "x" << dh;
  }
}

TEST_F(Geometry, Bilinear15MatchesThePerPixelFormulaOnRandomSizesAndFormats) {
  // Shrinking, growing and near-equal sizes, one-pixel rows and columns, every pair of formats
  // (a 32-bit target keeps its alpha bytes); the last columns, read and written a byte at a
  // time, among them.
  std::uint32_t seed = 99;
  auto pick = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % std::uint32_t(n));
  };
  const PixelFormat formats[2] = {PixelFormat::pf24bit, PixelFormat::pf32bit};
  for (int i = 0; i < 600; ++i) {
    const int sw = 1 + pick(i % 3 == 0 ? 4 : 90), sh = 1 + pick(i % 5 == 0 ? 4 : 90);
    const int dw = i % 4 == 1 ? std::max(1, sw - pick(3)) : 1 + pick(120), dh = 1 + pick(120);
    const TBitmap src = Noise(sw, sh, formats[pick(2)], std::uint32_t(i));
    TBitmap dst = Noise(dw, dh, formats[pick(2)], std::uint32_t(i) + 1000);
    const TBitmap want = PlainBilinear15(src, dst);
    ResizeBilinear15(src, dst);
    ASSERT_EQ(dst, want) << sw << "x" << sh << " -> " << dw << "x" << dh << " formats " << src.BytesPerPixel()
                         << dst.BytesPerPixel();
  }
}

// ---- ResizeNearest32 ----

TEST_F(Geometry, Nearest32PicksFlooredColumnsWithAlpha) {
  TBitmap src = Noise(3, 2, PixelFormat::pf32bit);
  TBitmap dst(7, 1, PixelFormat::pf32bit);
  ResizeNearest32(src, dst);
  const int want[7] = {0, 0, 0, 1, 1, 2, 2};  // Floor(i * 3 / 7)
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(SameBytes(Px(dst, i, 0), Px(src, want[i], 0), 4)) << i;
  TBitmap same(3, 2);
  ResizeNearest32(src, same);
  EXPECT_EQ(same, src);
}

// ---- Reduction by means ----

// 4 x 4 samples a pixel: at a quarter of the size, the whole 4 x 4 block; at half, each pixel of
// the 2 x 2 block twice across and down, so again its mean; rounded down.
TEST_F(Geometry, ReduceByMeansAveragesTheBlocksUnderEachPixel) {
  const TBitmap src = Noise(8, 4, PixelFormat::pf32bit);
  for (int k : {4, 2}) {
    SCOPED_TRACE(k);
    TBitmap dst(8 / k, 4 / k);
    ReduceByMeans(src, dst);
    ASSERT_EQ(dst.Format(), PixelFormat::pf24bit);
    for (int y = 0; y < dst.Height(); ++y)
      for (int x = 0; x < dst.Width(); ++x)
        for (int c = 0; c < 3; ++c) {
          int sum = 0;
          for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) sum += Px(src, k * x + i, k * y + j)[c];
          EXPECT_EQ(Px(dst, x, y)[c], sum / (k * k)) << x << "," << y << "," << c;
        }
  }
}

// ---- Rotations by any angle ----

TEST_F(Geometry, GrownSizes) {
  struct Case { int w, h, angle, gw, gh; };
  for (Case k : {Case{100, 50, 30, 112, 93}, Case{100, 50, -30, 112, 93}, Case{100, 50, 0, 100, 50},
                 Case{100, 50, 90, 50, 100}, Case{101, 51, 90, 51, 101}, Case{200, 200, 45, 282, 282}}) {
    GrownSize g = RotatedBounds(k.w, k.h, k.angle);
    EXPECT_EQ(g.Width, k.gw) << k.w << "x" << k.h << " by " << k.angle;
    EXPECT_EQ(g.Height, k.gh) << k.w << "x" << k.h << " by " << k.angle;
  }
}

TEST_F(Geometry, RotateInto24ZeroAndQuarterAngles) {
  TBitmap src = Noise(100, 50), dst;
  RotateInto24(src, dst, 0);
  EXPECT_EQ(dst, src);

  // Every pixel its own colour, so the quarter turn can be checked as a permutation.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) src.SetPixel(x, y, RGB(x, y, 7));
  RotateInto24(src, dst, 90);
  ASSERT_EQ(dst.Width(), 50);
  ASSERT_EQ(dst.Height(), 100);
  std::vector<int> used(100 * 50, 0);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) {
      TColor c = dst.Pixel(x, y);
      ASSERT_EQ(GetBValue(c), 7) << "white at " << x << "," << y;
      ++used[GetGValue(c) * 100 + GetRValue(c)];
    }
  for (int n : used) EXPECT_EQ(n, 1);
  EXPECT_EQ(dst.Pixel(49, 0), src.Pixel(0, 0));  // upper-left lands in the upper-right corner
  EXPECT_EQ(dst, PlainQuarter(src, true));

  // Odd sides: 101 x 51 becomes 51 x 101 whose right-hand column is white.
  TBitmap odd = Noise(101, 51);
  RotateInto24(odd, dst, 90);
  ASSERT_EQ(dst.Width(), 51);
  ASSERT_EQ(dst.Height(), 101);
  for (int y = 0; y < 101; ++y) EXPECT_EQ(dst.Pixel(50, y), clWhite);
}

TEST_F(Geometry, RotateInto24By30GrowsWithWhiteCorners) {
  TBitmap src(100, 50), dst;
  src.Fill(clBlack);
  RotateInto24(src, dst, 30);
  ASSERT_EQ(dst.Width(), 112);
  ASSERT_EQ(dst.Height(), 93);
  for (auto [x, y] : {std::pair{0, 0}, {111, 0}, {0, 92}, {111, 92}}) EXPECT_EQ(dst.Pixel(x, y), clWhite);
  EXPECT_EQ(dst.Pixel(56, 46), clBlack);
}

TEST_F(Geometry, InverseRotationsMatchThePerPixelFormula) {
  for (auto [w, h] : {std::pair{37, 23}, {24, 40}, {1, 1}, {1, 9}, {130, 67}}) {
    TBitmap s24 = Noise(w, h), s32 = Noise(w, h, PixelFormat::pf32bit);
    for (int angle : {-179, -90, -45, -30, -1, 0, 1, 17, 30, 45, 89, 90, 135, 180, 270, 359}) {
      GrownSize g = RotatedBounds(w, h, angle);
      TBitmap d24, d32, sketch(3, 3);
      RotateInto24(s24, d24, angle);
      EXPECT_EQ(d24, PlainRotate(s24, g.Width, g.Height, angle, PixelFormat::pf24bit, kWhite)) << w << " " << angle;
      RotateInto32(s32, d32, angle);
      ASSERT_EQ(d32.Format(), PixelFormat::pf32bit);
      TBitmap want32 = PlainRotate(s32, g.Width, g.Height, angle, PixelFormat::pf32bit, kClear);
      bool same = d32.Width() == want32.Width() && d32.Height() == want32.Height();
      for (int y = 0; same && y < d32.Height(); ++y)
        same = SameBytes(d32.ScanLine(y), want32.ScanLine(y), d32.Width() * 4);
      EXPECT_TRUE(same) << w << " " << angle;  // alpha included
      RotateForSketch(s24, sketch, angle);
      int sw = angle == 30 ? g.Width : w, sh = angle == 30 ? g.Height : h;
      EXPECT_EQ(sketch, PlainRotate(s24, sw, sh, angle, PixelFormat::pf24bit, kWhite)) << w << " " << angle;
    }
  }
}

TEST_F(Geometry, RotateForSketchKeepsTheSizeExceptFor30) {
  TBitmap src(100, 50), dst(100, 50);
  src.Fill(clBlack);
  RotateForSketch(src, dst, -30);
  ASSERT_EQ(dst.Width(), 100);
  ASSERT_EQ(dst.Height(), 50);
  EXPECT_EQ(dst.Pixel(0, 0), clWhite);
  EXPECT_EQ(dst.Pixel(99, 49), clWhite);
  EXPECT_EQ(dst.Pixel(50, 25), clBlack);
  RotateForSketch(src, dst, 30);
  EXPECT_EQ(dst.Width(), 112);
  EXPECT_EQ(dst.Height(), 93);
}

TEST_F(Geometry, RotateForSketchOutOfMemoryStopsTheRender) {
  // A 1 x 1000000 column turned by 30 degrees would need more than a terabyte.
  TBitmap src(1, 1000000), dst(2, 2);
  host.Busy = true;
  ShowProgress(0, 100, 1, 3);
  RotateForSketch(src, dst, 30);
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0], kNotEnoughMemoryMessage);
  EXPECT_TRUE(host.AbortRender);
  EXPECT_TRUE(host.BatchCancelled);
  EXPECT_FALSE(host.Reporting);
  EXPECT_TRUE(host.ResultVisible);
  EXPECT_EQ(dst.Width(), 2);  // untouched: the failure came while it was sized
}

// Raises the stop flag at its first pump.
class StoppingHost : public HeadlessHost {
 public:
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    AbortRender = true;
  }
};

TEST(GeometryStop, RotateInto24StopsAtItsCheckpointLeavingUnvisitedRows) {
  StoppingHost host;
  SetHost(&host);
  TBitmap src = Noise(10, 60), dst(10, 60);
  dst.Fill(clBlack);
  RotateInto24(src, dst, 0);  // rows 59..51 are written, the pump at row 50 stops it
  for (int y = 0; y < 60; ++y)
    EXPECT_EQ(dst.Pixel(3, y), y > 50 ? src.Pixel(3, y) : clBlack) << y;
  SetHost(nullptr);
}

// ---- Parallelogram rotation and the start-up check ----

TEST_F(Geometry, RotatePlgQuarterTurnAndBackground) {
  TBitmap src = Noise(4, 2), bmp = src;
  RotatePlg(bmp, 90.0f, true, clBlack);
  EXPECT_EQ(bmp, PlainQuarter(src, true));  // clockwise, like the other rotations

  TBitmap keep(40, 20);
  keep.Fill(clWhite);
  RotatePlg(keep, 30.0f, false, clBlack);
  ASSERT_EQ(keep.Width(), 40);
  ASSERT_EQ(keep.Height(), 20);
  EXPECT_EQ(keep.Pixel(0, 0), clBlack);
  EXPECT_EQ(keep.Pixel(39, 19), clBlack);
  EXPECT_EQ(keep.Pixel(20, 10), clWhite);

  TBitmap brush(30, 10, PixelFormat::pf32bit);
  RotatePlg(brush, 30.0f, true, clBlack);
  ASSERT_EQ(brush.Format(), PixelFormat::pf32bit);
  EXPECT_EQ(brush.Width(), 31);  // Round(30 cos 30 + 10 sin 30) = Round(30.98)
  EXPECT_EQ(brush.Height(), 24);
  EXPECT_TRUE(SameBytes(Px(brush, 0, 0), kClear, 4));  // transparent outside the brush
  EXPECT_TRUE(SameBytes(Px(brush, 15, 12), kWhite, 4));
}

TEST_F(Geometry, FixedPointRotationTurnsCounterClockwise) {
  for (auto [w, h] : {std::pair{4, 2}, {5, 3}, {6, 6}}) {
    TBitmap src = Noise(w, h, PixelFormat::pf32bit), dst;
    RotateBitmapFixedPoint(src, dst, 0, clWhite);
    EXPECT_EQ(dst, src) << w << "x" << h;
    RotateBitmapFixedPoint(src, dst, 90, clWhite);
    EXPECT_EQ(dst, PlainQuarter(src, false)) << w << "x" << h;
  }
  TBitmap a(200, 200, PixelFormat::pf32bit), b;
  RotateBitmapFixedPoint(a, b, 45.0, clWhite);
  EXPECT_EQ(b.Width(), 282);
  EXPECT_EQ(b.Height(), 282);
  TBitmap src = Noise(37, 23, PixelFormat::pf32bit);
  for (double angle : {45.0, -45.0, 17.5, -90.0, 180.0, 400.0, -300.0}) {
    RotateBitmapFixedPoint(src, b, angle, clWhite);
    EXPECT_EQ(b, PlainFixedPoint(src, angle)) << angle;
  }
}

void NoTransfer(TBitmap&, const TPoint[3], const TBitmap&, const TRect&) {}
void MirroredTransfer(TBitmap& target, const TPoint p[3], const TBitmap& picture, const TRect& source) {
  const TPoint swapped[3] = {p[0], p[2], p[1]};
  PlgBlt(target, swapped, picture, source);
}

TEST_F(Geometry, TestPlgBltAcceptsOurTransferOnly) {
  for (std::uint32_t seed : {0u, 1969u, 123456789u}) {
    RandSeed = seed;
    EXPECT_TRUE(TestPlgBlt()) << seed;
    RandSeed = seed;
    EXPECT_FALSE(TestPlgBlt(NoTransfer)) << seed;
    RandSeed = seed;
    EXPECT_FALSE(TestPlgBlt(MirroredTransfer)) << seed;
  }
}

// ---- Quarter turns ----

TEST_F(Geometry, QuarterTurnsMatchTheFormulaAndUndoEachOther) {
  for (auto [w, h] : {std::pair{7, 5}, {1, 3}, {130, 67}}) {
    for (PixelFormat f : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
      TBitmap src = Noise(w, h, f), into(0, 0, f), bmp = src;
      Rotate90Into(1, src, into);
      EXPECT_EQ(into, PlainQuarter(src, true));
      Rotate90Into(0, src, into);
      EXPECT_EQ(into, PlainQuarter(src, false));
      Rotate90InPlace(bmp, 90);
      ASSERT_EQ(bmp.Width(), h);
      EXPECT_EQ(bmp, PlainQuarter(src, true));
      Rotate90InPlace(bmp, -90);
      EXPECT_EQ(bmp, src) << w << "x" << h;
      if (f == PixelFormat::pf32bit) {  // alpha turns with the colour
        Rotate90InPlace(bmp, 90);
        EXPECT_TRUE(SameBytes(Px(bmp, h - 1, 0), Px(src, 0, 0), 4));
      }
    }
  }
}

}  // namespace

namespace {
// The corners of the first band, which starts at row 0: the corners of the whole transfer.
TPoint g_firstCorners[3];
bool g_haveCorners = false;
void RecordingTransfer(TBitmap& target, const TPoint points[3], const TBitmap& picture, const TRect& source) {
  if (!g_haveCorners) {
    std::copy(points, points + 3, g_firstCorners);
    g_haveCorners = true;
  }
  PlgBlt(target, points, picture, source);
}
}  // namespace

// The rotation transfers in bands of rows so that events can be pumped between them; put
// together, the bands hold exactly what one transfer into the whole picture gives.
TEST_F(Geometry, RotatePlgInBandsEqualsOneWholeTransfer) {
  struct Case {
    int w, h;
    float angle;
    bool grow;
  } cases[] = {{300, 200, 30, true}, {129, 1000, -30, true}, {640, 480, 45, false}, {5, 300, 90, true}, {1, 1, 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.angle);
    const TBitmap src = Noise(c.w, c.h);
    TBitmap banded = src;
    g_haveCorners = false;
    RotatePlg(banded, c.angle, c.grow, RGB(10, 20, 30), RecordingTransfer, true);
    ASSERT_TRUE(g_haveCorners);
    TBitmap whole(banded.Width(), banded.Height());
    whole.Fill(RGB(10, 20, 30));
    PlgBlt(whole, g_firstCorners, src, Rect(0, 0, c.w, c.h));
    EXPECT_TRUE(banded == whole);
  }
}

// The spans of a window of a turn's rows hold every pixel the window reads: with every pixel
// outside them changed, the window comes out the same, for both rotations, at sizes and angles
// where the window is a thin band across the turn and where it is most of it.
TEST_F(Geometry, SpansOfATurnsRowsHoldEveryPixelTheyRead) {
  struct Case {
    int w, h, angle, first, count;
  } cases[] = {{150, 260, 30, 100, 40}, {243, 486, 47, 300, 12},  {486, 243, 91, 0, 1},    {61, 90, 0, 20, 30},
               {90, 61, 180, 2, 60},    {400, 700, 135, 350, 118}, {700, 400, 271, 10, 500}, {33, 47, 359, 0, 60},
               {5, 9, 45, 3, 4},        {320, 250, -73, 40, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.angle << " " << c.first << "+" << c.count);
    const TBitmap src = Noise(c.w, c.h, PixelFormat::pf32bit, std::uint32_t(c.w * 7 + c.angle));
    for (bool plg : {false, true}) {
      SCOPED_TRACE(plg ? "parallelogram" : "inverse mapping");
      const GrownSize g = plg ? PlgTurnedSize(c.w, c.h, float(c.angle)) : RotatedBounds(c.w, c.h, c.angle);
      const int count = std::min(c.count, g.Height - c.first);
      ASSERT_GT(count, 0);
      const std::vector<ColumnSpan> spans = plg ? SourceSpansOfPlgRows(c.w, c.h, float(c.angle), c.first, count)
                                                : SourceSpansOfRotatedRows(c.w, c.h, c.angle, c.first, count);
      ASSERT_EQ(int(spans.size()), c.h);
      TBitmap poisoned = src;
      std::int64_t kept = 0;
      for (int y = 0; y < c.h; ++y) {
        std::uint8_t* p = poisoned.ScanLine(y);
        for (int x = 0; x < c.w; ++x, p += 4) {
          if (x >= spans[std::size_t(y)].First && x <= spans[std::size_t(y)].Last) {
            ++kept;
            continue;
          }
          for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(~p[k]);
        }
      }
      TBitmap rows, fromPoisoned;
      if (plg) {
        RotatePlgRows(src, rows, float(c.angle), clBlack, c.first, count);
        RotatePlgRows(poisoned, fromPoisoned, float(c.angle), clBlack, c.first, count);
      } else {
        RotateRowsInto32(src, rows, c.angle, c.first, count);
        RotateRowsInto32(poisoned, fromPoisoned, c.angle, c.first, count);
      }
      EXPECT_TRUE(rows == fromPoisoned);
      // A thin band reads a small part of a large picture.
      if (count <= c.h / 10 && c.w >= 200) {
        EXPECT_LT(kept, std::int64_t(c.w) * c.h / 2);
      }
    }
  }
}

// A window of a turn's rows, as a brush stamp turns only the rows that land on its target, holds
// those rows of the whole turn, for both rotations, in one band or several.
TEST_F(Geometry, RowsOfATurnAreTheWholeTurnsRows) {
  const TBitmap src = Noise(150, 260, PixelFormat::pf32bit);
  struct Case {
    int angle, first, count;
  } cases[] = {{30, 0, 1}, {30, 100, 40}, {-73, 5, 210}, {90, 149, 1}, {211, 0, 20}};
  auto sameRows = [](const TBitmap& rows, const TBitmap& whole, int first) {
    ASSERT_EQ(rows.Width(), whole.Width());
    for (int y = 0; y < rows.Height(); ++y)
      ASSERT_EQ(std::memcmp(rows.ScanLine(y), whole.ScanLine(first + y), std::size_t(whole.Width()) * 4), 0) << y;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " " << c.first << "+" << c.count);
    TBitmap whole, rows;
    RotateInto32(src, whole, c.angle);
    RotateRowsInto32(src, rows, c.angle, c.first, c.count, true);
    ASSERT_EQ(rows.Height(), c.count);
    sameRows(rows, whole, c.first);

    whole = src;
    RotatePlg(whole, float(c.angle), true, clBlack);
    const GrownSize size = PlgTurnedSize(src.Width(), src.Height(), float(c.angle));
    EXPECT_EQ(size.Width, whole.Width());
    EXPECT_EQ(size.Height, whole.Height());
    RotatePlgRows(src, rows, float(c.angle), clBlack, c.first, c.count, PlgBlt, true);
    ASSERT_EQ(rows.Height(), c.count);
    sameRows(rows, whole, c.first);
  }
}
