/*
 * Procedural material helpers: a seeded coordinate hash, the Torus grid of doubles with statistics
 * and arithmetic, periodic Perlin, fractal, ridged and Worley noise built on that hash, blurs,
 * relief shading, stroke rasterizing, and conversion to 24-bit bitmaps. The noise builders fill a
 * Torus; blur, relief and arithmetic then reshape it, and GreyBitmap or ColourBitmap turn it into
 * pixels that PutTile places on a sheet. Everything is deterministic in its seeds, so the same
 * arguments always give the same output. Several readers call get with coordinates outside the
 * grid, at blur, relief and Worley edges.
 */
#include "resources/generate/material_util.h"

#include <cmath>

#include "platform/graphics/arith.h"

namespace material {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// Spreads x and y with two odd multipliers, then runs xor-shift-multiply rounds using the
// splitmix64 finaliser constants, so neighbouring coordinates give unrelated 64-bit values.
std::uint64_t Hash(std::int64_t x, std::int64_t y, std::uint64_t seed) {
  std::uint64_t z = seed ^ (std::uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(y) * 0xC2B2AE3D27D4EB4Full);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  z = (z ^ (z >> 29)) * 0xBF58476D1CE4E5B9ull;
  return z ^ (z >> 32);
}

// Bilinear sample between the four surrounding grid values. floor rather than truncation keeps
// negative coordinates right: x = -0.5 gives ix = -1 and tx = 0.5, not ix = 0.
double Torus::Sample(double x, double y) const {
  double fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  double a = get(ix, iy), b = get(ix + 1, iy), c = get(ix, iy + 1), d = get(ix + 1, iy + 1);
  return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

double Torus::Mean() const {
  if (v.empty()) return 0;
  double s = 0;
  for (double x : v) s += x;
  return s / double(v.size());
}

// Population deviation: divides by the count, not by count minus one.
double Torus::Deviation() const {
  if (v.empty()) return 0;
  double m = Mean(), s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / double(v.size()));
}

// Gives mean 0 and deviation 1. A flat field (deviation at most 1e-12) becomes all zeros instead
// of dividing by zero.
void Torus::Normalize() {
  double m = Mean(), d = Deviation();
  double k = d > 1e-12 ? 1.0 / d : 0.0;
  for (double& x : v) x = (x - m) * k;
}

// Adds by index, so other must hold at least as many values as this grid.
void Torus::Add(const Torus& other, double k) {
  for (std::size_t i = 0; i < v.size(); ++i) v[i] += k * other.v[i];
}

void Torus::Scale(double k) {
  for (double& x : v) x *= k;
}

void Torus::Offset(double d) {
  for (double& x : v) x += d;
}

// Periodic gradient noise: lattice indices are taken modulo the cell counts, so the last cell
// blends back into the first and the result tiles across w and h. With w = 256 and cellsX = 4, x =
// 200 gives u = 3.125, i0 = 3 and i1 = 0.
Torus Perlin(int w, int h, int cellsX, int cellsY, std::uint64_t seed) {
  if (cellsX < 1) cellsX = 1;
  if (cellsY < 1) cellsY = 1;
  // Unit gradients at the lattice points of one period.
  std::vector<double> gx(std::size_t(cellsX) * cellsY), gy(gx.size());
  for (int j = 0; j < cellsY; ++j) {
    for (int i = 0; i < cellsX; ++i) {
      double a = kTwoPi * HashUnit(i, j, seed);
      gx[std::size_t(j) * cellsX + i] = std::cos(a);
      gy[std::size_t(j) * cellsX + i] = std::sin(a);
    }
  }
  // Quintic fade 6t^5 - 15t^4 + 10t^3, whose first and second derivatives vanish at 0 and 1, so
  // cell borders show no creases.
  auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
  Torus out(w, h);
  for (int y = 0; y < h; ++y) {
    double v = double(y) * cellsY / h;
    int j0 = int(std::floor(v));
    double fy = v - j0;
    int j1 = (j0 + 1) % cellsY;
    j0 %= cellsY;
    double sy = fade(fy);
    for (int x = 0; x < w; ++x) {
      double u = double(x) * cellsX / w;
      int i0 = int(std::floor(u));
      double fx = u - i0;
      int i1 = (i0 + 1) % cellsX;
      i0 %= cellsX;
      auto dot = [&](int i, int j, double dx, double dy) {
        std::size_t k = std::size_t(j) * cellsX + i;
        return gx[k] * dx + gy[k] * dy;
      };
      double n00 = dot(i0, j0, fx, fy), n10 = dot(i1, j0, fx - 1, fy);
      double n01 = dot(i0, j1, fx, fy - 1), n11 = dot(i1, j1, fx - 1, fy - 1);
      double sx = fade(fx);
      // Multiplying by about sqrt(2) widens the raw range, which peaks near plus or minus
      // sqrt(0.5), towards plus or minus 1.
      out.at(x, y) = 1.41421356 * Lerp(Lerp(n00, n10, sx), Lerp(n01, n11, sx), sy);
    }
  }
  return out;
}

// Each octave doubles both cell counts and gets its own seed, and its weight is the previous
// weight times gain. The final Normalize makes the result mean 0 and deviation 1 whatever gain is.
Torus Fbm(int w, int h, int cellsX, int cellsY, int octaves, double gain, std::uint64_t seed) {
  Torus sum(w, h);
  double amp = 1;
  for (int o = 0; o < octaves; ++o) {
    Torus n = Perlin(w, h, cellsX << o, cellsY << o, seed + 7919u * std::uint64_t(o + 1));
    sum.Add(n, amp);
    amp *= gain;
  }
  sum.Normalize();
  return sum;
}

Torus Ridged(int w, int h, int cellsX, int cellsY, int octaves, double gain, std::uint64_t seed) {
  Torus sum(w, h);
  double amp = 1;
  for (int o = 0; o < octaves; ++o) {
    Torus n = Perlin(w, h, cellsX << o, cellsY << o, seed + 104729u * std::uint64_t(o + 1));
    for (std::size_t i = 0; i < n.v.size(); ++i) {
      // 1 - |n|, squared, peaks sharply where the noise crosses zero, which draws thin ridges.
      double r = 1.0 - std::fabs(n.v[i]);
      sum.v[i] += amp * r * r;
    }
    amp *= gain;
  }
  sum.Normalize();
  return sum;
}

// One feature point per cell, placed 0.1 to 0.9 of the way across it so points stay off cell
// borders; x and y use differently seeded hashes. Returns the distance to the nearest point, and
// writes the distance to the second nearest into f2 when given.
Torus Worley(int w, int h, int cellsX, int cellsY, std::uint64_t seed, Torus* f2) {
  if (cellsX < 1) cellsX = 1;
  if (cellsY < 1) cellsY = 1;
  double cw = double(w) / cellsX, ch = double(h) / cellsY;
  std::vector<double> px(std::size_t(cellsX) * cellsY), py(px.size());
  for (int j = 0; j < cellsY; ++j) {
    for (int i = 0; i < cellsX; ++i) {
      std::size_t k = std::size_t(j) * cellsX + i;
      px[k] = (i + 0.1 + 0.8 * HashUnit(i, j, seed)) * cw;
      py[k] = (j + 0.1 + 0.8 * HashUnit(i, j, seed ^ 0x5bd1e995u)) * ch;
    }
  }
  Torus d1(w, h);
  if (f2) *f2 = Torus(w, h);
  for (int y = 0; y < h; ++y) {
    int cj = int(double(y) / ch);
    for (int x = 0; x < w; ++x) {
      int ci = int(double(x) / cw);
      double best = 1e30, second = 1e30;
      // Searches a 5 x 5 block of cells around the pixel's own cell.
      for (int dj = -2; dj <= 2; ++dj) {
        for (int di = -2; di <= 2; ++di) {
          int i = ci + di, j = cj + dj;
          int wi = Wrap(i, cellsX), wj = Wrap(j, cellsY);
          std::size_t k = std::size_t(wj) * cellsX + wi;
          // The feature point moved into the neighbouring period when i or j wrapped.
          double fx = px[k] + double(i - wi) / cellsX * w;
          double fy = py[k] + double(j - wj) / cellsY * h;
          double dx = fx - x, dy = fy - y;
          double d = dx * dx + dy * dy;
          if (d < best) {
            second = best;
            best = d;
          } else if (d < second) {
            second = d;
          }
        }
      }
      d1.at(x, y) = std::sqrt(best);
      if (f2) f2->at(x, y) = std::sqrt(second);
    }
  }
  return d1;
}

// Sliding window sum of 2r + 1 values, so the cost does not grow with r. Results go to line first
// because the running sum must still read unblurred neighbours. Doing rows and then columns gives
// a square box.
void BoxBlur(Torus& p, int r) {
  if (r <= 0 || p.v.empty()) return;
  double norm = 1.0 / (2 * r + 1);
  std::vector<double> line;
  // Rows.
  line.resize(std::size_t(p.w));
  for (int y = 0; y < p.h; ++y) {
    double s = 0;
    for (int k = -r; k <= r; ++k) s += p.get(k, y);
    for (int x = 0; x < p.w; ++x) {
      line[std::size_t(x)] = s * norm;
      // Slide the window: with r = 2 at x = 0 the sum covers -2..2; this adds column 3 and drops
      // column -2.
      s += p.get(x + r + 1, y) - p.get(x - r, y);
    }
    for (int x = 0; x < p.w; ++x) p.at(x, y) = line[std::size_t(x)];
  }
  // Columns.
  line.resize(std::size_t(p.h));
  for (int x = 0; x < p.w; ++x) {
    double s = 0;
    for (int k = -r; k <= r; ++k) s += p.get(x, k);
    for (int y = 0; y < p.h; ++y) {
      line[std::size_t(y)] = s * norm;
      s += p.get(x, y + r + 1) - p.get(x, y - r);
    }
    for (int y = 0; y < p.h; ++y) p.at(x, y) = line[std::size_t(y)];
  }
}

// Three box passes give a smooth bell-shaped kernel instead of a hard-edged square.
void SoftBlur(Torus& p, int r) {
  for (int i = 0; i < 3; ++i) BoxBlur(p, r);
}

// Lights the height field from direction (lx, ly, lz), taken as a unit vector. The normal comes
// from central differences, and the mean is subtracted so a flat area reads as zero.
Torus Relief(const Torus& height, double lx, double ly, double lz) {
  double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
  lx /= ln;
  ly /= ln;
  lz /= ln;
  Torus out(height.w, height.h);
  for (int y = 0; y < height.h; ++y) {
    for (int x = 0; x < height.w; ++x) {
      double dx = 0.5 * (height.get(x + 1, y) - height.get(x - 1, y));
      double dy = 0.5 * (height.get(x, y + 1) - height.get(x, y - 1));
      double n = std::sqrt(dx * dx + dy * dy + 1.0);
      out.at(x, y) = (-dx * lx - dy * ly + lz) / n;
    }
  }
  out.Offset(-out.Mean());
  return out;
}

// The patch covers every point's half width plus a 2-pixel margin. Each pixel keeps the strongest
// ink of any segment, so overlapping joints do not add up. along holds arc length from the
// stroke's start, and across holds the signed side as a fraction of the half width, from -1 to 1.
StrokePatch RasterStroke(const std::vector<StrokePoint>& pts) {
  StrokePatch s;
  if (pts.empty()) return s;
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  for (const StrokePoint& p : pts) {
    minX = std::fmin(minX, p.x - p.halfWidth);
    maxX = std::fmax(maxX, p.x + p.halfWidth);
    minY = std::fmin(minY, p.y - p.halfWidth);
    maxY = std::fmax(maxY, p.y + p.halfWidth);
  }
  s.x0 = int(std::floor(minX)) - 2;
  s.y0 = int(std::floor(minY)) - 2;
  s.w = int(std::floor(maxX)) + 3 - s.x0;
  s.h = int(std::floor(maxY)) + 3 - s.y0;
  std::size_t n = std::size_t(s.w) * std::size_t(s.h);
  s.ink.assign(n, 0.0);
  s.along.assign(n, 0.0);
  s.across.assign(n, 0.0);
  double start = 0;
  // A single point still gets one segment, from the point to itself, and so paints a dot.
  std::size_t segments = pts.size() > 1 ? pts.size() - 1 : 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const StrokePoint& a = pts[i];
    const StrokePoint& b = pts.size() > 1 ? pts[i + 1] : pts[i];
    double ex = b.x - a.x, ey = b.y - a.y;
    double len2 = ex * ex + ey * ey;
    double len = std::sqrt(len2);
    double hwMax = std::fmax(a.halfWidth, b.halfWidth) + 1.0;
    int bx0 = int(std::floor(std::fmin(a.x, b.x) - hwMax)) - s.x0;
    int bx1 = int(std::floor(std::fmax(a.x, b.x) + hwMax)) + 1 - s.x0;
    int by0 = int(std::floor(std::fmin(a.y, b.y) - hwMax)) - s.y0;
    int by1 = int(std::floor(std::fmax(a.y, b.y) + hwMax)) + 1 - s.y0;
    if (bx0 < 0) bx0 = 0;
    if (by0 < 0) by0 = 0;
    if (bx1 >= s.w) bx1 = s.w - 1;
    if (by1 >= s.h) by1 = s.h - 1;
    for (int j = by0; j <= by1; ++j) {
      double py = double(j + s.y0);
      for (int k = bx0; k <= bx1; ++k) {
        double px = double(k + s.x0);
        double qx = px - a.x, qy = py - a.y;
        double t = len2 > 1e-12 ? Clamp01((qx * ex + qy * ey) / len2) : 0.0;
        double dx = qx - t * ex, dy = qy - t * ey;
        double d = std::sqrt(dx * dx + dy * dy);
        double hw = Lerp(a.halfWidth, b.halfWidth, t);
        // Gives a one-pixel soft edge: with hw = 3, d = 3.2 yields cover 0.3.
        double cover = Clamp01(hw + 0.5 - d);
        if (cover <= 0) continue;
        double ink = cover * Lerp(a.pressure, b.pressure, t);
        std::size_t idx = std::size_t(j) * std::size_t(s.w) + std::size_t(k);
        if (ink > s.ink[idx]) {
          s.ink[idx] = ink;
          s.along[idx] = start + t * len;
          double side = len > 1e-12 ? (ex * qy - ey * qx) / len : 0.0;
          s.across[idx] = hw > 1e-9 ? Clamp(side / hw, -1.0, 1.0) : 0.0;
        }
      }
    }
    start += len;
  }
  s.length = start;
  return s;
}

