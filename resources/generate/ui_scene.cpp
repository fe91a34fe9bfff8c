// The start pictures of the two panes: a lakeside landscape at sundown, painted with brush
// strokes, and the same scene as a pencil drawing.
#include <algorithm>

#include "resources/generate/paint_util.h"
#include "resources/generate/ui.h"
#include "resources/generate/ui_draw.h"

using namespace ui;

namespace {
constexpr double kPi = 3.141592653589793;
constexpr int kW = 800, kH = 600;
constexpr double kWater = 352;                 // the lake's far shore, where reflections mirror
constexpr double kSunX = 585, kSunY = 284;

double FarRidge(double x) {
  double n = paint::Fbm(x / 170.0, 0.5, 4, 101);
  return 300 - 110 * n * n * 1.6 + 34 * Smooth(430, 720, x);
}
double MidRidge(double x) {
  double n = paint::Fbm(x / 105.0 + 7, 3.3, 4, 102);
  return 330 - 62 * n * n * 1.5 + 10 * Smooth(500, 700, x);
}
double Treeline(double x) {
  return 346 - 16 * paint::Fbm(x / 80.0 + 3, 1.1, 3, 103) - 7 * paint::ValueNoise(x / 5.5, 0.3, 104);
}
double Shore(double x) {
  return 446 + 40 * (paint::Fbm(x / 170.0, 9, 4, 105) - 0.5) - 22 * Smooth(480, 800, x) + 10 * Smooth(0, 300, 300 - x);
}

Rgb Sky(double x, double y) {
  double t = y / kWater;
  const Rgb top = Bytes(46, 78, 146), mid = Bytes(116, 146, 196), low = Bytes(240, 190, 160), hz = Bytes(255, 222, 170);
  Rgb c = t < 0.42   ? Mix(top, mid, t / 0.42)
          : t < 0.84 ? Mix(mid, low, (t - 0.42) / 0.42)
                     : Mix(low, hz, (t - 0.84) / 0.16);
  double ds = std::sqrt((x - kSunX) * (x - kSunX) + (y - kSunY) * (y - kSunY));
  double glow = 0.5 * std::exp(-ds / 60) + 0.22 * std::exp(-ds / 210);
  c = Mix(c, Bytes(255, 214, 150), Clamp01(glow));
  // Clouds, lit warm from the low sun beneath them.
  double band = Smooth(20, 80, y) * (1 - Smooth(215, 285, y));
  if (band > 0) {
    double n = paint::Fbm(x / 230.0, y / 52.0, 5, 110);
    double dens = Smooth(0.5, 0.74, n) * band;
    if (dens > 0) {
      double below = paint::Fbm(x / 230.0, (y + 7) / 52.0, 5, 110);
      double lit = Clamp01((n - below) * 9 + 0.5);
      double near = std::exp(-std::fabs(x - kSunX) / 260);
      Rgb shade = Mix(Bytes(150, 132, 170), Bytes(196, 150, 160), y / 280);
      Rgb light = Mix(Bytes(250, 204, 176), Bytes(255, 226, 170), near);
      c = Mix(c, Mix(shade, light, Clamp01(0.25 + 0.55 * lit + 0.3 * near)), dens * 0.88);
    }
  }
  // The sun's disc.
  double sun = Coverage(ds - 17);
  return Mix(c, Bytes(255, 248, 226), sun);
}

// Everything above the waterline.
Rgb Above(double x, double y) {
  Rgb c = Sky(x, y);
  double haze = Smooth(200, kWater, y);
  double far = FarRidge(x);
  if (y > far) {
    Rgb rock = Mix(Bytes(126, 120, 166), Bytes(150, 136, 170), paint::Fbm(x / 30.0, y / 18.0, 3, 120));
    // Slopes turned to the sun catch a warm light.
    double slope = FarRidge(x + 2) - FarRidge(x - 2);
    rock = Mix(rock, Bytes(214, 160, 150), Clamp01(slope * 0.08) * 0.5);
    Rgb col = Mix(rock, Bytes(232, 190, 176), 0.45 * haze);
    c = Mix(c, col, Coverage(far - y));
  }
  double mid = MidRidge(x);
  if (y > mid) {
    Rgb rock = Mix(Bytes(70, 82, 120), Bytes(92, 100, 134), paint::Fbm(x / 24.0, y / 12.0, 3, 121));
    double slope = MidRidge(x + 2) - MidRidge(x - 2);
    rock = Mix(rock, Bytes(170, 120, 112), Clamp01(slope * 0.1) * 0.45);
    c = Mix(c, Mix(rock, Bytes(170, 150, 168), 0.35 * haze), Coverage(mid - y));
  }
  double trees = Treeline(x);
  if (y > trees) {
    double n = paint::Fbm(x / 7.0, y / 9.0, 3, 122);
    Rgb forest = Mix(Bytes(30, 54, 44), Bytes(58, 84, 56), n);
    // Treetops facing the sun glow.
    double rim = std::exp(-(y - trees) / 3.0) * (0.3 + 0.7 * std::exp(-std::fabs(x - kSunX) / 200));
    forest = Mix(forest, Bytes(176, 150, 84), rim * 0.7);
    c = Mix(c, forest, Coverage(trees - y));
  }
  // A cottage on the far shore.
  double wall = RoundBox(x, y, 266, 342.5, 9, 5.5, 0.3);
  double roof = Polygon(x, y, {{254, 337.5}, {278, 337.5}, {270, 330}, {262, 330}});
  if (wall < 1) c = Mix(c, Mix(Bytes(238, 222, 196), Bytes(200, 178, 160), Smooth(262, 275, x)), Coverage(wall));
  if (roof < 1) c = Mix(c, Bytes(160, 66, 48), Coverage(roof));
  double door = RoundBox(x, y, 270, 343, 1.5, 2, 0);
  if (door < 1) c = Mix(c, Bytes(90, 64, 40), Coverage(door));
  return c;
}

struct Foliage {
  struct Blob {
    double x, y, r;
  };
  std::vector<Blob> blobs;
  // Density above 0 inside the crown, with the light side's share in `lit`.
  double At(double x, double y, double* lit) const {
    double best = -1e9, bx = 0, by = 0, br = 1;
    for (const Blob& b : blobs) {
      double d = 1 - std::sqrt((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / b.r;
      if (d > best) best = d, bx = b.x, by = b.y, br = b.r;
    }
    double edge = best + 0.32 * (paint::Fbm(x / 11.0, y / 11.0, 3, 130) - 0.5);
    if (lit) {
      double nx = (x - bx) / br, ny = (y - by) / br;
      *lit = Clamp01(0.45 + 0.6 * (nx * 0.75 - ny * 0.55));
    }
    return edge;
  }
};

// The painted landscape before the brush pass.
Image BaseScene(Foliage& crown) {
  Image img(kW, kH);
  for (int y = 0; y < kH && y < int(kWater) + 1; ++y)
    for (int x = 0; x < kW; ++x) img.at(x, y) = Above(x + 0.5, y + 0.5);
  paint::Rng rng(0xC0FFEE);
  for (int y = int(kWater); y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double px = x + 0.5, py = y + 0.5;
      double shore = Shore(px);
      Rgb c;
      if (py < shore) {
        // Lake: the scene mirrored, broken by ripples, darker and bluer with depth.
        double depth = (py - kWater) / std::max(shore - kWater, 1.0);
        double ripple = 2.6 * std::sin(py * 0.8 + 6 * paint::ValueNoise(px / 40, py / 3, 140)) * (0.3 + depth);
        double my = 2 * kWater - py + 1.4 * (paint::ValueNoise(px / 12, py / 2, 141) - 0.5);
        Rgb refl = img.Sample(px + ripple, std::min(my, kWater - 1.0));
        Rgb water = Mix(Scale(refl, 0.9), Bytes(40, 84, 128), 0.22 + 0.3 * depth);
        double streak = paint::ValueNoise(px / 70, py / 1.4, 142);
        water = Scale(water, 0.93 + 0.14 * streak);
        // Ripples catch the sky's light in thin horizontal dashes.
        double dash = Smooth(0.72, 0.9, paint::ValueNoise(px / 26, py / 0.9, 144));
        water = Mix(water, Bytes(236, 214, 200), 0.35 * dash * (1 - depth * 0.5));
        double spread = 7 + (py - kWater) * 0.28;
        double glitter = std::exp(-((px - kSunX) / spread) * ((px - kSunX) / spread)) *
                         Smooth(0.5, 0.8, paint::ValueNoise(px / 9, py / 1.1, 143));
        water = Mix(water, Bytes(255, 238, 196), Clamp01(glitter) * 0.95);
        // A thin bright edge where the water meets the near shore.
        water = Mix(water, Bytes(220, 214, 190), 0.5 * Coverage(shore - py - 1.2) * (1 - Coverage(shore - py - 2.5)));
        c = water;
      } else {
        // Meadow: sunlit yellow-green near the water, deeper green towards us, in patches.
        double t = Smooth(shore, kH, py);
        Rgb near = Mix(Bytes(182, 176, 88), Bytes(150, 162, 78), paint::Fbm(px / 90, py / 30, 3, 150));
        Rgb close = Mix(Bytes(58, 100, 44), Bytes(88, 124, 52), paint::Fbm(px / 70, py / 40, 3, 151));
        c = Mix(near, close, t);
        c = Mix(c, Bytes(236, 214, 130), 0.3 * Coverage(py - shore - 2.5) * std::exp(-std::fabs(px - kSunX) / 300));
      }
      img.at(x, y) = c;
    }
  // Bushes on the right-hand shore.
  for (int i = 0; i < 60; ++i) {
    double bx = i < 30 ? rng.Range(640, 800) : rng.Range(230, 420);
    double by = Shore(bx) - rng.Range(1, 10), r = rng.Range(6, 16);
    Rgb c = Mix(Bytes(30, 56, 38), Bytes(92, 112, 52), rng.Real());
    c = Mix(c, Bytes(200, 170, 90), 0.4 * std::exp(-std::fabs(bx - kSunX) / 120) * rng.Real());
    SoftDab(img, bx, by, r, c, 0.92);
  }
  // The tree on the left: trunk, then the crown's blobs with light from the right.
  // Clumps of leaves around a few centres, smaller towards the crown's rim.
  const double clumps[][3] = {{150, 250, 60}, {95, 285, 40}, {205, 275, 44}, {130, 195, 42}, {185, 215, 40},
                              {75, 230, 30}, {235, 320, 26}, {60, 320, 28}, {150, 320, 40}};
  for (const auto& k : clumps)
    for (int i = 0; i < 9; ++i) {
      double a = rng.Range(0, 2 * kPi), r = k[2] * std::sqrt(rng.Real());
      crown.blobs.push_back({k[0] + r * std::cos(a), k[1] + r * 0.8 * std::sin(a), rng.Range(12, 26)});
    }
  // Trunk and two limbs reaching into the crown.
  auto limb = [&](double x0, double y0, double x1, double y1, double w0, double w1) {
    ForBox(kW, kH, std::min(x0, x1) - w0 - 2, std::min(y0, y1) - 2, std::max(x0, x1) + w0 + 2, std::max(y0, y1) + 2,
           [&](int x, int y, double px, double py) {
             double t = Clamp01((py - y1) / (y0 - y1));
             double cx = x1 + (x0 - x1) * t + 5 * std::sin(t * 3.1), hw = w1 + (w0 - w1) * t * t;
             double d = std::fabs(px - cx) - hw;
             if (d > 1) return;
             double side = Clamp01((px - cx) / hw * 0.5 + 0.5);
             Rgb bark = Mix(Bytes(40, 30, 24), Bytes(150, 110, 70), side * side * side);
             bark = Scale(bark, 0.82 + 0.3 * paint::ValueNoise(px / 2, py / 12, 160));
             img.Blend(x, y, bark, Coverage(d));
           });
  };
  limb(150, 600, 148, 300, 15, 6);
  limb(150, 420, 96, 290, 6, 2.5);
  limb(152, 380, 210, 280, 5, 2);
  ForBox(kW, kH, 20, 140, 300, 380, [&](int x, int y, double px, double py) {
    double lit = 0;
    double e = crown.At(px, py, &lit);
    if (e < -0.05) return;
    double leaf = paint::Fbm(px / 5, py / 5, 3, 131);
    // Backlit by the low sun: a dark crown, warm light only along its right-hand rim.
    double rim = Smooth(0.55, 1.0, lit) * Smooth(0.25, 0.0, e);
    Rgb col = Mix(Bytes(22, 44, 30), Bytes(70, 96, 46), lit * 0.8);
    col = Mix(col, Bytes(196, 176, 88), Clamp01(rim * 0.8 + Smooth(0.66, 0.82, leaf) * lit * 0.35));
    col = Scale(col, 0.82 + 0.34 * leaf);
    // Holes where the sky shows through the leaves.
    double hole = Smooth(0.74, 0.8, paint::Fbm(px / 9, py / 9, 2, 132)) * Smooth(0.35, 0.1, e);
    img.Blend(x, y, col, Clamp01((e + 0.05) * 12) * (1 - hole));
  });
  return img;
}

// Blurred luma of an image.
paint::Plane Lightness(const Image& img, int blur) {
  paint::Plane p(img.w, img.h);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) p.at(x, y) = float(Luma(img.at(x, y)));
  if (blur > 0) paint::SoftBlur(p, blur);
  return p;
}

// The brush pass: the scene repainted with strokes that follow its edges, flowers and grass.
Image Painted(const Image& base, const Foliage& crown) {
  Image img = base;
  paint::Plane lum = Lightness(base, 3);
  auto stroke = [&](paint::Rng& rng, double spacing, double length, double width, double opacity, bool fine) {
    for (double gy = 0; gy < kH; gy += spacing)
      for (double gx = 0; gx < kW; gx += spacing) {
        double cx = gx + rng.Range(0, spacing), cy = gy + rng.Range(0, spacing);
        double gxv = lum.Sample(cx + 1.5, cy) - lum.Sample(cx - 1.5, cy);
        double gyv = lum.Sample(cx, cy + 1.5) - lum.Sample(cx, cy - 1.5);
        double mag = std::sqrt(gxv * gxv + gyv * gyv);
        double angle;
        bool meadow = cy > Shore(cx) + 2;
        if (mag > 0.012) angle = std::atan2(gyv, gxv) + kPi / 2;
        else if (meadow) angle = kPi / 2 + rng.Range(-0.35, 0.35);
        else angle = rng.Range(-0.12, 0.12);
        if (fine && mag < 0.006 && cy < kWater - 60) continue;  // calm sky keeps the broad strokes
        Rgb c = base.Sample(cx, cy);
        double k = 1 + rng.Range(-0.05, 0.05);
        // A braced list evaluates left to right, so the draws keep their order.
        c = {c.r * k + rng.Range(-0.015, 0.015), c.g * k + rng.Range(-0.015, 0.015),
             c.b * k + rng.Range(-0.015, 0.015)};
        double len = length * rng.Range(0.7, 1.3);
        if (mag > 0.05) len *= 0.6;  // short marks at sharp edges keep them crisp
        BristleStroke(img, cx, cy, angle, len, width * rng.Range(0.8, 1.2), c, opacity, rng.Next());
      }
  };
  paint::Rng rng(0xB2B5);
  stroke(rng, 7, 18, 7, 0.5, false);
  stroke(rng, 4, 10, 3.2, 0.55, true);
  // Grass blades in the foreground meadow.
  for (int i = 0; i < 3200; ++i) {
    double x = rng.Range(0, kW), y = rng.Range(440, kH);
    if (y < Shore(x) + 4) continue;
    double near = Smooth(440, kH, y);
    Rgb c = base.Sample(x, y);
    c = rng.Chance(0.5) ? Scale(c, 0.72) : Mix(c, Bytes(214, 206, 110), 0.35);
    BristleStroke(img, x, y, kPi / 2 + rng.Range(-0.4, 0.4), 6 + 18 * near, 1.2 + 1.4 * near, c, 0.6, rng.Next());
  }
  // Wildflowers, denser and larger towards us.
  const Rgb petals[] = {Bytes(214, 52, 38), Bytes(236, 88, 50), Bytes(246, 214, 84), Bytes(246, 244, 236),
                        Bytes(150, 104, 196), Bytes(222, 60, 44)};
  for (int i = 0; i < 1700; ++i) {
    double y = 440 + (kH - 440) * std::sqrt(rng.Real()), x = rng.Range(0, kW);
    if (y < Shore(x) + 3) continue;
    if (y > 540 && std::fabs(x - 150) < 20) continue;
    double near = Smooth(440, kH, y);
    double r = 0.9 + 3.4 * near * rng.Range(0.6, 1.2);
    Rgb c = petals[rng.Below(6)];
    SoftDab(img, x + 0.6, y + 0.8, r * 1.1, Scale(c, 0.45), 0.35);
    SoftDab(img, x, y, r, c, 0.95);
    SoftDab(img, x - r * 0.3, y - r * 0.3, r * 0.45, Mix(c, Bytes(255, 255, 240), 0.5), 0.6);
  }
  // Leaf dabs on the crown, a little light catching its edge.
  for (int i = 0; i < 2600; ++i) {
    double x = rng.Range(20, 290), y = rng.Range(140, 380);
    double lit = 0;
    if (crown.At(x, y, &lit) < 0.02) continue;
    Rgb c = base.Sample(x, y);
    c = Mix(c, lit > 0.7 ? Bytes(170, 160, 80) : Bytes(18, 38, 26), 0.25);
    BristleStroke(img, x, y, rng.Range(0, kPi), 7, 3.5, c, 0.6, rng.Next());
  }
  // Canvas weave under the paint.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double weave = std::sin(x * 1.9) * std::sin(y * 1.9 + 0.7 * std::sin(x * 0.2));
      double k = 1 + 0.025 * weave + 0.03 * (paint::Hash01(x, y, 170) - 0.5);
      img.at(x, y) = Scale(img.at(x, y), k);
    }
  return img;
}

struct Scene {
  Image base, painted;
};

Scene MakeScene() {
  Foliage crown;
  Scene s;
  s.base = BaseScene(crown);
  s.painted = Painted(s.base, crown);
  return s;
}

// One pencil line into the graphite plane: straight, tapered, catching the paper's tooth.
void PencilLine(paint::Plane& graphite, const paint::Plane& tooth, double cx, double cy, double angle, double length,
                double width, double dark) {
  const double ux = std::cos(angle), uy = std::sin(angle), half = length / 2;
  ForBox(graphite.w, graphite.h, cx - half - 2, cy - half - 2, cx + half + 2, cy + half + 2,
         [&](int x, int y, double px, double py) {
           double dx = px - cx, dy = py - cy;
           double along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
           double t = along / half;
           if (t <= -1 || t >= 1) return;
           double cover = Clamp01(width / 2 + 0.5 - std::fabs(across));
           if (cover <= 0) return;
           // Pressed at the start, lifted at the end.
           double press = Smooth(-1, -0.7, t) * (1 - Smooth(0.3, 1, t) * 0.85);
           double a = dark * cover * press * tooth.at(x, y);
           float& g = graphite.at(x, y);
           g = float(1 - (1 - g) * (1 - Clamp01(a)));
         });
}

}  // namespace

