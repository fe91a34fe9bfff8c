// The small interface pictures: hand cursor, style arrows, preview inner shadows, toolbar
// reflections and the loader spinner.
#include "resources/generate/ui.h"

#include <algorithm>
#include <stdexcept>

#include "resources/generate/ui_draw.h"

using namespace ui;

namespace {
constexpr double kPi = 3.141592653589793;
}

TBitmap PaintHandCursor() {
  // A pointing hand: white with a black outline and a faint shadow; the index finger's tip at
  // (11, 1) is the cursor's hot spot.
  struct Part {
    double ax, ay, bx, by, r;
  };
  const Part finger = {11.5, 4.0, 11.5, 15.5, 2.7};
  const Part folded[] = {{15.8, 13.6, 15.8, 18.5, 2.5}, {20.0, 14.6, 20.0, 19.0, 2.4}, {23.9, 16.2, 23.9, 20.0, 2.2}};
  const Part thumb = {9.4, 21.0, 5.6, 16.6, 2.5};
  auto hand = [&](double x, double y) {
    double d = Capsule(x, y, finger.ax, finger.ay, finger.bx, finger.by, finger.r);
    for (const Part& f : folded) d = std::min(d, Capsule(x, y, f.ax, f.ay, f.bx, f.by, f.r));
    d = std::min(d, Capsule(x, y, thumb.ax, thumb.ay, thumb.bx, thumb.by, thumb.r));
    d = std::min(d, RoundBox(x, y, 17.0, 21.6, 7.6, 5.6, 3.8));  // palm
    d = std::min(d, RoundBox(x, y, 17.4, 28.2, 5.4, 2.6, 1.0));  // wrist
    return d;
  };
  Canvas c(32, 32);
  // Soft shadow, down and right.
  ForBox(32, 32, 0, 0, 32, 32, [&](int x, int y, double px, double py) {
    double d = hand(px - 1.2, py - 1.4);
    c.Over(x, y, Rgb{}, 0.28 * Clamp01(0.5 - d / 1.6));
  });
  ForBox(32, 32, 0, 0, 32, 32, [&](int x, int y, double px, double py) {
    double d = hand(px, py);
    double cover = Coverage(d);
    if (cover <= 0) return;
    // White inside a 1.2-pixel outline; the folded fingers and the thumb get their own seams.
    double inner = Coverage(d + 1.25);
    for (const Part& f : folded) {
      double seam = std::fabs(Capsule(px, py, f.ax, f.ay, f.bx, f.by, f.r));
      if (py < f.by + 0.5) inner = std::min(inner, Clamp01(seam - 0.15));
    }
    double th = std::fabs(Capsule(px, py, thumb.ax, thumb.ay, thumb.bx, thumb.by, thumb.r));
    if (px > 7.5 && py < 22.5) inner = std::min(inner, Clamp01(th - 0.15));
    double wrist = std::fabs(py - 25.7);
    if (px > 11.5 && px < 23.5) inner = std::min(inner, Clamp01(wrist - 0.1));
    Rgb white = Bytes(255, 255, 255);
    c.Over(x, y, Mix(Bytes(0, 0, 0), white, inner), cover);
  });
  return c.ToAlpha();
}

TBitmap PaintStyleArrow(int style) {
  // A rounded down arrow with a light top and a hairline shadow.
  Rgb top, bottom, rim;
  switch (style) {
    case 1: top = Bytes(222, 226, 232), bottom = Bytes(150, 158, 170), rim = Bytes(24, 26, 30); break;
    case 2: top = Bytes(64, 206, 150), bottom = Bytes(16, 128, 88), rim = Bytes(8, 74, 50); break;
    case 3: top = Bytes(132, 196, 252), bottom = Bytes(40, 112, 196), rim = Bytes(4, 10, 22); break;
    default: throw std::invalid_argument("no such window style");
  }
  const std::vector<Pt> shape = {{6.6, 2.6}, {10.4, 2.6}, {10.4, 8.4}, {14.0, 8.4},
                                 {8.5, 15.2}, {3.0, 8.4}, {6.6, 8.4}};
  auto arrow = [&](double x, double y) { return Polygon(x, y, shape) - 0.9; };
  Canvas c(17, 19);
  ForBox(17, 19, 0, 0, 17, 19, [&](int x, int y, double px, double py) {
    c.Over(x, y, Rgb{}, 0.35 * Clamp01(0.5 - arrow(px, py - 1.3) / 1.2));
  });
  ForBox(17, 19, 0, 0, 17, 19, [&](int x, int y, double px, double py) {
    double d = arrow(px, py);
    double cover = Coverage(d);
    if (cover <= 0) return;
    Rgb fill = Mix(top, bottom, Smooth(1.5, 16.0, py));
    double ring = 1 - Coverage(d + 1.0);
    c.Over(x, y, Mix(fill, rim, 0.55 * ring), cover);
  });
  return c.ToAlpha();
}

