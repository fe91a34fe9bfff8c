#pragma once
// Helpers of the paper, pencil and ink painters: a private random generator, noise and blurs
// on a torus (so that every texture tiles without a seam), soft strokes with a pressure
// profile, relief lighting, and the conversion of planes into working pictures.
//
// Everything here is plain double arithmetic in a fixed order (the build forbids contraction),
// with sqrt, exp, floor, sin, cos and atan2 as the only library functions, and every painter
// seeds its own generator: a painter gives the same bytes on every run, whatever ran before.
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace material {

// splitmix64; one instance per picture (or per layer), seeded with a constant.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // [0, 1).
  double Real() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Real(); }
  // 0 .. n - 1 (0 when n <= 0).
  int Below(int n) { return n <= 0 ? 0 : int(((Next() >> 32) * std::uint64_t(n)) >> 32); }
  bool Chance(double p) { return Real() < p; }
  // Bell-shaped, mean 0, deviation 1, no tails past 3.5 (sum of four uniforms).
  double Normal() { return (Real() + Real() + Real() + Real() - 2.0) * 1.7320508075688772; }

 private:
  std::uint64_t state_;
};

// A hash of two lattice coordinates and a seed.
std::uint64_t Hash(std::int64_t x, std::int64_t y, std::uint64_t seed);
inline double HashUnit(std::int64_t x, std::int64_t y, std::uint64_t seed) {
  return double(Hash(x, y, seed) >> 11) * (1.0 / 9007199254740992.0);
}

inline double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double SmoothStep(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// Wraps i into 0 .. n - 1.
inline int Wrap(int i, int n) {
  int r = i % n;
  return r < 0 ? r + n : r;
}

// A plane of reals on a torus: reads at any integer position wrap around both ways.
struct Torus {
  int w = 0, h = 0;
  std::vector<double> v;
  Torus() = default;
  Torus(int width, int height, double fill = 0.0)
      : w(width), h(height), v(std::size_t(width) * std::size_t(height), fill) {}
  double& at(int x, int y) { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
  double at(int x, int y) const { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
  double get(int x, int y) const { return at(Wrap(x, w), Wrap(y, h)); }
  // Bilinear read, wrapping.
  double Sample(double x, double y) const;

  double Mean() const;
  double Deviation() const;
  // Mean 0 and deviation 1 (a flat plane becomes 0).
  void Normalize();
  // this := this + k * other (same size).
  void Add(const Torus& other, double k);
  void Scale(double k);
  void Offset(double d);
};

// Gradient noise that repeats every cellsX x cellsY lattice cells, stretched over w x h pixels:
// the plane tiles seamlessly at its own size. Values roughly -1 .. 1.
Torus Perlin(int w, int h, int cellsX, int cellsY, std::uint64_t seed);
// Octaves of Perlin noise, each with twice the cells and `gain` times the weight; normalised to
// mean 0, deviation 1.
Torus Fbm(int w, int h, int cellsX, int cellsY, int octaves, double gain, std::uint64_t seed);
// Octaves of |noise| turned into sharp ridges (1 - |n|), normalised.
Torus Ridged(int w, int h, int cellsX, int cellsY, int octaves, double gain, std::uint64_t seed);
// Cellular noise: distance in pixels to the nearest (f1) and second nearest (f2) of a jittered
// grid of cellsX x cellsY feature points, on the torus. f2 may be null.
Torus Worley(int w, int h, int cellsX, int cellsY, std::uint64_t seed, Torus* f2 = nullptr);

// Separable box blur of radius r, wrapping; three passes approach a Gaussian of deviation
// about r * 1.
void BoxBlur(Torus& p, int r);
void SoftBlur(Torus& p, int r);

// Lambert shading of a height field (heights in pixels) under a light from (lx, ly, lz);
// y grows downwards, so (-1, -1, z) lights from the upper left. Result: mean-free shading.
Torus Relief(const Torus& height, double lx, double ly, double lz);

// One soft stroke: a polyline with a half width and a pressure at every point.
struct StrokePoint {
  double x, y, halfWidth, pressure;
};

// The raster of one stroke in its own box: coverage times pressure (0..1), and for every
// covered pixel the position along the stroke (pixels from its start) and across it (-1..1).
struct StrokePatch {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<double> ink, along, across;
  double length = 0;
};
StrokePatch RasterStroke(const std::vector<StrokePoint>& points);

// Calls f(x, y, ink, along, across) for every pixel the patch touches (ink > 0); positions are
// wrapped onto a torus of tw x th when wrap is set, otherwise pixels outside 0..tw-1 x 0..th-1
// are skipped.
template <class F>
void ForEachStrokePixel(const StrokePatch& s, int tw, int th, bool wrap, F f) {
  for (int j = 0; j < s.h; ++j) {
    for (int i = 0; i < s.w; ++i) {
      std::size_t k = std::size_t(j) * std::size_t(s.w) + std::size_t(i);
      double c = s.ink[k];
      if (c <= 0) continue;
      int x = s.x0 + i, y = s.y0 + j;
      if (wrap) {
        x = Wrap(x, tw);
        y = Wrap(y, th);
      } else if (x < 0 || y < 0 || x >= tw || y >= th) {
        continue;
      }
      f(x, y, c, s.along[k], s.across[k]);
    }
  }
}

// A gently curved path from (x0, y0) in direction angle (radians), `length` long, with
// `bow` pixels of sideways bend at its middle and a small random wobble; n + 1 points.
// Half width and pressure follow a taper: they rise over the first `taperIn` and fall over
// the last `taperOut` fraction of the length.
std::vector<StrokePoint> CurvedStroke(Rng& rng, double x0, double y0, double angle, double length,
                                      double halfWidth, double pressure, double bow, double wobble,
                                      double taperIn, double taperOut, int n);

// Byte planes to pictures. `grey` holds byte levels (any real; rounded half to even and
// clamped). Output is w x h; a plane smaller than that is read wrapping, so a texture made on
// a torus of period p and written p + 1 wide repeats its first column in the last.
TBitmap GreyBitmap(const Torus& grey, int w, int h);
TBitmap ColourBitmap(const Torus& red, const Torus& green, const Torus& blue, int w, int h);
// Copies `tile` into `sheet` at (x, y).
void PutTile(TBitmap& sheet, const TBitmap& tile, int x, int y);

// Finds k in [lo, hi] with meanOf(k) == target for a meanOf that rises (or falls)
// monotonically with k, by `steps` bisections (the nearer end when the target lies outside).
template <class F>
double SolveForMean(double lo, double hi, double target, F meanOf, int steps = 40) {
  double flo = meanOf(lo);
  bool rising = meanOf(hi) >= flo;
  for (int i = 0; i < steps; ++i) {
    double mid = 0.5 * (lo + hi);
    double m = meanOf(mid);
    if ((m < target) == rising) lo = mid;
    else hi = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace material
