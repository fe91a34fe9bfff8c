// The retouch brush window: the soft round tip the brush is resampled from, and the two icons
// beside its sliders (size and strength).
#include <cmath>

#include "resources/generate/ui.h"
#include "resources/generate/ui_draw.h"

using namespace ui;

TBitmap PaintRetouchTip() {
  // An airbrush tip: fully dark over its inner fifth, then fading smoothly, and white from the
  // circle that touches the picture's edges outward. Dark is where the brush acts.
  TBitmap tip(200, 200);
  for (int y = 0; y < 200; ++y) {
    std::uint8_t* p = tip.ScanLine(y);
    for (int x = 0; x < 200; ++x, p += 3) {
      const double t = std::sqrt((x + 0.5 - 100) * (x + 0.5 - 100) + (y + 0.5 - 100) * (y + 0.5 - 100)) / 100;
      const double light = t >= 1 ? 1.0 : Smooth(0.2, 1.0, t);
      p[0] = p[1] = p[2] = std::uint8_t(std::floor(light * 255 + 0.5));
    }
  }
  return tip;
}

namespace {
const Rgb kInk = Bytes(62, 70, 86), kFace = Bytes(150, 160, 176), kLight = Bytes(236, 238, 242);

// Lays `shape` (a signed distance) on the canvas in `colour`, with a dark rim.
template <class Shape>
void Lay(Canvas& c, Shape shape, Rgb colour) {
  ForBox(c.W(), c.H(), 0, 0, c.W(), c.H(), [&](int x, int y, double px, double py) {
    const double d = shape(px, py);
    c.Over(x, y, kInk, Coverage(d));
    c.Over(x, y, colour, Coverage(d + 1.1));
  });
}
}  // namespace

TBitmap PaintRetouchSizeIcon() {
  // A small and a large dab side by side.
  Canvas c(24, 24);
  Lay(c, [](double x, double y) { return Circle(x, y, 5.5, 16.5, 3.6); }, kFace);
  Lay(c, [](double x, double y) { return Circle(x, y, 15.0, 11.5, 8.0); }, kFace);
  return c.ToAlpha();
}

TBitmap PaintRetouchStrengthIcon() {
  // A drop, light at the top and dark at the bottom: how strongly the brush lays the effect.
  Canvas c(24, 24);
  auto drop = [](double x, double y) {
    const double round = Circle(x, y, 12, 14.5, 7.2);
    const double tip = Polygon(x, y, {{12.0, 3.0}, {18.0, 11.2}, {6.0, 11.2}});
    return std::min(round, tip);
  };
  ForBox(24, 24, 0, 0, 24, 24, [&](int x, int y, double px, double py) {
    const double d = drop(px, py);
    c.Over(x, y, kInk, Coverage(d));
    const double t = Clamp01((py - 4.0) / 17.0);
    c.Over(x, y, Mix(kLight, Bytes(40, 48, 64), t), Coverage(d + 1.1));
  });
  return c.ToAlpha();
}