TBitmap PaintInnerShadow(int style) {
  // Shadow falling inwards from the frame, strongest from the top; a hairline frame and a faint
  // light along the bottom edge.
  double top, side, bottom, sigma, frameAlpha;
  Rgb frame;
  switch (style) {
    case 1: top = 0.62, side = 0.38, bottom = 0.2, sigma = 9, frame = Bytes(18, 20, 23), frameAlpha = 0.95; break;
    case 2: top = 0.26, side = 0.13, bottom = 0.06, sigma = 6, frame = Bytes(150, 156, 162), frameAlpha = 0.9; break;
    case 3: top = 0.5, side = 0.3, bottom = 0.16, sigma = 8, frame = Bytes(0, 0, 0), frameAlpha = 1.0; break;
    default: throw std::invalid_argument("no such window style");
  }
  const int n = 220;
  Canvas c(n, n);
  ForBox(n, n, 0, 0, n, n, [&](int x, int y, double px, double py) {
    double dl = px, dr = n - px, dt = py, db = n - py;
    double clear = (1 - top * std::exp(-dt / sigma)) * (1 - side * std::exp(-dl / sigma)) *
                   (1 - side * std::exp(-dr / sigma)) * (1 - bottom * std::exp(-db / sigma));
    c.Over(x, y, Rgb{}, 1 - clear);
    if (y == n - 2 && x > 0 && x < n - 1) c.Over(x, y, Bytes(255, 255, 255), style == 2 ? 0.5 : 0.08);
    if (x == 0 || y == 0 || x == n - 1 || y == n - 1) c.Over(x, y, frame, frameAlpha);
  });
  return c.ToAlpha();
}

TBitmap PaintReflection(int style, int width) {
  // A glossy sheen that fades downwards and towards both ends, with a crisp first line.
  Rgb tint, line;
  double body, lineAlpha;
  switch (style) {
    case 1: tint = Bytes(255, 255, 255), line = Bytes(255, 255, 255), body = 0.13, lineAlpha = 0.22; break;
    case 2: tint = Bytes(255, 255, 255), line = Bytes(40, 170, 120), body = 0.55, lineAlpha = 0.45; break;
    case 3: tint = Bytes(150, 196, 255), line = Bytes(120, 180, 255), body = 0.12, lineAlpha = 0.34; break;
    default: throw std::invalid_argument("no such window style");
  }
  const int h = 24;
  const double fade = std::min(48.0, width / 4.0);
  Canvas c(width, h);
  ForBox(width, h, 0, 0, width, h, [&](int x, int y, double px, double py) {
    double ends = Smooth(0, fade, px) * Smooth(0, fade, width - px);
    double down = 1 - py / h;
    c.Over(x, y, tint, body * ends * down * down);
    if (y == 0) c.Over(x, y, line, lineAlpha * ends);
  });
  return c.ToAlpha();
}

TBitmap PaintLoaderFrames() {
  // Eight frames of 111 x 111; the window copies a frame from one column right of its first,
  // so each frame's centre lies at 111 k + 56.5. Eight rounded arc segments on a dark disc;
  // the bright head moves one segment clockwise per frame and the others trail off.
  const int size = 111, frames = 8;
  const double R = 33, thick = 10.5, halfSpan = 16.5 * kPi / 180;
  Canvas c(size * frames, size);
  const Rgb head = Bytes(240, 250, 246), tail = Bytes(52, 170, 128);
  for (int k = 0; k < frames; ++k) {
    const double cx = 111.0 * k + 56.5, cy = 55.5;
    // A soft dark disc keeps the spinner readable over light and dark previews alike.
    ForBox(c.W(), c.H(), cx - 52, cy - 52, cx + 52, cy + 52, [&](int x, int y, double px, double py) {
      double d = Circle(px, py, cx, cy, 46);
      c.Over(x, y, Bytes(14, 16, 18), 0.62 * Clamp01(0.5 - d / 1.5));
    });
    for (int j = 0; j < 8; ++j) {
      int age = ((k - j) % 8 + 8) % 8;
      double mid = -kPi / 2 + j * kPi / 4;
      double alpha = 1.0 - age * 0.115;
      Rgb colour = Mix(head, tail, std::min(1.0, age / 3.0));
      double ex1 = cx + R * std::cos(mid - halfSpan), ey1 = cy + R * std::sin(mid - halfSpan);
      double ex2 = cx + R * std::cos(mid + halfSpan), ey2 = cy + R * std::sin(mid + halfSpan);
      ForBox(c.W(), c.H(), cx - 46, cy - 46, cx + 46, cy + 46, [&](int x, int y, double px, double py) {
        double dx = px - cx, dy = py - cy;
        double r = std::sqrt(dx * dx + dy * dy);
        double phi = std::atan2(dy, dx) - mid;
        while (phi > kPi) phi -= 2 * kPi;
        while (phi < -kPi) phi += 2 * kPi;
        double d;
        if (phi >= -halfSpan && phi <= halfSpan)
          d = std::fabs(r - R) - thick / 2;
        else
          d = std::min(Circle(px, py, ex1, ey1, thick / 2), Circle(px, py, ex2, ey2, thick / 2));
        double cover = Coverage(d);
        if (cover > 0) c.Over(x, y, colour, alpha * cover);
      });
    }
  }
  return c.ToAlpha();
}
