// The picture frames: mouldings rendered from a cross-section profile along each of the four
// sides, mitred at the corners, lit from the upper left, in wood, gilt, paint, lacquer and
// metal. The frame band surrounds a white inner area where the drawing goes; a few dark pixels
// of shadow along the sight edge mark where the band ends, which the frame builders look for.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/arith.h"
#include "resources/generate/generators.h"
#include "resources/generate/paint_util.h"

namespace {
using paint::Clamp01;
using paint::Fbm;
using paint::Lerp;
using paint::SmoothStep;
using paint::ValueNoise;

struct C3 {
  double r = 0, g = 0, b = 0;
};
C3 operator+(C3 a, C3 b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
C3 operator*(C3 a, double k) { return {a.r * k, a.g * k, a.b * k}; }
C3 Mix(C3 a, C3 b, double t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }
C3 Grey(double v) { return {v, v, v}; }
C3 Rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

double IPow(double x, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

// --- Cross-section profiles: height (in band widths) at t, 0 at the outer edge, 1 at the sight.
double Bead(double t, double t0, double t1, double base, double amp) {
  const double x = (2 * t - t0 - t1) / (t1 - t0);
  return base + amp * std::sqrt(std::max(0.0, 1 - x * x));
}
// A concave quarter-round falling from h0 to h1.
double Cove(double t, double t0, double t1, double h0, double h1) {
  const double x = Clamp01((t - t0) / (t1 - t0));
  return h1 + (h0 - h1) * (1 - std::sqrt(std::max(0.0, 1 - (1 - x) * (1 - x))));
}
// A convex quarter-round falling from h0 to h1.
double Ovolo(double t, double t0, double t1, double h0, double h1) {
  const double x = Clamp01((t - t0) / (t1 - t0));
  return h1 + (h0 - h1) * std::sqrt(std::max(0.0, 1 - x * x));
}
// An S-curve from h0 to h1.
double Ogee(double t, double t0, double t1, double h0, double h1) { return Lerp(h0, h1, SmoothStep(t0, t1, t)); }
double Ramp(double t, double t0, double t1, double h0, double h1) { return Lerp(h0, h1, Clamp01((t - t0) / (t1 - t0))); }

// What one point of a side's moulding looks like.
struct Surface {
  double height = 0;  // extra relief in pixels (ornament, grain)
  C3 albedo;
  double spec = 0.1;
  int shine = 12;
  C3 specTint = Grey(1);
  double occlusion = 1;  // extra darkening of recesses (1: none)
  // Metals mirror their surroundings: a dark and a bright tone chosen by where the surface faces.
  double metallic = 0;
  C3 envDark, envBright;
};

// t across the band, u pixels from the outer edge, v pixels along the side, side 0..3 (top,
// bottom, left, right), p the profile height at t (in band widths).
using SurfaceFn = std::function<void(double t, double u, double v, int side, double p, Surface& s)>;

struct Design {
  int w = 0, h = 0, band = 0, lip = 4;
  std::function<double(double t)> profile;
  SurfaceFn surface;
};

// --- Materials ---
struct Wood {
  C3 light, dark;
  double period = 9;   // pixels between growth rings
  double figure = 1;   // strength of the ring figure
  std::uint32_t seed = 1;
  double gloss = 0.18;
  void operator()(double, double u, double v, int side, double, Surface& s) const {
    const std::uint32_t sd = seed + std::uint32_t(side) * 977u;
    const double warp = (Fbm(v / 520.0, u / 95.0, 3, sd) - 0.5) * 70 + (Fbm(v / 140.0, u / 30.0, 2, sd + 7) - 0.5) * 9;
    const double phase = (u + warp) / period;
    const double r = phase - std::floor(phase);
    const double late = SmoothStep(0.5, 0.72, r) * (1 - SmoothStep(0.82, 1.0, r));
    const double fine = Fbm(v / 55.0, u / 6.0, 3, sd + 11) - 0.5;
    const double pore = SmoothStep(0.8, 0.97, ValueNoise(u * 0.9, v * 0.05, sd + 23));
    const double broad = Fbm(v / 700.0, u / 200.0, 2, sd + 31) - 0.5;
    const double k = Clamp01(0.35 + figure * 0.45 * late + 0.5 * fine + 0.3 * pore + 0.6 * broad);
    s.albedo = Mix(light, dark, k);
    s.height += late * 0.35 - pore * 0.5;
    s.spec = gloss;
    s.shine = 16;
  }
};

struct Gilt {
  C3 gold = Rgb8(214, 166, 78);
  C3 bole = Rgb8(122, 52, 30);
  double wear = 0.25;  // how much bole and grime show
  std::uint32_t seed = 5;
  void operator()(double, double u, double v, int side, double, Surface& s) const {
    const std::uint32_t sd = seed + std::uint32_t(side) * 131u;
    const double tone = Fbm(v / 35.0, u / 35.0, 3, sd) - 0.5;
    C3 g = gold * (1.0 + 0.18 * tone);
    const double rub = Fbm(v / 9.0, u / 9.0, 4, sd + 3);
    s.albedo = g;
    // Worn gilding shows the red bole where the noise is high, most in the recesses.
    s.occlusion = 1;
    const double showing = SmoothStep(1 - wear * 0.9, 1.0, rub);
    s.albedo = Mix(g, bole, showing * 0.8);
    s.spec = 0.7 * (1 - 0.6 * showing);
    s.shine = 24;
    s.specTint = Rgb8(255, 226, 150);
    s.metallic = 0.75 * (1 - showing);
    s.envDark = Rgb8(118, 74, 22) * (1.0 + 0.3 * tone);
    s.envBright = Rgb8(255, 224, 140);
    s.height += (ValueNoise(u * 0.3, v * 0.3, sd + 9) - 0.5) * 0.12;
  }
};

struct Paint {
  C3 colour, under;  // paint and what shows through where it is worn
  double wear = 0.2;
  std::uint32_t seed = 9;
  void operator()(double, double u, double v, int side, double, Surface& s) const {
    const std::uint32_t sd = seed + std::uint32_t(side) * 733u;
    const double brush = ValueNoise(u * 0.35, v * 0.012, sd) - 0.5;
    const double mottle = Fbm(v / 90.0, u / 40.0, 3, sd + 5) - 0.5;
    s.albedo = colour * (1.0 + 0.07 * brush + 0.12 * mottle);
    const double rub = Fbm(v / 25.0, u / 12.0, 4, sd + 17);
    const double worn = SmoothStep(1 - wear, 1.0, rub);
    s.albedo = Mix(s.albedo, under, worn * 0.85);
    s.height += brush * 0.5 - worn * 0.8;
    s.spec = 0.12;
    s.shine = 10;
  }
};

struct Metal {
  C3 colour = Grey(0.6);
  std::uint32_t seed = 13;
  void operator()(double, double u, double v, int side, double, Surface& s) const {
    const std::uint32_t sd = seed + std::uint32_t(side) * 311u;
    const double streak = ValueNoise(u * 1.7, v * 0.008, sd) - 0.5 + 0.5 * (ValueNoise(u * 4.3, v * 0.02, sd + 1) - 0.5);
    s.albedo = colour * (1.0 + 0.16 * streak + 0.06 * (Fbm(v / 200.0, u / 60.0, 2, sd + 2) - 0.5));
    s.spec = 0.55;
    s.shine = 28;
    s.metallic = 0.55;
    s.envDark = colour * 0.35;
    s.envBright = Mix(colour, Grey(1), 0.75);
  }
};

struct Lacquer {
  C3 colour = Grey(0.05);
  std::uint32_t seed = 17;
  void operator()(double, double u, double v, int side, double, Surface& s) const {
    const std::uint32_t sd = seed + std::uint32_t(side) * 57u;
    s.albedo = colour * (1.0 + 0.25 * (Fbm(v / 120.0, u / 40.0, 2, sd) - 0.5));
    s.spec = 0.75;
    s.shine = 48;
    // Deep gloss: the curved parts mirror a dim room.
    s.metallic = 0.5;
    s.envDark = Grey(0.01);
    s.envBright = Grey(0.5);
  }
};

// Woven linen of a liner.
struct Linen {
  C3 colour = Rgb8(208, 196, 170);
  std::uint32_t seed = 21;
  void operator()(double, double u, double v, int side, double, Surface& s) const {
    const std::uint32_t sd = seed + std::uint32_t(side) * 17u;
    const double warp = std::sin(v * 1.9) * 0.5 + 0.5, weft = std::sin(u * 1.9) * 0.5 + 0.5;
    const double slub = ValueNoise(u * 0.25, v * 0.6, sd) - 0.5;
    s.albedo = colour * (0.93 + 0.07 * (warp * weft) + 0.08 * slub);
    s.height += (warp + weft) * 0.25;
    s.spec = 0.04;
    s.shine = 6;
  }
};

// --- Ornaments (relief added to the height, in pixels) ---
// A row of round beads along the middle of the zone t0..t1, touching, `pitch` pixels apart.
double BeadRow(double t, double v, double t0, double t1, double band, double pitch) {
  if (t < t0 || t > t1) return 0;
  const double r = std::min(pitch, (t1 - t0) * band) * 0.5;
  const double du = (t - (t0 + t1) * 0.5) * band;
  double along = v / pitch;
  along = (along - std::floor(along) - 0.5) * pitch;
  const double d = (du * du + along * along) / (r * r);
  return d < 1 ? std::sqrt(1 - d) * r * 0.8 : 0;
}

// A twisted rope between t0 and t1.
double Rope(double t, double v, double t0, double t1, double band, double pitch) {
  if (t < t0 || t > t1) return 0;
  const double width = (t1 - t0) * band;
  const double across = (t - t0) / (t1 - t0);
  double ph = (v + across * width * 1.1) / pitch;
  ph = ph - std::floor(ph);
  const double strand = std::sin(ph * 3.141592653589793);
  const double round = std::sqrt(std::max(0.0, 1 - (2 * across - 1) * (2 * across - 1)));
  return width * 0.45 * round * (0.55 + 0.45 * strand);
}

// Leaves along a torus between t0 and t1: lobes leaning alternately, with a midrib.
double Leaves(double t, double v, double t0, double t1, double band, double pitch) {
  if (t < t0 || t > t1) return 0;
  const double width = (t1 - t0) * band;
  const double across = (2 * t - t0 - t1) / (t1 - t0);
  double ph = v / pitch;
  const double cell = std::floor(ph);
  ph = ph - cell;
  const double lean = (int(cell) % 2 == 0 ? 1 : -1) * 0.35;
  const double x = (ph - 0.5 - lean * across) * 2;
  const double leaf = std::max(0.0, 1 - x * x * 1.6 - across * across * 0.9);
  const double rib = std::exp(-x * x * 60);
  const double veins = 0.05 * std::cos((ph * 5 + across * 2) * 6.283185307179586);
  return width * 0.42 * (std::sqrt(leaf) * (0.85 + veins) - 0.25 * rib * leaf);
}

// Eggs and darts between t0 and t1.
double EggAndDart(double t, double v, double t0, double t1, double band, double pitch) {
  if (t < t0 || t > t1) return 0;
  const double width = (t1 - t0) * band;
  const double across = (2 * t - t0 - t1) / (t1 - t0);
  double ph = v / pitch;
  ph = (ph - std::floor(ph)) * 2 - 1;  // -1..1 across one egg and its dart
  const double egg = 1 - (ph / 0.72) * (ph / 0.72) - across * across / 0.8;
  if (egg > 0) return width * 0.38 * std::sqrt(egg);
  const double dart = std::fabs(ph) > 0.85 ? (1 - std::fabs(across)) * (std::fabs(ph) - 0.85) / 0.15 : 0;
  return width * 0.2 * std::max(0.0, dart);
}

// --- The renderer ---
TBitmap Render(const Design& d) {
  const int w = d.w, h = d.h, band = d.band;
  const double lightX = -0.45, lightY = -0.62, lightZ = 1.0;
  const double ln = std::sqrt(lightX * lightX + lightY * lightY + lightZ * lightZ);
  const double Lx = lightX / ln, Ly = lightY / ln, Lz = lightZ / ln;

  // The profile across the band in pixels, and how much each point lies below its surroundings.
  std::vector<double> prof(std::size_t(band) + 2), occl(std::size_t(band) + 2);
  for (int u = 0; u <= band + 1; ++u) prof[std::size_t(u)] = d.profile(Clamp01((u + 0.5) / band)) * band;
  for (int u = 0; u <= band + 1; ++u) {
    double sum = 0;
    int n = 0;
    const int r = std::max(3, band / 25);
    for (int k = -r; k <= r; ++k) {
      const int i = std::clamp(u + k, 0, band + 1);
      sum += prof[std::size_t(i)];
      ++n;
    }
    occl[std::size_t(u)] = Clamp01(1 - 2.2 * std::max(0.0, sum / n - prof[std::size_t(u)]) / band * 6);
  }

  TBitmap out(w, h);
  out.Fill(clWhite);
  struct Cell {
    float height, r, g, b, spec, tr, tg, tb, occ, metallic, dr, dg, db, br, bg, bb;
    std::uint8_t shine;
  };
  for (int side = 0; side < 4; ++side) {
    const bool horizontal = side < 2;
    const int length = horizontal ? w : h;
    // The side's strip: rows are u (0..band), columns v, one cell of margin all round.
    const int sw = length + 2, sh = band + 3;
    std::vector<Cell> strip(std::size_t(sw) * std::size_t(sh));
    for (int uu = 0; uu < sh; ++uu) {
      const int u = uu - 1;
      const int ui = std::clamp(u, 0, band + 1);
      const double t = Clamp01((u + 0.5) / band);
      for (int vv = 0; vv < sw; ++vv) {
        const double v = vv - 1;
        Surface s;
        d.surface(t, u, v, side, prof[std::size_t(ui)] / band, s);
        Cell& c = strip[std::size_t(uu) * std::size_t(sw) + std::size_t(vv)];
        c.height = float(prof[std::size_t(ui)] + s.height);
        c.r = float(s.albedo.r);
        c.g = float(s.albedo.g);
        c.b = float(s.albedo.b);
        c.spec = float(s.spec);
        c.tr = float(s.specTint.r);
        c.tg = float(s.specTint.g);
        c.tb = float(s.specTint.b);
        c.occ = float(s.occlusion * occl[std::size_t(ui)]);
        c.metallic = float(s.metallic);
        c.dr = float(s.envDark.r), c.dg = float(s.envDark.g), c.db = float(s.envDark.b);
        c.br = float(s.envBright.r), c.bg = float(s.envBright.g), c.bb = float(s.envBright.b);
        c.shine = std::uint8_t(std::clamp(s.shine, 1, 200));
      }
    }
    auto at = [&](int u, int v) -> const Cell& { return strip[std::size_t(u + 1) * std::size_t(sw) + std::size_t(v + 1)]; };
    // Directions on the picture: across (towards the sight edge) and along the side.
    const double ax = side == 2 ? 1 : side == 3 ? -1 : 0, ay = side == 0 ? 1 : side == 1 ? -1 : 0;
    const double bx = horizontal ? 1 : 0, by = horizontal ? 0 : 1;
    for (int u = 0; u < band; ++u) {
      for (int v = 0; v < length; ++v) {
        const int x = side == 0 || side == 1 ? v : side == 2 ? u : w - 1 - u;
        const int y = side == 0 ? u : side == 1 ? h - 1 - u : v;
        // Mitred corners: the pixel belongs to the nearest edge, top and bottom first.
        const int dt = y, db = h - 1 - y, dl = x, dr = w - 1 - x;
        const int dv = std::min(dt, db), dh = std::min(dl, dr);
        const bool mine = horizontal ? (dv <= dh && (side == 0 ? dt <= db : dt > db))
                                     : (dh < dv && (side == 2 ? dl <= dr : dl > dr));
        if (!mine) continue;
        const Cell& c = at(u, v);
        const double gu = (at(u + 1, v).height - at(u - 1, v).height) * 0.5;
        const double gv = (at(u, v + 1).height - at(u, v - 1).height) * 0.5;
        const double gx = gu * ax + gv * bx, gy = gu * ay + gv * by;
        double nx = -gx, ny = -gy, nz = 1;
        const double nn = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= nn, ny /= nn, nz /= nn;
        const double diff = std::max(0.0, nx * Lx + ny * Ly + nz * Lz);
        // Reflection of the light towards the viewer (0, 0, 1).
        const double rz = 2 * (nx * Lx + ny * Ly + nz * Lz) * nz - Lz;
        const double spec = c.spec * IPow(std::max(0.0, rz), c.shine);
        double shade = (0.32 + 0.78 * diff) * c.occ;
        // Where the surface faces: towards the light it mirrors the bright tone, away the dark.
        const double facing = Clamp01(0.55 + 2.4 * (nx * Lx + ny * Ly));
        // The joint of the mitre: a fine dark line along the diagonal.
        if (std::abs(dv - dh) <= 0 && u > 1) shade *= 0.72;
        C3 colour = C3{c.r, c.g, c.b} * shade;
        if (c.metallic > 0) {
          const C3 env = Mix(C3{c.dr, c.dg, c.db}, C3{c.br, c.bg, c.bb}, facing * facing) * c.occ;
          colour = Mix(colour, env, c.metallic);
        }
        colour = colour + C3{c.tr, c.tg, c.tb} * spec;
        // Shadow inside the sight edge, where the rebate holds the picture.
        if (d.lip > 0) {
          if (u >= band - d.lip) colour = colour * (0.12 + 0.1 * double(band - 1 - u) / d.lip);
          else if (u >= band - d.lip - 3) colour = colour * (0.55 + 0.15 * double(band - d.lip - 1 - u));
        }
        // The outermost pixel is the moulding's rounded back edge, in shade.
        if (u == 0) colour = colour * 0.7;
        std::uint8_t* p = out.ScanLine(y) + std::size_t(x) * 3;
        p[0] = std::uint8_t(ClampByte(int(Round(colour.b * 255))));
        p[1] = std::uint8_t(ClampByte(int(Round(colour.g * 255))));
        p[2] = std::uint8_t(ClampByte(int(Round(colour.r * 255))));
      }
    }
  }
  return out;
}

// Picks a material by t: the first zone whose end lies beyond t.
SurfaceFn Zones(std::vector<std::pair<double, SurfaceFn>> zones) {
  return [zones](double t, double u, double v, int side, double p, Surface& s) {
    for (const auto& z : zones)
      if (t <= z.first) {
        z.second(t, u, v, side, p, s);
        return;
      }
    zones.back().second(t, u, v, side, p, s);
  };
}

// Adds an ornament's relief to a material.
SurfaceFn WithRelief(SurfaceFn base, std::function<double(double t, double v)> relief) {
  return [base, relief](double t, double u, double v, int side, double p, Surface& s) {
    base(t, u, v, side, p, s);
    const double r = relief(t, v);
    s.height += r;
    // Deep parts of the carving gather dirt.
    if (r > 0) s.occlusion *= 0.8 + 0.2 * Clamp01(r / 4);
  };
}

const C3 kSilver = Grey(0.7);

Design FrameDesign(const std::string& name) {
  Design d;
  if (name == "Frame1") {
    // Black lacquer scoop with a silver fillet: neutral, so that a tint colours it evenly.
    d = {1500, 1125, 180, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.08) return Bead(t, 0, 0.08, 0.26, 0.05);
      if (t < 0.78) return Cove(t, 0.08, 0.78, 0.28, 0.06);
      if (t < 0.82) return 0.06;
      if (t < 0.95) return Bead(t, 0.82, 0.95, 0.05, 0.06);
      return 0.02;
    };
    d.surface = Zones({{0.81, Lacquer{Grey(0.06), 17}}, {1.0, Metal{kSilver, 19}}});
  } else if (name == "Frame2") {
    // Brushed silver box moulding: neutral.
    d = {1500, 1125, 180, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.1) return Ovolo(1 - t, 0.9, 1.0, 0.25, 0.12);
      if (t < 0.55) return 0.25;
      if (t < 0.62) return Bead(t, 0.55, 0.62, 0.2, 0.04);
      if (t < 0.95) return Ramp(t, 0.62, 0.95, 0.18, 0.05);
      return 0.03;
    };
    d.surface = Metal{Grey(0.62), 23};
  } else if (name == "Frame3") {
    // Walnut: outer bead, flat, ogee, inner bead.
    d = {1500, 1125, 180, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.12) return Bead(t, 0, 0.12, 0.22, 0.06);
      if (t < 0.25) return 0.24;
      if (t < 0.8) return Ogee(t, 0.25, 0.8, 0.24, 0.08);
      if (t < 0.92) return Bead(t, 0.8, 0.92, 0.07, 0.04);
      return 0.03;
    };
    d.surface = Wood{Rgb8(112, 74, 46), Rgb8(50, 30, 18), 7, 1.2, 101, 0.22};
  } else if (name == "Frame4") {
    // Ornate gilt: leaves on the outer torus, beads, egg and dart, an inner cove and beads.
    d = {1500, 1125, 210, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.25) return Bead(t, 0, 0.25, 0.2, 0.12);
      if (t < 0.42) return Cove(t, 0.25, 0.42, 0.2, 0.1);
      if (t < 0.52) return 0.12;
      if (t < 0.8) return Bead(t, 0.52, 0.8, 0.1, 0.09);
      if (t < 0.92) return Cove(t, 0.8, 0.92, 0.12, 0.04);
      return 0.04;
    };
    d.surface = WithRelief(Gilt{Rgb8(216, 170, 80), Rgb8(126, 54, 30), 0.22, 41}, [](double t, double v) {
      return Leaves(t, v, 0.02, 0.24, 210, 44) + BeadRow(t, v, 0.43, 0.51, 210, 12) +
             EggAndDart(t, v, 0.55, 0.78, 210, 36) + BeadRow(t, v, 0.92, 0.97, 210, 7);
    });
  } else if (name == "Frame5") {
    // Light oak, flat with bevelled edges.
    d = {1500, 1125, 170, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.06) return Ovolo(1 - t, 0.94, 1.0, 0.18, 0.1);
      if (t < 0.84) return Ramp(t, 0.06, 0.84, 0.18, 0.15);
      if (t < 0.96) return Ramp(t, 0.84, 0.96, 0.15, 0.04);
      return 0.03;
    };
    d.surface = Wood{Rgb8(200, 162, 110), Rgb8(150, 108, 62), 6, 1.0, 202, 0.14};
  } else if (name == "Frame6") {
    // Grey weathered wood, wide and rustic, with a groove: neutral.
    d = {2551, 1945, 310, 5, {}, {}};
    d.profile = [](double t) {
      if (t < 0.07) return Ovolo(1 - t, 0.93, 1.0, 0.16, 0.06);
      if (t < 0.47) return 0.16;
      if (t < 0.53) return 0.16 - 0.05 * (1 - std::fabs(t - 0.5) / 0.03);
      if (t < 0.9) return 0.16;
      if (t < 0.97) return Ramp(t, 0.9, 0.97, 0.16, 0.04);
      return 0.03;
    };
    d.surface = Wood{Grey(0.72), Grey(0.36), 11, 1.6, 303, 0.06};
  } else if (name == "Frame7") {
    // Slim graphite metal: neutral.
    d = {892, 600, 80, 3, {}, {}};
    d.profile = [](double t) {
      if (t < 0.3) return Bead(t, 0, 0.3, 0.2, 0.08);
      if (t < 0.75) return 0.22;
      if (t < 0.95) return Ramp(t, 0.75, 0.95, 0.2, 0.05);
      return 0.03;
    };
    d.surface = Metal{Grey(0.36), 29};
  } else if (name == "Frame8") {
    // Grey painted, carved with beads and a rope: neutral, for the tint.
    d = {799, 598, 95, 3, {}, {}};
    d.profile = [](double t) {
      if (t < 0.3) return Bead(t, 0, 0.3, 0.16, 0.1);
      if (t < 0.45) return Cove(t, 0.3, 0.45, 0.16, 0.08);
      if (t < 0.8) return Ogee(t, 0.45, 0.8, 0.12, 0.06);
      return 0.04;
    };
    d.surface = WithRelief(Paint{Grey(0.62), Grey(0.82), 0.18, 37}, [](double t, double v) {
      return Rope(t, v, 0.02, 0.28, 95, 14) + BeadRow(t, v, 0.82, 0.94, 95, 6);
    });
  } else if (name == "Frame10") {
    // Mahogany with a gilt slip.
    d = {1800, 1453, 220, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.1) return Bead(t, 0, 0.1, 0.2, 0.05);
      if (t < 0.6) return Cove(t, 0.1, 0.6, 0.22, 0.1);
      if (t < 0.78) return Ovolo(t, 0.6, 0.78, 0.14, 0.06);
      if (t < 0.94) return Bead(t, 0.8, 0.94, 0.05, 0.05);
      return 0.03;
    };
    d.surface = Zones({{0.79, Wood{Rgb8(128, 52, 30), Rgb8(62, 20, 10), 8, 1.1, 404, 0.3}},
                       {1.0, WithRelief(Gilt{Rgb8(218, 172, 86), Rgb8(120, 50, 28), 0.15, 43},
                                        [](double t, double v) { return BeadRow(t, v, 0.8, 0.94, 220, 9); })}});
  } else if (name == "Frame11") {
    // Antique gold leaf, wide, worn to the bole, with a rope and beads.
    d = {1796, 1496, 260, 5, {}, {}};
    d.profile = [](double t) {
      if (t < 0.14) return Bead(t, 0, 0.14, 0.2, 0.07);
      if (t < 0.2) return 0.2;
      if (t < 0.7) return Ogee(t, 0.2, 0.7, 0.2, 0.1);
      if (t < 0.78) return 0.1;
      if (t < 0.9) return Bead(t, 0.78, 0.9, 0.08, 0.06);
      return Ramp(t, 0.9, 1.0, 0.06, 0.02);
    };
    d.surface = WithRelief(Gilt{Rgb8(204, 158, 72), Rgb8(120, 48, 26), 0.3, 47}, [](double t, double v) {
      return Rope(t, v, 0.01, 0.13, 260, 22) + BeadRow(t, v, 0.79, 0.89, 260, 16);
    });
  } else if (name == "frame12") {
    // Painted teal, worn along its edges, with a gilt inner fillet.
    d = {1800, 1475, 200, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.12) return Ovolo(1 - t, 0.88, 1.0, 0.2, 0.08);
      if (t < 0.55) return Cove(t, 0.12, 0.55, 0.2, 0.12);
      if (t < 0.82) return Bead(t, 0.55, 0.82, 0.1, 0.05);
      if (t < 0.95) return Bead(t, 0.84, 0.95, 0.05, 0.04);
      return 0.03;
    };
    d.surface = Zones({{0.83, Paint{Rgb8(38, 92, 96), Rgb8(120, 84, 52), 0.3, 53}},
                       {1.0, Gilt{Rgb8(212, 168, 82), Rgb8(116, 50, 28), 0.2, 59}}});
  } else if (name == "frame13") {
    // Cherry with an ebony liner.
    d = {1800, 1514, 230, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.1) return Bead(t, 0, 0.1, 0.24, 0.05);
      if (t < 0.66) return Ogee(t, 0.1, 0.66, 0.26, 0.14);
      if (t < 0.7) return 0.1;
      if (t < 0.95) return Ramp(t, 0.7, 0.95, 0.1, 0.05);
      return 0.03;
    };
    d.surface = Zones({{0.69, Wood{Rgb8(168, 88, 50), Rgb8(98, 40, 20), 7, 1.0, 505, 0.28}},
                       {1.0, Wood{Rgb8(40, 32, 28), Rgb8(12, 9, 8), 5, 0.6, 606, 0.35}}});
  } else if (name == "frame14") {
    // Painted ivory with a linen liner and a gilt sight edge.
    d = {1800, 1466, 240, 4, {}, {}};
    d.profile = [](double t) {
      if (t < 0.1) return Bead(t, 0, 0.1, 0.22, 0.05);
      if (t < 0.58) return Ogee(t, 0.1, 0.58, 0.24, 0.12);
      if (t < 0.62) return 0.08;
      if (t < 0.93) return 0.06;
      if (t < 0.97) return Bead(t, 0.93, 0.97, 0.05, 0.03);
      return 0.03;
    };
    d.surface = Zones({{0.6, WithRelief(Paint{Rgb8(226, 214, 188), Rgb8(150, 112, 72), 0.22, 61},
                                        [](double t, double v) { return BeadRow(t, v, 0.02, 0.09, 240, 11); })},
                       {0.93, Linen{Rgb8(200, 190, 166), 67}},
                       {1.0, Gilt{Rgb8(214, 168, 80), Rgb8(120, 52, 30), 0.1, 71}}});
  } else {
    throw std::invalid_argument("no such frame: " + name);
  }
  return d;
}
}  // namespace

