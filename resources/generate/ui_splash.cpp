// The splash window's pictures: a dark background with a painterly swirl, and the logo, a
// pencil and a brush crossed over a sweep of paint.
#include <algorithm>

#include "resources/generate/paint_util.h"
#include "resources/generate/ui.h"
#include "resources/generate/ui_draw.h"

using namespace ui;

namespace {
constexpr double kPi = 3.141592653589793;

// A tool lying along an axis from its tip: position along the axis (from the tip) and across
// it (signed).
struct Axis {
  double tx, ty, ux, uy;
  Axis(double x0, double y0, double x1, double y1) : tx(x0), ty(y0) {
    double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    ux = dx / len;
    uy = dy / len;
  }
  double Along(double px, double py) const { return (px - tx) * ux + (py - ty) * uy; }
  double Across(double px, double py) const { return -(px - tx) * uy + (py - ty) * ux; }
};

// Light falling on a round body from the upper left: 0 in shade, 1 in the highlight.
double Roundness(double across, double halfWidth) {
  double t = std::clamp(across / std::max(halfWidth, 0.5), -1.0, 1.0);
  return 0.5 + 0.5 * std::cos((t + 0.45) * kPi * 0.62);
}

// The pencil: graphite point, bare wood cone, three-faceted lacquered body, metal band, eraser.
void Pencil(Canvas& c, const Axis& a, double length, double shadowX, double shadowY, bool shadow) {
  const double hw = 6.2;
  auto halfWidth = [&](double s) {
    if (s < 0) return -1.0;
    if (s < 17) return 0.6 + (hw - 0.6) * (s / 17);
    if (s > length) return -1.0;
    return hw;
  };
  auto dist = [&](double px, double py) {
    double s = a.Along(px, py), t = a.Across(px, py);
    double w = halfWidth(s);
    double d = std::fabs(t) - w;
    d = std::max(d, -s);
    // Rounded eraser end.
    if (s > length - hw) d = std::max(d, Circle(s, t, length - hw, 0, hw));
    return d;
  };
  ForBox(c.W(), c.H(), 0, 0, c.W(), c.H(), [&](int x, int y, double px, double py) {
    if (shadow) {
      double d = dist(px - shadowX, py - shadowY);
      c.Over(x, y, Rgb{}, 0.38 * Clamp01(0.5 - d / 3.0));
      return;
    }
    double d = dist(px, py);
    double cover = Coverage(d);
    if (cover <= 0) return;
    double s = a.Along(px, py), t = a.Across(px, py);
    double w = std::max(halfWidth(s), 0.6);
    double light = Roundness(t, w);
    Rgb col;
    if (s < 5.5) {
      col = Mix(Bytes(40, 42, 46), Bytes(120, 124, 132), light);
    } else if (s < 17) {
      // Shaved wood with the scalloped edge of the lacquer.
      col = Mix(Bytes(196, 150, 100), Bytes(246, 214, 168), light);
      double scallop = 15.5 + 1.4 * std::cos(t * 1.5);
      if (s > scallop) col = Mix(Bytes(200, 120, 20), Bytes(252, 196, 70), light);
    } else if (s < length - 16) {
      // Three facets of a hexagonal body.
      double f = t / w;
      Rgb facet = f < -0.33 ? Bytes(255, 214, 92) : f < 0.33 ? Bytes(246, 186, 48) : Bytes(206, 136, 24);
      col = Mix(Scale(facet, 0.86), facet, light);
      if (std::fabs(std::fabs(f) - 0.33) < 0.06) col = Scale(col, 0.9);
    } else if (s < length - 8) {
      // The metal band with two grooves.
      col = Mix(Bytes(128, 132, 140), Bytes(236, 238, 242), light);
      double g = s - (length - 16);
      if (std::fabs(g - 2.5) < 0.55 || std::fabs(g - 5.5) < 0.55) col = Scale(col, 0.72);
    } else {
      col = Mix(Bytes(200, 96, 112), Bytes(244, 156, 164), light);
    }
    double rim = 1 - Coverage(d + 0.9);
    c.Over(x, y, Mix(col, Bytes(28, 22, 18), 0.45 * rim), cover);
  });
}

// The brush: a paint-loaded bristle tip, a metal ferrule and a tapering lacquered handle.
void Brush(Canvas& c, const Axis& a, double length, double shadowX, double shadowY, bool shadow) {
  auto halfWidth = [&](double s) {
    if (s < 0 || s > length) return -1.0;
    if (s < 24) {
      // Bristles: a pointed tip swelling to the ferrule.
      double u = s / 24;
      return 0.4 + 5.4 * std::sqrt(u) * (1 - 0.18 * u);
    }
    if (s < 38) return 5.0 - 0.6 * (s - 24) / 14;
    // Handle: swells a little past the ferrule, then tapers to a rounded end.
    double u = (s - 38) / (length - 38);
    return 4.6 + 1.0 * std::sin(u * kPi * 0.6) - 2.4 * u * u;
  };
  auto dist = [&](double px, double py) {
    double s = a.Along(px, py), t = a.Across(px, py);
    double d = std::fabs(t) - halfWidth(s);
    d = std::max(d, -s);
    double endW = halfWidth(length - 0.01);
    if (s > length - endW) d = std::max(d, Circle(s, t, length - endW, 0, endW));
    return d;
  };
  ForBox(c.W(), c.H(), 0, 0, c.W(), c.H(), [&](int x, int y, double px, double py) {
    if (shadow) {
      double d = dist(px - shadowX, py - shadowY);
      c.Over(x, y, Rgb{}, 0.38 * Clamp01(0.5 - d / 3.0));
      return;
    }
    double d = dist(px, py);
    double cover = Coverage(d);
    if (cover <= 0) return;
    double s = a.Along(px, py), t = a.Across(px, py);
    double w = std::max(halfWidth(s), 0.5);
    double light = Roundness(t, w);
    Rgb col;
    if (s < 24) {
      // Emerald paint on the tip giving way to pale bristles, with hair streaks.
      double load = Smooth(9, 19, s);
      Rgb paint = Mix(Bytes(14, 120, 86), Bytes(72, 214, 160), light);
      Rgb hair = Mix(Bytes(150, 118, 78), Bytes(232, 204, 160), light);
      col = Mix(paint, hair, load);
      double streak = 0.85 + 0.15 * std::sin(t * 4.1 + s * 0.15);
      col = Scale(col, streak);
    } else if (s < 38) {
      col = Mix(Bytes(118, 122, 132), Bytes(240, 242, 246), light);
      if (std::fabs(s - 27) < 0.6 || std::fabs(s - 35) < 0.6) col = Scale(col, 0.7);
    } else {
      col = Mix(Bytes(92, 20, 30), Bytes(206, 64, 70), light);
      // A long specular streak along the lacquer.
      double spec = std::exp(-((t / w + 0.42) * (t / w + 0.42)) / 0.012);
      col = Mix(col, Bytes(255, 226, 226), 0.55 * spec);
    }
    double rim = 1 - Coverage(d + 0.9);
    c.Over(x, y, Mix(col, Bytes(26, 16, 16), 0.45 * rim), cover);
  });
}

}  // namespace

