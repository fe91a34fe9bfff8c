#include "engine/effects/cartoon_2.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/colour_cache.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;

// A copy of `picture` after checking that memory allows it.
TBitmap CheckedCopy(const TBitmap& picture) {
  CheckAllocation(picture.Stride() * std::size_t(picture.Height()));
  return picture;
}

// Between two whole-picture steps of a main render: keeps the window alive, never reads the
// stop flag.
void BetweenSteps() {
  if (!PreviewMode()) Pump();
}

void TextureIfTicked(TBitmap& picture) {
  EngineHost& h = Host();
  if (h.TextureOn()) ApplyPaperTexture(picture, h.Repository().Image4, TextureStrength(h.TextureItem()));
}

// Flat areas take the brightness offset, edges a slightly darkened copy of `blurred`. The first
// row and column compare with copies of themselves beyond the picture, so they are shaded like
// the rest.
void Shade(const TBitmap& blurred, TBitmap& dst, int limit, int offset) {
  const int w = dst.Width(), h = dst.Height();
  for (int y = 0; y < h; ++y) {
    PumpAtRowOutsidePreview(y);
    const u8* up = blurred.ScanLine(y > 0 ? y - 1 : 0);
    const u8* row = blurred.ScanLine(y);
    u8* out = dst.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const u8* p = row + 3 * x;
      const u8* left = x > 0 ? p - 3 : p;
      const u8* above = up + 3 * x;
      const int across = std::abs(p[0] - left[0]) + std::abs(p[1] - left[1]) + std::abs(p[2] - left[2]);
      const int down = std::abs(p[0] - above[0]) + std::abs(p[1] - above[1]) + std::abs(p[2] - above[2]);
      u8* q = out + 3 * x;
      if (across < limit && down < limit) {
        for (int c = 0; c < 3; ++c) q[c] = u8(ClampByte(q[c] + offset));
      } else {
        for (int c = 0; c < 3; ++c) q[c] = u8(p[c] * 98 / 100);
      }
    }
  }
}

// out[i] := a[i] + b[i] + c[i] for i < n, sixteen bytes at a time.
void SumOfThreeRows(const u8* a, const u8* b, const u8* c, std::uint16_t* out, int n) {
  typedef u8 Bytes __attribute__((vector_size(16)));
  typedef std::uint16_t Words __attribute__((vector_size(32)));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    Bytes va, vb, vc;
    std::memcpy(&va, a + i, 16);
    std::memcpy(&vb, b + i, 16);
    std::memcpy(&vc, c + i, 16);
    const Words sum = __builtin_convertvector(va, Words) + __builtin_convertvector(vb, Words) +
                      __builtin_convertvector(vc, Words);
    std::memcpy(out + i, &sum, sizeof sum);
  }
  for (; i < n; ++i) out[i] = std::uint16_t(a[i] + b[i] + c[i]);
}

// For the bytes i = 6 .. n - 7 of a row (the pixels x = 2 .. width - 3): the mean of the 14
// other bytes of the same channel in the 5 x 3 window, from the three-row sums `column`
// (sum div 14), and its distance to the centre byte.
void WindowMeans(const std::uint16_t* column, const u8* centre, int n, u8* mean, u8* diff) {
  // Signed lanes (every value here is below 2^15) and no per-lane choices, so that the vector
  // code stays vector code on every processor.
  typedef std::int16_t Words __attribute__((vector_size(32)));
  typedef std::int32_t Longs __attribute__((vector_size(64)));
  typedef u8 Bytes __attribute__((vector_size(16)));
  // t div 14 = (t * 4682) >> 16 for every t up to 14 * 255.
  constexpr std::int32_t kTimes = 4682;
  int i = 6;
  for (; i + 16 <= n - 6; i += 16) {
    Words a, b, c, d, e;
    Bytes v;
    std::memcpy(&a, column + i - 6, sizeof a);
    std::memcpy(&b, column + i - 3, sizeof b);
    std::memcpy(&c, column + i, sizeof c);
    std::memcpy(&d, column + i + 3, sizeof d);
    std::memcpy(&e, column + i + 6, sizeof e);
    std::memcpy(&v, centre + i, sizeof v);
    const Words here = __builtin_convertvector(v, Words);
    const Longs t = __builtin_convertvector(a + b + c + d + e - here, Longs);
    const Words m = __builtin_convertvector((t * kTimes) >> 16, Words);
    const Words x = m - here, sign = x >> 15;
    const Words distance = (x ^ sign) - sign;
    const Bytes mb = __builtin_convertvector(m, Bytes), db = __builtin_convertvector(distance, Bytes);
    std::memcpy(mean + i, &mb, sizeof mb);
    std::memcpy(diff + i, &db, sizeof db);
  }
  for (; i <= n - 7; ++i) {
    const int t = column[i - 6] + column[i - 3] + column[i] + column[i + 3] + column[i + 6] - centre[i];
    mean[i] = u8((t * kTimes) >> 16);
    diff[i] = u8(std::abs(mean[i] - centre[i]));
  }
}

