// The information windows' pictures: the logo that the about window's banner carries, and the
// donation window's two buttons (a cup of coffee and the word "DONATE" or "DON").
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "resources/generate/paint_util.h"
#include "resources/generate/ui.h"
#include "resources/generate/ui_draw.h"

using namespace ui;

namespace {
constexpr double kPi = 3.141592653589793;

// A 32-bit picture reduced to w x h with its colours weighted by their alpha, so that the
// transparent black around a shape leaves no dark fringe.
TBitmap ReduceAlpha(const TBitmap& picture, int w, int h) {
  TBitmap out(w, h, PixelFormat::pf32bit);
  const double sx = double(picture.Width()) / w, sy = double(picture.Height()) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum[4] = {0, 0, 0, 0}, area = 0;
      for (int v = int(std::floor(y * sy)); v < int(std::ceil((y + 1) * sy)) && v < picture.Height(); ++v) {
        double wy = std::min<double>(v + 1, (y + 1) * sy) - std::max<double>(v, y * sy);
        for (int u = int(std::floor(x * sx)); u < int(std::ceil((x + 1) * sx)) && u < picture.Width(); ++u) {
          double wx = std::min<double>(u + 1, (x + 1) * sx) - std::max<double>(u, x * sx);
          const std::uint8_t* p = picture.ScanLine(v) + u * 4;
          double a = p[3] / 255.0, k = wx * wy;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a * k;
          sum[3] += a * k;
          area += k;
        }
      }
      std::uint8_t* d = out.ScanLine(y) + x * 4;
      double alpha = area > 0 ? sum[3] / area : 0;
      for (int c = 0; c < 3; ++c)
        d[c] = std::uint8_t(sum[3] > 0 ? std::clamp(std::floor(sum[c] / sum[3] + 0.5), 0.0, 255.0) : 0);
      d[3] = std::uint8_t(std::clamp(std::floor(alpha * 255 + 0.5), 0.0, 255.0));
    }
  return out;
}

// --- Monoline capitals for the donation buttons ---

using Shape = std::function<double(double, double)>;

double Arc(double px, double py, double cx, double cy, double rx, double ry, double a0, double a1) {
  // Distance to a stretched half ring, measured in the circle's space and scaled back.
  const double k = std::min(rx, ry);
  const double ux = (px - cx) * k / rx, uy = (py - cy) * k / ry;
  const double a = std::atan2(uy, ux);
  if (a >= a0 && a <= a1) return std::fabs(std::sqrt(ux * ux + uy * uy) - k);
  const double e0 = std::hypot(ux - k * std::cos(a0), uy - k * std::sin(a0));
  const double e1 = std::hypot(ux - k * std::cos(a1), uy - k * std::sin(a1));
  return std::min(e0, e1);
}

// The centre line of a capital of height h standing on (x, base), and its advance.
struct Glyph {
  double advance;
  std::function<double(double px, double py, double x, double base, double h)> centre;
};

Glyph Letter(char c) {
  auto seg = [](double px, double py, double ax, double ay, double bx, double by) {
    return SegmentDistance(px, py, ax, ay, bx, by);
  };
  switch (c) {
    case 'D':
      return {0.66, [=](double px, double py, double x, double b, double h) {
                const double w = 0.66 * h, t = b - h, r = h / 2;
                return std::min({seg(px, py, x, t, x, b), seg(px, py, x, t, x + w - r, t), seg(px, py, x, b, x + w - r, b),
                                 Arc(px, py, x + w - r, b - r, r, r, -kPi / 2, kPi / 2)});
              }};
    case 'O':
      return {0.72, [=](double px, double py, double x, double b, double h) {
                const double w = 0.72 * h;
                return std::fabs(RoundBox(px, py, x + w / 2, b - h / 2, w / 2, h / 2, w / 2));
              }};
    case 'N':
      return {0.64, [=](double px, double py, double x, double b, double h) {
                const double w = 0.64 * h, t = b - h;
                return std::min({seg(px, py, x, b, x, t), seg(px, py, x, t, x + w, b), seg(px, py, x + w, b, x + w, t)});
              }};
    case 'A':
      return {0.72, [=](double px, double py, double x, double b, double h) {
                const double w = 0.72 * h, t = b - h, m = b - 0.36 * h;
                return std::min({seg(px, py, x, b, x + w / 2, t), seg(px, py, x + w / 2, t, x + w, b),
                                 seg(px, py, x + 0.2 * w, m, x + 0.8 * w, m)});
              }};
    case 'T':
      return {0.62, [=](double px, double py, double x, double b, double h) {
                const double w = 0.62 * h, t = b - h;
                return std::min(seg(px, py, x, t, x + w, t), seg(px, py, x + w / 2, t, x + w / 2, b));
              }};
    default:  // 'E'
      return {0.52, [=](double px, double py, double x, double b, double h) {
                const double w = 0.52 * h, t = b - h, m = b - h / 2;
                return std::min({seg(px, py, x, t, x, b), seg(px, py, x, t, x + w, t), seg(px, py, x, m, x + 0.85 * w, m),
                                 seg(px, py, x, b, x + w, b)});
              }};
  }
}