// Always draws four rng values, in the same order, before the points, so anything that later draws
// from the same rng depends on this order. It returns n + 1 points.
std::vector<StrokePoint> CurvedStroke(Rng& rng, double x0, double y0, double angle, double length,
                                      double halfWidth, double pressure, double bow, double wobble,
                                      double taperIn, double taperOut, int n) {
  if (n < 1) n = 1;
  double dx = std::cos(angle), dy = std::sin(angle);
  double nx = -dy, ny = dx;
  double f1 = rng.Range(1.0, 2.5), p1 = rng.Real();
  double f2 = rng.Range(2.5, 5.0), p2 = rng.Real();
  std::vector<StrokePoint> pts;
  pts.reserve(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    double s = double(i) / n;
    // 4s(1 - s) is 1 at the middle, so the stroke bows by exactly bow there; the wobble mixes two
    // sines of random frequency and phase.
    double side = bow * 4.0 * s * (1.0 - s) +
                  wobble * (0.7 * std::sin(kTwoPi * (f1 * s + p1)) + 0.3 * std::sin(kTwoPi * (f2 * s + p2)));
    double fin = taperIn > 0 ? SmoothStep(0.0, taperIn, s) : 1.0;
    double fout = taperOut > 0 ? SmoothStep(0.0, taperOut, 1.0 - s) : 1.0;
    double f = fin * fout;
    StrokePoint p;
    p.x = x0 + dx * s * length + nx * side;
    p.y = y0 + dy * s * length + ny * side;
    // Tapers never go below 35% of the width or 10% of the pressure.
    p.halfWidth = halfWidth * (0.35 + 0.65 * f);
    p.pressure = pressure * (0.1 + 0.9 * f);
    pts.push_back(p);
  }
  return pts;
}

