/*
 * Implements the painters' shared helpers: integer hashing feeding value noise and its fractal
 * sum, float planes with clamped-edge sampling and blurs, soft round dabs, and conversions from
 * planes to 24- or 32-bit bitmaps plus reduction and pasting of bitmaps. Noise is stateless, a
 * pure function of position and seed, so painters can sample it in any order. Planes carry values
 * in 0..1 until GreyPicture, InkPicture or AlphaPicture turn them into bytes through Byte; Reduce
 * and PutPicture then work on the finished bitmaps.
 */
#include "resources/generate/paint_util.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/arith.h"

namespace paint {

namespace {
// Mixes seed, x and y by multiplications, a rotation and xor-shifts so neighbouring lattice points
// get unrelated values; all arithmetic wraps modulo 2^32.
std::uint32_t HashInts(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u;
  h ^= std::uint32_t(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= std::uint32_t(y) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Quintic 6t^5 - 15t^4 + 10t^3: slope and curvature are zero at 0 and 1, so noise has no visible
// creases at lattice lines.
inline double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
}  // namespace

// Divides by 2^32, so the result lies in [0, 1) and never reaches 1.
double Hash01(int x, int y, std::uint32_t seed) { return double(HashInts(x, y, seed)) * (1.0 / 4294967296.0); }

// floor keeps negative positions right: x = -0.3 gives ix = -1 and a fraction of 0.7. The result
// is a weighted mean of four corner hashes, so it stays in [0, 1).
double ValueNoise(double x, double y, std::uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  double tx = Fade(x - fx), ty = Fade(y - fy);
  double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

// Reads lattice row 0 of the same hash, so it equals ValueNoise(x, 0, seed).
double Noise1(double x, std::uint32_t seed) {
  double fx = std::floor(x);
  int ix = int(fx);
  return Lerp(Hash01(ix, 0, seed), Hash01(ix + 1, 0, seed), Fade(x - fx));
}

// Each octave gets its own seed (seed + 1013 * o) so layers do not repeat one another. Dividing by
// the summed weights keeps the result in [0, 1): three octaves at gain 0.5 divide by 1.75.
double Fbm(double x, double y, int octaves, std::uint32_t seed, double gain) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * ValueNoise(x, y, seed + std::uint32_t(o) * 1013u);
    total += weight;
    weight *= gain;
    x *= 2.0;
    y *= 2.0;
  }
  return sum / total;
}

// Out-of-range positions clamp to the border; at x = w - 1 both columns are the last one and tx is
// 0, so no read passes the edge.
double Plane::Sample(double x, double y) const {
  if (w == 0 || h == 0) return 0;
  x = std::clamp(x, 0.0, double(w - 1));
  y = std::clamp(y, 0.0, double(h - 1));
  int x0 = int(x), y0 = int(y);
  int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  double tx = x - x0, ty = y - y0;
  return Lerp(Lerp(at(x0, y0), at(x1, y0), tx), Lerp(at(x0, y1), at(x1, y1), tx), ty);
}

// Each row, then each column, is copied to `line` first because results are written back in place.
// A running window sum moves one pixel per step with indices clamped to the edge: for r = 1 the
// first sum is line[0] + line[0] + line[1].
void BoxBlur(Plane& p, int r) {
  if (r <= 0 || p.w == 0 || p.h == 0) return;
  std::vector<double> line;
  double norm = 1.0 / (2 * r + 1);
  // Rows.
  line.resize(std::size_t(p.w));
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) line[std::size_t(x)] = p.at(x, y);
    double sum = 0;
    for (int k = -r; k <= r; ++k) sum += line[std::size_t(std::clamp(k, 0, p.w - 1))];
    for (int x = 0; x < p.w; ++x) {
      p.at(x, y) = float(sum * norm);
      sum += line[std::size_t(std::min(x + r + 1, p.w - 1))] - line[std::size_t(std::max(x - r, 0))];
    }
  }
  // Columns.
  line.resize(std::size_t(p.h));
  for (int x = 0; x < p.w; ++x) {
    for (int y = 0; y < p.h; ++y) line[std::size_t(y)] = p.at(x, y);
    double sum = 0;
    for (int k = -r; k <= r; ++k) sum += line[std::size_t(std::clamp(k, 0, p.h - 1))];
    for (int y = 0; y < p.h; ++y) {
      p.at(x, y) = float(sum * norm);
      sum += line[std::size_t(std::min(y + r + 1, p.h - 1))] - line[std::size_t(std::max(y - r, 0))];
    }
  }
}

// Blurs in place; each pass keeps the clamped-edge handling of BoxBlur.
void SoftBlur(Plane& p, int r) {
  for (int k = 0; k < 3; ++k) BoxBlur(p, r);
}

namespace {
// Visits only the dab's bounding box clipped to the plane and measures from pixel centres (+0.5).
// Cover ramps linearly from 1 at `inner` to 0 at `radius`: radius 3, soft 1 gives inner 2, and a
// pixel 2.5 away gets cover 0.5. When soft exceeds radius the ramp starts at the centre, making a
// cone.
template <typename Combine>
void Dab(Plane& p, double cx, double cy, double radius, double opacity, double soft, Combine combine) {
  if (radius <= 0 || opacity <= 0) return;
  // A soft edge under half a pixel would alias, so it is raised to 0.5.
  if (soft < 0.5) soft = 0.5;
  int x0 = std::max(0, int(std::floor(cx - radius - 1))), x1 = std::min(p.w - 1, int(std::ceil(cx + radius + 1)));
  int y0 = std::max(0, int(std::floor(cy - radius - 1))), y1 = std::min(p.h - 1, int(std::ceil(cy + radius + 1)));
  double inner = radius - soft;
  for (int y = y0; y <= y1; ++y) {
    double dy = y + 0.5 - cy;
    for (int x = x0; x <= x1; ++x) {
      double dx = x + 0.5 - cx;
      double d2 = dx * dx + dy * dy;
      if (d2 >= radius * radius) continue;
      double cover = 1;
      if (d2 > inner * inner && inner < radius) {
        double d = std::sqrt(d2);
        cover = (radius - d) / (radius - std::max(inner, 0.0));
      }
      float& v = p.at(x, y);
      v = float(combine(double(v), Clamp01(opacity * cover)));
    }
  }
}
}  // namespace