// A word of monoline capitals, centred on cx, standing on `base`: the distance to its strokes.
Shape Word(std::string_view word, double cx, double base, double h, double stroke) {
  const double gap = 0.26 * h;
  double width = -gap;
  for (char c : word) width += Letter(c).advance * h + gap;
  std::vector<std::pair<double, Glyph>> placed;
  double x = cx - width / 2;
  for (char c : word) {
    Glyph g = Letter(c);
    placed.emplace_back(x, g);
    x += g.advance * h + gap;
  }
  return [=](double px, double py) {
    double d = 1e9;
    for (const auto& [gx, g] : placed) d = std::min(d, g.centre(px, py, gx, base, h));
    return d - stroke / 2;
  };
}

// A cup of coffee on its saucer, with two curls of steam: the distance to each part.
struct Cup {
  double cx, base;
  double Saucer(double px, double py) const { return RoundBox(px, py, cx, base - 2.2, 15, 2.2, 2.2); }
  double Body(double px, double py) const {
    // A bowl: wide at the rim, rounded at the foot.
    const double top = base - 22, foot = base - 4;
    const double t = std::clamp((py - top) / (foot - top), 0.0, 1.0);
    const double half = 11 - 3.5 * t * t;
    const double side = std::fabs(px - cx) - half;
    return std::max({side, top - py, py - foot});
  }
  double Handle(double px, double py) const {
    return std::fabs(Circle(px, py, cx + 11.5, base - 15, 4.2)) - 1.5;
  }
  double Coffee(double px, double py) const { return RoundBox(px, py, cx, base - 22, 10.2, 1.6, 1.6); }
  double Steam(double px, double py, double dx) const {
    // A gentle S rising from the cup.
    const double x0 = cx + dx, top = base - 38, bottom = base - 25;
    if (py < top - 1 || py > bottom + 1) return 1e9;
    const double t = (py - bottom) / (top - bottom);
    const double curve = x0 + 2.2 * std::sin(t * 2 * kPi);
    return std::fabs(px - curve) - 1.0 * (1 - 0.6 * t);
  }
};
}  // namespace