TBitmap PaintStartScene() { return MakeScene().painted.ToBitmap(); }

TBitmap PaintStartDrawing() {
  Scene s = MakeScene();
  // Tones and contours come from the scene before its brush marks, so the drawing does not
  // outline every flower.
  paint::Plane soft = Lightness(s.base, 2);
  paint::Plane fine = Lightness(s.base, 1);
  paint::Plane wide = Lightness(s.base, 3);
  paint::Plane tooth(kW, kH), graphite(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      tooth.at(x, y) = float(0.62 + 0.38 * paint::ValueNoise(x * 0.85, y * 0.85, 180));
  // Light areas stay paper; only the darker half of the scene is shaded.
  auto tone = [&](double x, double y) {
    double t = Smooth(0.36, 0.93, 1 - soft.Sample(x, y));
    return t * (0.6 + 0.4 * t);
  };
  // Soft graphite rubbed into the darker areas.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) graphite.at(x, y) = float(0.3 * tone(x + 0.5, y + 0.5) * tooth.at(x, y));
  // Hatching in up to three directions, each layer only where the tone is dark enough for it.
  paint::Rng rng(0x9E11C);
  const double spacing = 4;
  for (double gy = 0; gy < kH; gy += spacing)
    for (double gx = 0; gx < kW; gx += spacing) {
      double cx = gx + rng.Range(0, spacing), cy = gy + rng.Range(0, spacing);
      double t = tone(cx, cy);
      double len = 8 + 10 * rng.Real();
      if (rng.Real() < t * 1.2)
        PencilLine(graphite, tooth, cx, cy, -0.9 + rng.Range(-0.08, 0.08), len, 1.1, 0.18 + 0.35 * t);
      if (t > 0.4 && rng.Real() < (t - 0.4) * 2.2)
        PencilLine(graphite, tooth, cx, cy, 0.5 + rng.Range(-0.08, 0.08), len * 0.8, 1.0, 0.2 + 0.3 * t);
      if (t > 0.72 && rng.Real() < (t - 0.72) * 3)
        PencilLine(graphite, tooth, cx, cy, rng.Range(-0.1, 0.1), len * 0.7, 1.0, 0.25 + 0.3 * t);
    }
  // Grass: quick upward flicks in the meadow, longer and darker towards us.
  for (int i = 0; i < 2600; ++i) {
    double x = rng.Range(0, kW), y = rng.Range(440, kH);
    if (y < Shore(x) + 4) continue;
    double near = Smooth(440, kH, y);
    PencilLine(graphite, tooth, x, y, -kPi / 2 + rng.Range(-0.35, 0.35), 4 + 12 * near, 1.0, 0.25 + 0.3 * near);
  }
  // Contours: the dark side of every edge, as a firm line.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double edge = Clamp01((wide.at(x, y) - fine.at(x, y) - 0.012) * 16);
      float& g = graphite.at(x, y);
      g = float(1 - (1 - g) * (1 - 0.8 * edge * (0.55 + 0.45 * tooth.at(x, y))));
    }
  // The drawing fades out irregularly towards the paper's edges.
  Image out(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double px = x + 0.5, py = y + 0.5;
      double edgeDist = std::min(std::min(px, kW - px), std::min(py, kH - py));
      double fade = Smooth(6, 46, edgeDist + 26 * (paint::Fbm(px / 60, py / 60, 3, 181) - 0.5));
      Rgb paper = Scale(Bytes(250, 247, 240), 0.985 + 0.03 * paint::Fbm(px / 120, py / 120, 3, 182));
      out.at(x, y) = Mix(paper, Bytes(52, 54, 62), 0.92 * graphite.at(x, y) * fade);
    }
  return out.ToBitmap();
}