void DabOver(Plane& p, double cx, double cy, double radius, double opacity, double soft) {
  // Over-compositing approaches 1 without passing it: v = 0.5 with a = 0.4 becomes 0.7.
  Dab(p, cx, cy, radius, opacity, soft, [](double v, double a) { return v + a * (1 - v); });
}

void DabMax(Plane& p, double cx, double cy, double radius, double opacity, double soft) {
  Dab(p, cx, cy, radius, opacity, soft, [](double v, double a) { return std::max(v, a); });
}

namespace {
// Rounds with the platform's Round and clamps to 0..255 through ClampByte.
inline std::uint8_t Byte(double v) { return std::uint8_t(ClampByte(int(Round(v)))); }
}  // namespace

TBitmap GreyPicture(const Plane& grey) {
  TBitmap out(grey.w, grey.h);
  for (int y = 0; y < grey.h; ++y) {
    std::uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < grey.w; ++x, d += 3) d[0] = d[1] = d[2] = Byte(Clamp01(grey.at(x, y)) * 255.0);
  }
  return out;
}

TBitmap InkPicture(const Plane& ink, double depth) {
  TBitmap out(ink.w, ink.h);
  for (int y = 0; y < ink.h; ++y) {
    std::uint8_t* d = out.ScanLine(y);
    // Default depth 245 maps full ink to byte 10, not pure black.
    for (int x = 0; x < ink.w; ++x, d += 3) d[0] = d[1] = d[2] = Byte(255.0 - Clamp01(ink.at(x, y)) * depth);
  }
  return out;
}

TBitmap AlphaPicture(const Plane& alpha, const Plane* shade) {
  TBitmap out(alpha.w, alpha.h, PixelFormat::pf32bit);
  for (int y = 0; y < alpha.h; ++y) {
    std::uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < alpha.w; ++x, d += 4) {
      std::uint8_t a = Byte(Clamp01(alpha.at(x, y)) * 255.0);
      // Colour bytes stay 0 wherever alpha is 0, whatever shade holds.
      std::uint8_t c = (a == 0 || !shade) ? 0 : Byte(Clamp01(shade->at(x, y)) * 255.0);
      d[0] = d[1] = d[2] = c;
      d[3] = a;
    }
  }
  return out;
}

// Each output pixel averages a block of source pixels; the 64-bit products keep the block bounds
// from overflowing. Height 10 reduced to 4 gives rows 0..2, 2..5, 5..7 and 7..10; std::max keeps
// at least one row when enlarging. `sum` has room for at most 4 bytes per pixel.
TBitmap Reduce(const TBitmap& pic, int w, int h) {
  TBitmap out(w, h, pic.Format());
  int bpp = pic.BytesPerPixel();
  for (int y = 0; y < h; ++y) {
    int sy0 = int(std::int64_t(y) * pic.Height() / h), sy1 = std::max(sy0 + 1, int(std::int64_t(y + 1) * pic.Height() / h));
    std::uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < w; ++x, d += bpp) {
      int sx0 = int(std::int64_t(x) * pic.Width() / w), sx1 = std::max(sx0 + 1, int(std::int64_t(x + 1) * pic.Width() / w));
      double sum[4] = {0, 0, 0, 0};
      int n = 0;
      for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint8_t* s = pic.ScanLine(sy) + std::size_t(sx0) * bpp;
        for (int sx = sx0; sx < sx1; ++sx, s += bpp, ++n)
          for (int c = 0; c < bpp; ++c) sum[c] += s[c];
      }
      for (int c = 0; c < bpp; ++c) d[c] = Byte(sum[c] / n);
    }
  }
  return out;
}

void PutPicture(TBitmap& target, const TBitmap& pic, int x0, int y0) {
  int tb = target.BytesPerPixel(), sb = pic.BytesPerPixel();
  // Alpha blending is used only for a 32-bit picture onto a 24-bit target; every other pair copies
  // bytes.
  bool blend = pic.Format() == PixelFormat::pf32bit && target.Format() == PixelFormat::pf24bit;
  // Starting at max(0, -y0) skips rows above the target; the loop bound stops at its bottom edge.
  for (int y = std::max(0, -y0); y < pic.Height() && y + y0 < target.Height(); ++y) {
    const std::uint8_t* s = pic.ScanLine(y);
    std::uint8_t* d = target.ScanLine(y + y0);
    for (int x = std::max(0, -x0); x < pic.Width() && x + x0 < target.Width(); ++x) {
      const std::uint8_t* sp = s + std::size_t(x) * sb;
      std::uint8_t* dp = d + std::size_t(x + x0) * tb;
      if (blend) {
        int a = sp[3];
        // Rounded blend: a = 128, source 255, destination 0 gives (32640 + 127) / 255 = 128.
        for (int c = 0; c < 3; ++c) dp[c] = std::uint8_t((sp[c] * a + dp[c] * (255 - a) + 127) / 255);
      } else {
        for (int c = 0; c < std::min(tb, sb); ++c) dp[c] = sp[c];
        // A 24-bit picture pasted onto a 32-bit target becomes fully opaque.
        if (tb == 4 && sb == 3) dp[3] = 255;
      }
    }
  }
}

}  // namespace paint