// Pixel (x, y) of `picture` with the coordinates held inside it: beyond a side, the pictures
// continue as copies of their outer row or column.
inline const u8* ClampedPixel(const TBitmap& picture, int x, int y) {
  x = std::clamp(x, 0, picture.Width() - 1);
  y = std::clamp(y, 0, picture.Height() - 1);
  return picture.ScanLine(y) + 3 * std::size_t(x);
}

// The smoothing rule of the inner pixels for pixel (x, y) of the outer band, its window read
// with copies of the edge beyond the sides.
void SmoothBandPixel(const TBitmap& in, const TBitmap& keep, TBitmap& out, int x, int y, int limit) {
  int sum[3] = {};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const u8* p = ClampedPixel(in, x + dx, y + dy);
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
    }
  const u8* centre = ClampedPixel(in, x, y);
  u8 mean[3];
  int d = 0;
  for (int c = 0; c < 3; ++c) {
    mean[c] = u8(sum[c] / 14);
    d = std::max(d, std::abs(mean[c] - centre[c]));
  }
  const u8* from = d > limit ? ClampedPixel(keep, x, y) : mean;
  u8* o = out.ScanLine(y) + 3 * std::size_t(x);
  o[0] = from[0];
  o[1] = from[1];
  o[2] = from[2];
}

// A contour pixel: black below the threshold, otherwise its colour lifted.
void InkOrLift(u8* q, int v, int threshold, ColourCache& cache) {
  if (v < threshold) {
    q[0] = q[1] = q[2] = 0;
  } else {
    const TColor lifted = cache.Get(RGB(q[2], q[1], q[0]), ColourInkLift);
    q[0] = u8(GetBValue(lifted));
    q[1] = u8(GetGValue(lifted));
    q[2] = u8(GetRValue(lifted));
  }
}

// The contour rule of the inner pixels for pixel (x, y) of the outer band, the kernel read with
// copies of the edge beyond the sides.
void ContourBandPixel(const TBitmap& src, TBitmap& dst, int x, int y, int threshold, ColourCache& cache) {
  auto grey = [&](int cx, int cy) {
    const u8* p = ClampedPixel(src, cx, cy);
    return p[0] + p[1] + p[2];
  };
  int box = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) box += grey(x + dx, y + dy);
  InkOrLift(dst.ScanLine(y) + 3 * std::size_t(x), (31 * grey(x, y) - 4 * grey(x, y + 2) - box) / 3, threshold, cache);
}

// Calls f(x, y) for every pixel of `w` x `h` outside columns x0 .. w - 1 - x1 of rows
// y0 .. h - 1 - y1 (the band an inner loop leaves), row by row.
template <typename F>
void ForEachBandPixel(int w, int h, int x0, int x1, int y0, int y1, F f) {
  for (int y = 0; y < h; ++y) {
    const bool wholeRow = y < y0 || y > h - 1 - y1;
    for (int x = 0; x < w; ++x) {
      if (!wholeRow && x == x0) x = std::max(x, w - x1);
      if (x < w) f(x, y);
    }
  }
}

}  // namespace

void ColourInkSmoothingPass(const TBitmap& in, const TBitmap& keep, TBitmap& out, int limit) {
  const int w = in.Width(), h = in.Height();
  if (w < 5 || h < 4) return;
  const int n = 3 * w;
  std::vector<std::uint16_t> column(std::size_t(n), 0);
  std::vector<u8> mean(static_cast<std::size_t>(n)), diff(static_cast<std::size_t>(n));
  for (int y = 2; y <= h - 2; ++y) {
    PumpAtRowOutsidePreview(y);
    const u8* centre = in.ScanLine(y);
    SumOfThreeRows(in.ScanLine(y - 1), centre, in.ScanLine(y + 1), column.data(), n);
    WindowMeans(column.data(), centre, n, mean.data(), diff.data());
    const u8* kept = keep.ScanLine(y);
    u8* o = out.ScanLine(y);
    for (int k = 6; k <= n - 9; k += 3) {
      const int d = std::max(std::max(diff[std::size_t(k)], diff[std::size_t(k) + 1]), diff[std::size_t(k) + 2]);
      const u8* from = d > limit ? kept + k : mean.data() + k;
      o[k] = from[0];
      o[k + 1] = from[1];
      o[k + 2] = from[2];
    }
  }
  // The outer band (rows 0, 1 and h - 1, columns 0, 1, w - 2 and w - 1) is smoothed by the same
  // rule, or it would keep the blurred source while the inside is smoothed and brightened.
  ForEachBandPixel(w, h, 2, 2, 2, 1, [&](int x, int y) { SmoothBandPixel(in, keep, out, x, y, limit); });
}

TColor ColourInkLift(TColor colour) {
  int hue, lum, sat;
  ColorRGBToHLS(colour, hue, lum, sat);
  lum = std::max(std::min(lum - sat / 10 + 25, 255), 10);
  return ColorHLSToRGB(hue, lum, sat);
}