TBitmap PaintSplashLogo() {
  const int n = 124;
  Canvas c(n, n);
  const double cx = 62, cy = 62;
  // A sweep of paint around the tools: an open ring stroke, thin at its start, full in the
  // middle, dry at its end, its colour travelling from teal through gold to coral.
  const double a0 = 0.62 * kPi, a1 = 2.38 * kPi;
  ForBox(n, n, 0, 0, n, n, [&](int x, int y, double px, double py) {
    double dx = px - cx, dy = py - cy;
    double r = std::sqrt(dx * dx + dy * dy);
    double phi = std::atan2(dy, dx);
    // Unwrap the angle into the stroke's range.
    while (phi < a0) phi += 2 * kPi;
    if (phi > a1) return;
    double u = (phi - a0) / (a1 - a0);
    double radius = 50 - 4 * u;
    double w = 1.5 + 7.5 * std::sin(std::min(u, 0.92) / 0.92 * kPi * 0.55 + 0.08);
    double t = (r - radius) / w;
    if (std::fabs(t) >= 1.25) return;
    double edge = Clamp01((1 - std::fabs(t)) * w + 0.5);
    double bristle = 0.72 + 0.28 * paint::Noise1((t + 1) * 9, 11) ;
    double dry = 1 - Smooth(0.8, 1.0, u) * (0.4 + 0.6 * paint::Noise1((t + 1) * 5 + u * 3, 12));
    Rgb col = u < 0.5 ? Mix(Bytes(32, 168, 140), Bytes(244, 186, 72), u / 0.5)
                      : Mix(Bytes(244, 186, 72), Bytes(232, 96, 84), (u - 0.5) / 0.5);
    col = Scale(col, 0.9 + 0.1 * (1 - t) / 2);
    c.Over(x, y, col, edge * bristle * Clamp01(dry));
  });
  // Crossed tools, tips down: the pencil from the lower left, the brush from the lower right.
  Axis pencil(30, 100, 96, 30), brush(96, 102, 26, 30);
  Pencil(c, pencil, 92, 2.0, 3.0, true);
  Pencil(c, pencil, 92, 0, 0, false);
  Brush(c, brush, 98, 2.0, 3.0, true);
  Brush(c, brush, 98, 0, 0, false);
  return c.ToAlpha();
}