TBitmap PaintFrame(const char* name) { return Render(FrameDesign(name)); }

TBitmap PaintTransparentFrame() {
  // A slim black-stained wood frame around a wide off-white mat with a bevelled window; the
  // window is transparent, with a soft shadow that the mat's bevel casts into it.
  const int w = 1500, h = 1516, frame = 52, band = 216;
  const double split = double(frame) / band;
  Design d{w, h, band, 0, {}, {}};
  d.profile = [split](double t) {
    if (t < split * 0.3) return Bead(t, 0, split * 0.6, 0.12, 0.06);
    if (t < split) return Ramp(t, split * 0.3, split, 0.18, 0.14);
    if (t < 0.955) return 0.03;
    return Ramp(t, 0.955, 1.0, 0.03, 0.0);
  };
  const SurfaceFn wood = Wood{Rgb8(58, 42, 34), Rgb8(22, 15, 12), 6, 0.9, 707, 0.3};
  const SurfaceFn mat = [frame, band](double t, double u, double v, int side, double, Surface& s) {
    // The mat: smooth board, its bevel showing the white core; the frame's shadow on it.
    s.albedo = t > 0.955 ? Rgb8(250, 249, 244) : Rgb8(236, 232, 221);
    s.spec = 0.03;
    s.shine = 4;
    const double near = u - frame;
    const double strength = side == 0 || side == 2 ? 0.42 : 0.16;
    s.occlusion = 1 - strength * std::exp(-near / 9.0);
    (void)v;
    (void)band;
  };
  d.surface = Zones({{split, wood}, {1.0, mat}});
  TBitmap opaque = Render(d);
  TBitmap out(w, h, PixelFormat::pf32bit);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = opaque.ScanLine(y);
    std::uint8_t* p = out.ScanLine(y);
    for (int x = 0; x < w; ++x, s += 3, p += 4) {
      const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      if (edge < band) {
        p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = 255;
        continue;
      }
      // Inside the window: black shade falling from the bevel, stronger from the top and left.
      const double dt = y - band, dl = x - band, db = h - 1 - band - y, dr = w - 1 - band - x;
      const double a = 0.3 * std::exp(-dt / 7.0) + 0.22 * std::exp(-dl / 7.0) + 0.08 * std::exp(-db / 5.0) +
                       0.08 * std::exp(-dr / 5.0);
      p[0] = p[1] = p[2] = 0;
      p[3] = std::uint8_t(ClampByte(int(Round(std::min(a, 0.6) * 255))));
      if (p[3] == 0) p[0] = p[1] = p[2] = 0;
    }
  }
  return out;
}

TBitmap PaintFrameBackdrop() {
  // A softly lit plaster wall behind the custom frame's preview.
  const int n = 200;
  TBitmap out(n, n);
  for (int y = 0; y < n; ++y) {
    std::uint8_t* p = out.ScanLine(y);
    for (int x = 0; x < n; ++x, p += 3) {
      const double plaster = Fbm(x / 22.0, y / 22.0, 4, 811) - 0.5;
      const double grain = ValueNoise(x * 0.9, y * 0.9, 813) - 0.5;
      const double dx = (x - 100) / 100.0, dy = (y - 40) / 160.0;
      const double light = 1.0 - 0.22 * (dx * dx + dy * dy);
      const double v = (0.78 + 0.05 * plaster + 0.02 * grain) * light;
      const C3 c = Rgb8(222, 216, 204) * (v / 0.82);
      p[0] = std::uint8_t(ClampByte(int(Round(c.b * 255))));
      p[1] = std::uint8_t(ClampByte(int(Round(c.g * 255))));
      p[2] = std::uint8_t(ClampByte(int(Round(c.r * 255))));
    }
  }
  return out;
}