void ColourInkContours(const TBitmap& src, TBitmap& dst, int threshold) {
  const int w = src.Width(), h = src.Height();
  if (w < 5 || h < 5) return;
  // The kernel is -1 everywhere plus 31 at the centre and -4 two rows below, so the sum over the
  // channels is 31 g(x, y) - 4 g(x, y + 2) - (the 5 x 5 box sum of g), with g = red + green + blue.
  std::vector<int> grey(std::size_t(w) * 5);  // rows y - 2 .. y + 2 of g, by row mod 5
  auto greyRow = [&](int y) -> int* { return grey.data() + std::size_t(y % 5) * w; };
  auto loadGrey = [&](int y) {
    const u8* r = src.ScanLine(y);
    int* g = greyRow(y);
    for (int x = 0; x < w; ++x) g[x] = r[3 * x] + r[3 * x + 1] + r[3 * x + 2];
  };
  std::vector<int> column(w, 0);  // per column, the sum of g over rows y - 2 .. y + 2
  for (int y = 0; y < 5; ++y) {
    loadGrey(y);
    for (int x = 0; x < w; ++x) column[x] += greyRow(y)[x];
  }
  ColourCache cache;
  for (int y = 2; y <= h - 3; ++y) {
    PumpAtRowOutsidePreview(y);
    if (y > 2) {
      // Slide the window down one row: y - 3 leaves, y + 2 enters.
      const int* leaving = greyRow(y - 3);
      for (int x = 0; x < w; ++x) column[x] -= leaving[x];
      loadGrey(y + 2);
      const int* entering = greyRow(y + 2);
      for (int x = 0; x < w; ++x) column[x] += entering[x];
    }
    const int* g = greyRow(y);
    const int* below = greyRow(y + 2);
    u8* out = dst.ScanLine(y);
    int box = column[0] + column[1] + column[2] + column[3] + column[4];
    for (int x = 2; x <= w - 3; ++x) {
      if (x > 2) box += column[x + 2] - column[x - 3];
      InkOrLift(out + 3 * x, (31 * g[x] - 4 * below[x] - box) / 3, threshold, cache);
    }
  }
  // The two outer rows and columns get the same lift or contour, or they would stay darker
  // than everything inside them.
  ForEachBandPixel(w, h, 2, 2, 2, 2, [&](int x, int y) { ContourBandPixel(src, dst, x, y, threshold, cache); });
}

void ColourInkCore(TBitmap& work, TBitmap& dst) {
  EngineHost& host = Host();
  RandSeed = 1969;
  SoftenBlur(work);
  TBitmap keep = CheckedCopy(work);  // the twice-blurred source, kept for edge pixels
  BetweenSteps();
  dst = CheckedCopy(work);
  BetweenSteps();
  SoftenBlur(work);
  AdjustSaturation(work, 15);
  AdjustSaturation(work, 15);
  // With black beyond the right and bottom sides the contrast would lift the lines along them,
  // and the passes would then swap those for the darker kept pixels: a dark band.
  LocalContrastToTheSides(work, 100);
  BetweenSteps();
  AdjustBrightness(work, 25);

  // Each pass smooths the result of the one before. The first reads the enhanced picture and
  // writes dst; from then on the two pictures take turns, both with the kept border.
  const int passes = host.Param(2);
  TBitmap* in = &work;
  TBitmap* out = &dst;
  TBitmap* latest = &dst;  // before the first pass: the twice-blurred source
  bool stopped = false;
  for (int pass = 0; pass <= passes; ++pass) {
    if (!PreviewMode()) {
      ShowProgress(pass, passes, 1, 1);
      Pump();
    }
    if (Aborted()) {
      stopped = true;
      break;
    }
    ColourInkSmoothingPass(*in, keep, *out, host.Param(0) / 2);
    latest = out;
    if (pass == 0) {
      work = dst;
      in = &dst;
      out = &work;
    } else {
      std::swap(in, out);
    }
  }
  if (latest == &work) std::swap(work, dst);
  if (stopped) return;

  // Shading against the source blurred three times, without the enhancements above.
  work = std::move(keep);
  SoftenBlur(work);
  Shade(work, dst, 255 - host.Param(1), host.Param(3) - 127);
  SoftenBlur(dst);
  BetweenSteps();
  TextureIfTicked(dst);
}

void RenderColourInk(TBitmap& src, TBitmap& dst) {
  EngineHost& host = Host();
  RandSeed = 1969;
  src.SetPixelFormat(PixelFormat::pf24bit);
  SoftenBlur(src);
  TBitmap work = CheckedCopy(src);
  BetweenSteps();
  // The core makes dst a copy of the blurred picture itself.
  ColourInkCore(work, dst);
  work = TBitmap();
  BetweenSteps();
  AdjustBrightness(dst, host.Param(3) - 127);
  BetweenSteps();
  ColourInkContours(src, dst, host.Param(1) - 64);
  BetweenSteps();
  TextureIfTicked(dst);
}