TBitmap PaintSplashBackground() {
  const int w = 327, h = 315;
  Image img(w, h);
  // A deep charcoal ground, lighter behind the logo, with a vignette.
  const double lx = 159, ly = 100;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = (x + 0.5 - lx) / 190, dy = (y + 0.5 - ly) / 170;
      double glow = std::exp(-(dx * dx + dy * dy) * 2.2);
      double vignette = 1 - 0.35 * Smooth(0.6, 1.5, std::sqrt(dx * dx + dy * dy));
      Rgb base = Mix(Bytes(26, 27, 30), Bytes(58, 62, 70), glow);
      img.at(x, y) = Scale(base, vignette);
    }
  // The swirl: bristle strokes laid along spiral arms around the logo, in muted paint colours,
  // fading out before the text lines below.
  const Rgb colours[] = {Bytes(46, 150, 120), Bytes(196, 150, 72), Bytes(120, 96, 170), Bytes(70, 120, 170),
                         Bytes(180, 90, 80)};
  paint::Rng rng(0x5A1A5B);
  const int arms = 6;
  for (int arm = 0; arm < arms; ++arm) {
    Rgb col = Mix(colours[arm % 5], Bytes(120, 124, 130), 0.3);
    double start = arm * 2 * kPi / arms + rng.Range(-0.2, 0.2);
    double width = rng.Range(10, 20);
    for (double t = 0; t < 1; t += 0.006) {
      double theta = start + t * 2.6 * kPi * 0.5;
      double r = 30 + 150 * t;
      double px = lx + r * std::cos(theta), py = ly + r * 0.82 * std::sin(theta);
      double tangent = theta + kPi / 2 + 0.35;
      double fadeText = 1 - Smooth(170, 225, py);
      double strength = 0.06 * std::sin(t * kPi) * fadeText * (0.6 + 0.4 * paint::Noise1(t * 6 + arm, 31));
      if (strength <= 0.002) continue;
      double wide = width * (0.5 + 0.7 * t) * (0.7 + 0.6 * paint::Noise1(t * 9 + arm * 3, 32));
      BristleStroke(img, px + rng.Normal(), py + rng.Normal(), tangent, 26, wide, col, strength,
                    std::uint32_t(arm * 1000 + int(t * 1000)));
    }
  }
  // A few bright flecks of paint caught in the swirl.
  for (int i = 0; i < 60; ++i) {
    double theta = rng.Range(0, 2 * kPi), r = rng.Range(40, 150);
    double px = lx + r * std::cos(theta), py = ly + r * 0.82 * std::sin(theta);
    if (py > 200) continue;
    SoftDab(img, px, py, rng.Range(1.5, 3.5), colours[rng.Below(5)], rng.Range(0.1, 0.3));
  }
  // Canvas grain.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double g = (paint::Hash01(x, y, 77) - 0.5) * 0.018 + (paint::ValueNoise(x * 0.7, y * 0.7, 78) - 0.5) * 0.02;
      Rgb& p = img.at(x, y);
      p = {p.r + g, p.g + g, p.b + g};
    }
  return img.ToBitmap();
}
