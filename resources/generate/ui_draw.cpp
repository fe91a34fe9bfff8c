/*
 * Turns the doubles of a Canvas or Image into bitmaps and paints the header's shapes and marks.
 * Bitmap bytes are written blue, green, red (then alpha), so each writer swaps the red and blue
 * channels. The distance functions return pixels, negative inside, for Coverage to ramp over one
 * pixel. BristleStroke and SoftDab visit only the clipped box the mark can reach and blend into an
 * opaque Image.
 */
#include "resources/generate/ui_draw.h"

#include <algorithm>

#include "resources/generate/paint_util.h"

namespace ui {

namespace {
// Maps 0..1 to a byte with rounding: 0.5 gives floor(127.5 + 0.5) = 128; values outside 0..1 are
// clamped first.
std::uint8_t Byte(double v) {
  v = v * 255.0;
  if (v < 0) v = 0;
  if (v > 255) v = 255;
  return std::uint8_t(std::floor(v + 0.5));
}
}  // namespace

TBitmap Canvas::ToAlpha() const {
  TBitmap b(w_, h_, PixelFormat::pf32bit);
  for (int y = 0; y < h_; ++y) {
    std::uint8_t* d = b.ScanLine(y);
    for (int x = 0; x < w_; ++x, d += 4) {
      const double* p = &px_[(std::size_t(y) * w_ + x) * 4];
      // Zero is tested on the rounded byte, so coverage under half a step becomes transparent
      // black instead of dividing by a near-zero alpha.
      std::uint8_t a = Byte(p[3]);
      if (a == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      // The canvas is premultiplied, so dividing by coverage gives back the straight colour.
      d[0] = Byte(p[2] / p[3]);
      d[1] = Byte(p[1] / p[3]);
      d[2] = Byte(p[0] / p[3]);
      d[3] = a;
    }
  }
  return b;
}

TBitmap Canvas::ToOpaque(Rgb bg) const {
  TBitmap b(w_, h_);
  for (int y = 0; y < h_; ++y) {
    std::uint8_t* d = b.ScanLine(y);
    for (int x = 0; x < w_; ++x, d += 3) {
      const double* p = &px_[(std::size_t(y) * w_ + x) * 4];
      // Premultiplied colour plus the background weighted by the uncovered part.
      d[0] = Byte(p[2] + bg.b * (1 - p[3]));
      d[1] = Byte(p[1] + bg.g * (1 - p[3]));
      d[2] = Byte(p[0] + bg.r * (1 - p[3]));
    }
  }
  return b;
}

Rgb Image::Sample(double x, double y) const {
  // Pixel centres sit at half-integers: x = 1.0 becomes 0.5, so x0 = 0, fx = 0.5 and pixels 0 and
  // 1 are mixed evenly.
  x -= 0.5;
  y -= 0.5;
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  double fx = x - x0, fy = y - y0;
  auto get = [&](int xx, int yy) { return at(std::clamp(xx, 0, w - 1), std::clamp(yy, 0, h - 1)); };
  Rgb a = Mix(get(x0, y0), get(x0 + 1, y0), fx), b = Mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx);
  return Mix(a, b, fy);
}

TBitmap Image::ToBitmap() const {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* d = b.ScanLine(y);
    for (int x = 0; x < w; ++x, d += 3) {
      Rgb c = at(x, y);
      d[0] = Byte(c.b);
      d[1] = Byte(c.g);
      d[2] = Byte(c.r);
    }
  }
  return b;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  // A zero-length segment measures to its end a.
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = Clamp01(t);
  double qx = ax + dx * t - px, qy = ay + dy * t - py;
  return std::sqrt(qx * qx + qy * qy);
}

double RoundBox(double px, double py, double cx, double cy, double hw, double hh, double r) {
  // Inside, both terms are negative and the distance is the nearer side: at the centre of a box
  // with hw = hh = 5, r = 0, it gives -5.
  double qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
  double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

double Polygon(double px, double py, const std::vector<Pt>& pts) {
  double best = 1e30;
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Pt& a = pts[i];
    const Pt& b = pts[j];
    best = std::min(best, SegmentDistance(px, py, a.x, a.y, b.x, b.y));
    // Even-odd crossing test to the right of the point; the first condition ensures a.y differs
    // from b.y before the division.
    if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -best : best;
}

void BristleStroke(Image& img, double cx, double cy, double angle, double length, double width, Rgb colour,
                   double opacity, std::uint32_t seed) {
  const double ux = std::cos(angle), uy = std::sin(angle);
  const double half = length / 2, hw = width / 2;
  const double reach = half + hw + 1;
  ForBox(img.w, img.h, cx - reach, cy - reach, cx + reach, cy + reach, [&](int x, int y, double px, double py) {
    double dx = px - cx, dy = py - cy;
    double along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
    double t = along / half;  // -1 .. 1 over the stroke
    if (t <= -1 || t >= 1) return;
    // The stroke is full in its middle and thins towards both ends, more at the end it leaves.
    double body = hw * (t < 0 ? std::sqrt(1 - t * t * t * t) : std::sqrt(1 - t * t));
    double edge = Clamp01(body + 0.5 - std::fabs(across));
    if (edge <= 0) return;
    // Bristles: streaks across the width, each with its own load of paint, fading along.
    double lane = (across / std::max(hw, 0.5) + 1) * 3.5;
    double streak = paint::Noise1(lane, seed) * 0.6 + 0.4;
    double dry = 1 - 0.5 * Smooth(0.2, 1.0, t) * paint::Noise1(lane * 1.7 + 9.1, seed + 7);
    img.Blend(x, y, colour, opacity * edge * streak * dry);
  });
}

void SoftDab(Image& img, double cx, double cy, double radius, Rgb colour, double opacity) {
  ForBox(img.w, img.h, cx - radius, cy - radius, cx + radius, cy + radius, [&](int x, int y, double px, double py) {
    double d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) / radius;
    if (d >= 1) return;
    // Falloff (1 - d²)²: halfway out, d = 0.5 gives 0.5625 of the opacity.
    double c = 1 - d * d;
    img.Blend(x, y, colour, opacity * c * c);
  });
}

}  // namespace ui
