// Pictures of the tool windows.
#include <cmath>

#include "resources/generate/ui.h"
#include "resources/generate/ui_draw.h"

using namespace ui;

TBitmap PaintVibranceIcon() {
  // A colour wheel that brightens toward a white centre, in a thin dark ring: colours made more
  // vivid at a click.
  constexpr double kPi = 3.14159265358979323846;
  Canvas c(32, 32);
  const double cx = 16, cy = 16, r = 13.5;
  ForBox(32, 32, 0, 0, 31, 31, [&](int x, int y, double px, double py) {
    const double d = Circle(px, py, cx, cy, r);
    const double cover = Coverage(d);
    if (cover <= 0) return;
    double hue = std::atan2(py - cy, px - cx) / (2 * kPi) + 0.5;  // 0..1 around the wheel
    const double k = hue * 6;
    const int sector = int(std::floor(k)) % 6;
    const double f = k - std::floor(k);
    Rgb colour;
    switch (sector) {
      case 0: colour = {1, f, 0}; break;
      case 1: colour = {1 - f, 1, 0}; break;
      case 2: colour = {0, 1, f}; break;
      case 3: colour = {0, 1 - f, 1}; break;
      case 4: colour = {f, 0, 1}; break;
      default: colour = {1, 0, 1 - f}; break;
    }
    const double dist = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) / r;
    colour = Mix(Bytes(255, 255, 255), colour, Smooth(0.05, 0.85, dist));
    c.Over(x, y, colour, cover);
    // The rim.
    const double rim = Coverage(std::fabs(d + 0.6) - 0.7);
    c.Over(x, y, Bytes(40, 40, 48), rim * 0.9);
  });
  return c.ToAlpha();
}
