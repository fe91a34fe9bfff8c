#pragma once
// Shared helpers of the picture painters: a private random generator (the painters never touch
// the program's RandSeed, so a painter gives the same pixels whatever ran before it), value
// noise, float planes with blurs and soft dabs, and the conversions into working pictures.
//
// Every result must be the same on every run and machine of our kind: arithmetic is plain
// IEEE double/float without contraction, and the only library functions used are sqrt, floor,
// sin and cos.
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace paint {

// splitmix64: small, fast and good enough for textures; one instance per picture or per mark.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next64() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint32_t Next() { return std::uint32_t(Next64() >> 32); }
  // 0 .. n - 1 (0 when n <= 0).
  int Below(int n) { return n <= 0 ? 0 : int((std::uint64_t(Next()) * std::uint32_t(n)) >> 32); }
  // [0, 1).
  double Real() { return double(Next64() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Real(); }
  bool Chance(double p) { return Real() < p; }
  // Roughly normal with mean 0 and deviation 1 (sum of four uniforms; no tails past +-3.5).
  double Normal() { return (Real() + Real() + Real() + Real() - 2.0) * 1.7320508075688772; }

 private:
  std::uint64_t state_;
};

// Smooth value noise in [0, 1): hashed lattice values, quintic interpolation.
double ValueNoise(double x, double y, std::uint32_t seed);
// Fractal sum of `octaves` value-noise layers, each twice the frequency and `gain` times the
// weight of the one before, normalised to [0, 1).
double Fbm(double x, double y, int octaves, std::uint32_t seed, double gain = 0.5);
// One-dimensional value noise in [0, 1).
double Noise1(double x, std::uint32_t seed);

// A hash of two integers and a seed, in [0, 1).
double Hash01(int x, int y, std::uint32_t seed);

inline double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double SmoothStep(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// A plane of float values (coverage, height, grey level), rows top-down.
struct Plane {
  int w = 0, h = 0;
  std::vector<float> v;
  Plane() = default;
  Plane(int width, int height, float fill = 0) : w(width), h(height), v(std::size_t(width) * height, fill) {}
  float& at(int x, int y) { return v[std::size_t(y) * w + x]; }
  float at(int x, int y) const { return v[std::size_t(y) * w + x]; }
  // Bilinear read with clamped edges.
  double Sample(double x, double y) const;
};

// Separable box blur of radius r (window 2r + 1), edges clamped.
void BoxBlur(Plane& p, int r);
// Three box passes: close to a Gaussian of deviation about r.
void SoftBlur(Plane& p, int r);

// A soft round dab: coverage falls from 1 inside radius - soft to 0 at radius. Composited
// "over": value := value + opacity * cover * (1 - value).
void DabOver(Plane& p, double cx, double cy, double radius, double opacity, double soft = 1.0);
// The same, but the plane keeps the larger of its value and opacity * cover.
void DabMax(Plane& p, double cx, double cy, double radius, double opacity, double soft = 1.0);

// Values 0..1 as a grey 24-bit picture (0 black, 1 white), Round to bytes.
TBitmap GreyPicture(const Plane& grey);
// Ink coverage 0..1 as dark marks on white: byte := 255 - Round(ink * depth).
TBitmap InkPicture(const Plane& ink, double depth = 245.0);
// A 32-bit brush: alpha from `alpha` (0..1), colour bytes from `shade` (0..1 of 255, all three
// channels alike) or black when shade is null; fully transparent pixels are black.
TBitmap AlphaPicture(const Plane& alpha, const Plane* shade = nullptr);

// Box-filtered reduction to w x h (contact sheets); keeps the format, alpha averaged too.
TBitmap Reduce(const TBitmap& picture, int w, int h);
// Copies `picture` onto `target` at (x, y); a 32-bit picture is blended by its alpha onto a
// 24-bit target. Clipped.
void PutPicture(TBitmap& target, const TBitmap& picture, int x, int y);

}  // namespace paint