TBitmap PaintDonationButton(bool french) {
  const int w = 136, h = 60;
  Canvas c(w, h);
  auto button = [&](double px, double py) { return RoundBox(px, py, w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, 12); };
  // A warm golden button: lighter at the top, with a thin darker rim and a soft sheen.
  ForBox(w, h, 0, 0, w, h, [&](int x, int y, double px, double py) {
    const double d = button(px, py);
    const double cover = Coverage(d);
    if (cover <= 0) return;
    const double t = py / h;
    Rgb col = Mix(Bytes(255, 222, 128), Bytes(242, 166, 46), t);
    col = Mix(col, Bytes(255, 246, 214), 0.35 * (1 - Smooth(0.0, 0.5, t)) * Smooth(0.05, 0.2, t));
    const double rim = Clamp01(1.2 + d);
    col = Mix(col, Bytes(178, 108, 24), 0.8 * rim);
    c.Over(x, y, col, cover);
  });
  // The cup on the left.
  const Cup cup{28, 52};
  auto layer = [&](const std::function<double(double, double)>& shape, Rgb colour, double opacity = 1.0) {
    ForBox(w, h, 0, 0, w, h, [&](int x, int y, double px, double py) {
      const double cover = Coverage(shape(px, py)) * opacity;
      if (cover > 0) c.Over(x, y, colour, cover);
    });
  };
  auto shadowed = [&](const std::function<double(double, double)>& shape) {
    return [shape](double px, double py) { return shape(px - 0.8, py - 1.2); };
  };
  auto cupShape = [&](double px, double py) {
    return std::min({cup.Saucer(px, py), cup.Body(px, py), cup.Handle(px, py)});
  };
  layer(shadowed(cupShape), Bytes(120, 70, 10), 0.35);
  layer([&](double px, double py) { return cup.Saucer(px, py); }, Bytes(238, 238, 236));
  layer([&](double px, double py) { return cup.Handle(px, py); }, Bytes(250, 250, 248));
  ForBox(w, h, 0, 0, w, h, [&](int x, int y, double px, double py) {
    const double cover = Coverage(cup.Body(px, py));
    if (cover <= 0) return;
    // Porcelain, shaded towards its right side.
    const double s = Clamp01((px - (cup.cx - 11)) / 22);
    c.Over(x, y, Mix(Bytes(255, 255, 255), Bytes(206, 204, 200), s * s), cover);
  });
  layer([&](double px, double py) { return cup.Coffee(px, py); }, Bytes(112, 62, 28));
  layer([&](double px, double py) { return std::min(cup.Steam(px, py, -4), cup.Steam(px, py, 4)); },
        Bytes(255, 255, 255), 0.75);
  // The word, pressed into the button: a light edge below, dark brown letters.
  const Shape word = Word(french ? "DON" : "DONATE", 91, 38, 15, 3.0);
  layer([&](double px, double py) { return word(px, py - 1); }, Bytes(255, 240, 200), 0.8);
  layer(word, Bytes(84, 44, 12));
  return c.ToAlpha();
}

TBitmap PaintAboutLogo() {
  const int w = 380, h = 105;
  Image img(w, h, Bytes(255, 255, 255));
  // A long sweep of paint from behind the tools to the right, thick in its middle, dry at its
  // end, travelling from teal through gold to coral like the splash's ring.
  const int steps = 340;
  for (int i = 0; i < steps; ++i) {
    const double t = double(i) / (steps - 1);
    const double x = 92 + t * 282;
    const double y = 56 - 16 * std::sin(t * kPi * 0.9) + 6 * t;
    const double slope = std::atan2(-16 * 0.9 * kPi * std::cos(t * kPi * 0.9) + 6, 282);
    const double width = 10 + 26 * std::sin(std::min(t, 0.93) / 0.93 * kPi * 0.62 + 0.06);
    const Rgb col = t < 0.5 ? Mix(Bytes(32, 168, 140), Bytes(244, 186, 72), t / 0.5)
                            : Mix(Bytes(244, 186, 72), Bytes(232, 96, 84), (t - 0.5) / 0.5);
    const double dry = 1 - 0.55 * Smooth(0.78, 1.0, t);
    BristleStroke(img, x, y, slope, 24, width, col, 0.22 * dry, std::uint32_t(7000 + i / 6));
  }
  // Flecks of paint thrown off the sweep.
  paint::Rng rng(0xAB0715);
  for (int i = 0; i < 26; ++i) {
    const double t = rng.Range(0.15, 1.0);
    const double x = 92 + t * 282 + rng.Range(-6, 6);
    const double y = 56 - 16 * std::sin(t * kPi * 0.9) + 6 * t + rng.Range(-30, 30);
    const Rgb col = t < 0.5 ? Mix(Bytes(32, 168, 140), Bytes(244, 186, 72), t / 0.5)
                            : Mix(Bytes(244, 186, 72), Bytes(232, 96, 84), (t - 0.5) / 0.5);
    SoftDab(img, x, y, rng.Range(1.2, 2.8), col, rng.Range(0.4, 0.8));
  }
  TBitmap logo = img.ToBitmap();
  // The splash's crossed pencil and brush over the start of the sweep.
  paint::PutPicture(logo, ReduceAlpha(PaintSplashLogo(), 104, 104), 2, 0);
  return logo;
}