namespace {
// Clamping to -1..256 before the int conversion keeps huge values from overflowing, and ClampByte
// then settles them into 0..255.
std::uint8_t ToByte(double v) { return std::uint8_t(ClampByte(int(Round(Clamp(v, -1.0, 256.0))))); }
}  // namespace

// w and h may differ from the grid's size, because every pixel is read through get.
TBitmap GreyBitmap(const Torus& grey, int w, int h) {
  TBitmap out(w, h, PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = out.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      std::uint8_t b = ToByte(grey.get(x, y));
      row[3 * x] = b;
      row[3 * x + 1] = b;
      row[3 * x + 2] = b;
    }
  }
  return out;
}

TBitmap ColourBitmap(const Torus& red, const Torus& green, const Torus& blue, int w, int h) {
  TBitmap out(w, h, PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = out.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      // Bytes are stored blue, green, red.
      row[3 * x] = ToByte(blue.get(x, y));
      row[3 * x + 1] = ToByte(green.get(x, y));
      row[3 * x + 2] = ToByte(red.get(x, y));
    }
  }
  return out;
}

// Copies 3 bytes per pixel, so both bitmaps must be 24-bit; tile pixels outside the sheet are
// skipped.
void PutTile(TBitmap& sheet, const TBitmap& tile, int x, int y) {
  for (int j = 0; j < tile.Height(); ++j) {
    int ty = y + j;
    if (ty < 0 || ty >= sheet.Height()) continue;
    const std::uint8_t* src = tile.ScanLine(j);
    std::uint8_t* dst = sheet.ScanLine(ty);
    for (int i = 0; i < tile.Width(); ++i) {
      int tx = x + i;
      if (tx < 0 || tx >= sheet.Width()) continue;
      dst[3 * tx] = src[3 * i];
      dst[3 * tx + 1] = src[3 * i + 1];
      dst[3 * tx + 2] = src[3 * i + 2];
    }
  }
}

}  // namespace material
