// The small pictures of the frame and text finishing: the frames window's swap and custom-frame
// pictograms, the text window's opacity scale, and the moving strip and the veil that cover the
// result pane while the brush-stroke frame is painted.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "resources/generate/ui.h"
#include "resources/generate/ui_draw.h"

using namespace ui;

namespace {
// An arrow along the vertical centre line x = cx from y0 to y1 (head at y1), shaft half width
// sw, head half width hw and length hl.
double VerticalArrow(double px, double py, double cx, double y0, double y1, double sw, double hw, double hl) {
  const double dir = y1 > y0 ? 1 : -1;
  const double neck = y1 - dir * hl;
  std::vector<Pt> pts = {{cx - sw, y0}, {cx + sw, y0}, {cx + sw, neck}, {cx + hw, neck},
                         {cx, y1},      {cx - hw, neck}, {cx - sw, neck}};
  return Polygon(px, py, pts);
}

void Shadowed(Canvas& c, const std::function<double(double, double)>& shape, Rgb top, Rgb bottom, Rgb rim) {
  ForBox(c.W(), c.H(), 0, 0, c.W(), c.H(), [&](int x, int y, double px, double py) {
    c.Over(x, y, Rgb{}, 0.35 * Clamp01(0.6 - shape(px - 1.0, py - 1.3) / 1.5));
  });
  ForBox(c.W(), c.H(), 0, 0, c.W(), c.H(), [&](int x, int y, double px, double py) {
    const double d = shape(px, py);
    const double cover = Coverage(d);
    if (cover <= 0) return;
    const Rgb fill = Mix(top, bottom, py / c.H());
    c.Over(x, y, Mix(fill, rim, 0.7 * Clamp01(1.0 - (-d) / 1.2)), cover);
  });
}
}  // namespace

TBitmap PaintSwapPictogram() {
  // Two arrows side by side, up and down: the fill and line colours change places.
  Canvas c(35, 79);
  auto up = [](double px, double py) { return VerticalArrow(px, py, 10.5, 70, 8, 3.2, 8, 12); };
  auto down = [](double px, double py) { return VerticalArrow(px, py, 24.5, 9, 71, 3.2, 8, 12); };
  Shadowed(c, up, Bytes(118, 178, 246), Bytes(36, 98, 192), Bytes(12, 34, 80));
  Shadowed(c, down, Bytes(246, 196, 110), Bytes(206, 120, 30), Bytes(90, 44, 6));
  return c.ToAlpha();
}

TBitmap PaintCustomFramePictogram() {
  // A small gilt frame with a landscape, and an opened folder: a frame picture of one's own.
  Canvas c(42, 37);
  auto outer = [](double px, double py) { return RoundBox(px, py, 18.5, 15.5, 16.5, 13.5, 1.0); };
  auto inner = [](double px, double py) { return RoundBox(px, py, 18.5, 15.5, 11.5, 8.5, 0.5); };
  ForBox(42, 37, 0, 0, 42, 37, [&](int x, int y, double px, double py) {
    c.Over(x, y, Rgb{}, 0.3 * Clamp01(0.6 - outer(px - 1.0, py - 1.3) / 1.5));
  });
  ForBox(42, 37, 0, 0, 42, 37, [&](int x, int y, double px, double py) {
    const double o = outer(px, py), i = inner(px, py);
    const double ring = Coverage(std::max(o, -i));
    if (ring > 0) {
      // Gilt: light on the top and left rails, shaded on the others.
      const bool lit = (py - 2) < (px - 2) * 0.8 ? py < 15.5 : px < 18.5;
      const Rgb gold = lit ? Bytes(238, 196, 96) : Bytes(170, 118, 40);
      c.Over(x, y, Mix(gold, Bytes(96, 60, 14), 0.6 * Clamp01(1.0 - (-o) / 1.0)), ring);
    }
    const double in = Coverage(i);
    if (in > 0) {
      const double hill = 20.5 + 3.0 * std::sin(px * 0.35) - (px - 7) * 0.12;
      Rgb scene = Mix(Bytes(130, 190, 240), Bytes(206, 232, 250), (py - 7) / 8.0);
      if (py > hill) scene = Mix(Bytes(92, 160, 70), Bytes(50, 112, 44), (py - hill) / 6.0);
      const double sun = Circle(px, py, 25, 11, 2.2);
      if (sun < 0.5) scene = Mix(scene, Bytes(255, 240, 150), Coverage(sun));
      c.Over(x, y, scene, in);
    }
  });
  // The folder, lower right.
  auto back = [](double px, double py) {
    return std::min(RoundBox(px, py, 33, 29, 8, 6, 1.2), RoundBox(px, py, 29, 22.5, 4, 2, 1));
  };
  auto front = [](double px, double py) {
    return Polygon(px, py, {{24.5, 26}, {41.5, 26}, {39.5, 35.5}, {25.5, 35.5}});
  };
  Shadowed(c, back, Bytes(226, 176, 62), Bytes(196, 140, 40), Bytes(110, 70, 10));
  Shadowed(c, front, Bytes(255, 222, 120), Bytes(236, 180, 70), Bytes(120, 80, 14));
  return c.ToAlpha();
}

TBitmap PaintTransparencyScale() {
  // A checker seen through a dark tint that grows from clear (left) to solid (right).
  TBitmap out(100, 15);
  for (int y = 0; y < 15; ++y) {
    std::uint8_t* p = out.ScanLine(y);
    for (int x = 0; x < 100; ++x, p += 3) {
      const int checker = ((x / 5 + y / 5) % 2) ? 150 : 214;
      const double a = x / 99.0;
      const double r = checker * (1 - a) + 40 * a, g = checker * (1 - a) + 52 * a, b = checker * (1 - a) + 86 * a;
      const double edge = (y == 0 || y == 14 || x == 0 || x == 99) ? 0.7 : 1.0;
      p[0] = std::uint8_t(std::lround(b * edge));
      p[1] = std::uint8_t(std::lround(g * edge));
      p[2] = std::uint8_t(std::lround(r * edge));
    }
  }
  return out;
}

TBitmap PaintWorkingStrip() {
  // Slanted stripes that repeat every 22 pixels across the strip, with a glossy top and a dark
  // rim above and below; the moving strip shifts them and fades both ends.
  const int w = 220, h = 15, period = 22;
  Canvas c(w, h);
  ForBox(w, h, 0, 0, w, h, [&](int x, int y, double px, double py) {
    double s = (px + py) / period;
    s -= std::floor(s);
    // Distance to the nearest stripe edge (at 0 and 0.5), in pixels.
    const double inLight = s < 0.5 ? 1 : 0;
    const double edge = std::min(std::fabs(s - 0.5), std::min(s, 1 - s)) * period;
    const double t = Clamp01(0.5 + edge * (inLight ? 1 : -1));
    Rgb colour = Mix(Bytes(40, 112, 206), Bytes(126, 196, 255), t);
    colour = Mix(colour, Bytes(255, 255, 255), 0.35 * Clamp01(1 - py / 7.0));
    if (y == 0 || y == h - 1) colour = Bytes(18, 44, 90);
    c.Over(x, y, colour, 0.92);
  });
  return c.ToAlpha();
}

TBitmap PaintVeil() {
  // An even, half-transparent light grey laid over the result while it is being finished.
  Canvas c(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) c.Over(x, y, Bytes(236, 238, 242), 120 / 255.0);
  return c.ToAlpha();
}
