#pragma once
// Drawing helpers of the interface painters: a colour canvas with coverage, composited "over",
// signed distances of simple shapes (negative inside, in pixels) turned into antialiased
// coverage, and soft dabs and bristle strokes for painted pictures.
//
// Plain double arithmetic only, with sqrt, floor, sin, cos, exp and atan2 as the library
// functions: the painters give the same bytes on every run.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace ui {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
};
inline Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb Bytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double Smooth(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline double Luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Colour with coverage, kept premultiplied; starts fully transparent.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(std::size_t(w) * h * 4, 0.0) {}
  int W() const { return w_; }
  int H() const { return h_; }
  // Lays colour c with coverage a (0..1) over the pixel; outside is ignored.
  void Over(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
    if (a > 1) a = 1;
    double* p = &px_[(std::size_t(y) * w_ + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }
  double Alpha(int x, int y) const { return px_[(std::size_t(y) * w_ + x) * 4 + 3]; }
  // Straight-alpha 32-bit picture; transparent pixels are black.
  TBitmap ToAlpha() const;
  // The canvas laid over an opaque background colour, 24-bit.
  TBitmap ToOpaque(Rgb background) const;

 private:
  int w_, h_;
  std::vector<double> px_;
};

// An opaque colour picture of doubles, for painted scenes.
struct Image {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  Image() = default;
  Image(int width, int height, Rgb fill = {}) : w(width), h(height), px(std::size_t(width) * height, fill) {}
  Rgb& at(int x, int y) { return px[std::size_t(y) * w + x]; }
  Rgb at(int x, int y) const { return px[std::size_t(y) * w + x]; }
  // Bilinear read, edges clamped.
  Rgb Sample(double x, double y) const;
  // Blends c into the pixel by t (0..1); outside is ignored.
  void Blend(int x, int y, Rgb c, double t) {
    if (x < 0 || y < 0 || x >= w || y >= h || t <= 0) return;
    Rgb& p = at(x, y);
    p = Mix(p, c, t > 1 ? 1 : t);
  }
  TBitmap ToBitmap() const;
};

// --- Signed distances ---
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by);
inline double Circle(double px, double py, double cx, double cy, double r) {
  return std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r;
}
inline double Capsule(double px, double py, double ax, double ay, double bx, double by, double r) {
  return SegmentDistance(px, py, ax, ay, bx, by) - r;
}
// Axis-aligned box centred at (cx, cy), half sizes hw, hh, corners rounded by r.
double RoundBox(double px, double py, double cx, double cy, double hw, double hh, double r);
struct Pt {
  double x, y;
};
// Signed distance to a closed polygon (even-odd inside).
double Polygon(double px, double py, const std::vector<Pt>& pts);
// Coverage of a pixel by a shape whose distance at the pixel centre is d (one-pixel ramp).
inline double Coverage(double d) { return Clamp01(0.5 - d); }

// Calls f(x, y, px, py) for every pixel of the box (clipped to w x h), with px, py the pixel
// centre.
template <class F>
void ForBox(int w, int h, double x0, double y0, double x1, double y1, F f) {
  int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
  int ix1 = int(std::floor(x1)) + 1, iy1 = int(std::floor(y1)) + 1;
  if (ix0 < 0) ix0 = 0;
  if (iy0 < 0) iy0 = 0;
  if (ix1 > w) ix1 = w;
  if (iy1 > h) iy1 = h;
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) f(x, y, x + 0.5, y + 0.5);
}

// --- Painted marks ---
// A straight bristle stroke centred at (cx, cy), `length` long and `width` wide along angle
// `angle` (radians), blended into the image with opacity; the bristles (seeded by `seed`) make
// streaks along it and the ends thin out.
void BristleStroke(Image& img, double cx, double cy, double angle, double length, double width, Rgb colour,
                   double opacity, std::uint32_t seed);
// A soft round dab blended into the image.
void SoftDab(Image& img, double cx, double cy, double radius, Rgb colour, double opacity);

}  // namespace ui
