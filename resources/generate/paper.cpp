// Paper pictures: the ten paper-texture tiles, the old-paper sheet of the vintage photo and the
// watercolour and impasto grain pictures of the region paintings.
//
// All of them are read as offsets against a neutral level, and all of them are read "upside
// down": a texture pixel above the neutral level darkens the drawing, one below it lightens it.
// So every painter here first models how the material should LOOK in a finished drawing (its
// appearance: positive = lighter, a lit ridge; negative = darker, a shadow, a stain) and then
// stores neutral - appearance. The stored pictures look like negatives of the material; the
// drawings made with them show the material the right way round.
//
// Every texture is built on a torus of the period its reader uses, so it repeats without a seam.
#include <cmath>
#include <cstdint>
#include <vector>

#include "resources/generate/generators.h"
#include "resources/generate/material_util.h"

using namespace material;

namespace {

constexpr int kTile = 256;

// Appearance of one paper tile in drawing levels (at the "normal" texture strength one stored
// level moves the drawing by one level). Colour papers carry a separate plane per channel.
struct Look {
  Torus r, g, b;
};

Look Grey(const Torus& a) { return Look{a, a, a}; }

// The stored tile: neutral level 128 (where the finishing step changes nothing) minus the
// appearance, each channel's mean pulled to 128 + tint exactly.
TBitmap StoreTile(const Look& look, int tintR, int tintG, int tintB) {
  auto store = [](const Torus& a, int tint) {
    Torus t(a.w, a.h);
    double m = a.Mean();
    for (std::size_t i = 0; i < a.v.size(); ++i) t.v[i] = 128.0 + tint - (a.v[i] - m);
    return t;
  };
  return ColourBitmap(store(look.r, tintR), store(look.g, tintG), store(look.b, tintB), kTile, kTile);
}

// Scales a plane to deviation `sd`, mean 0.
Torus Norm(Torus t, double sd) {
  t.Normalize();
  t.Scale(sd);
  return t;
}

// Rounded hills from cellular noise: a dome over every feature point, the creases where domes
// meet softened by a blur of about a sixth of a cell.
Torus Bumps(int w, int h, int cells, std::uint64_t seed) {
  Torus f1 = Worley(w, h, cells, cells * h / w, seed);
  double cell = double(w) / cells;
  Torus b(w, h);
  for (std::size_t i = 0; i < b.v.size(); ++i) {
    double s = f1.v[i] / cell;
    b.v[i] = 1.0 - s * s;
  }
  int r = int(cell / 6.0 + 0.5);
  if (r > 0) SoftBlur(b, r);
  return b;
}

// Short fibres laid into a plane: `count` thin curved strands, each adding `tone` (random sign
// when mixed) times its coverage.
void AddFibres(Torus& plane, Rng& rng, int count, double minLen, double maxLen, double minHw, double maxHw,
               double tone, double lighterShare) {
  for (int i = 0; i < count; ++i) {
    double len = rng.Range(minLen, maxLen);
    double hw = rng.Range(minHw, maxHw);
    auto pts = CurvedStroke(rng, rng.Range(0, plane.w), rng.Range(0, plane.h), rng.Range(0, 6.2831853), len, hw,
                            1.0, rng.Range(-len * 0.2, len * 0.2), rng.Range(0.0, 1.2), 0.2, 0.2,
                            int(len / 3) + 2);
    double k = tone * rng.Range(0.5, 1.0) * (rng.Chance(lighterShare) ? -1.0 : 1.0);
    StrokePatch s = RasterStroke(pts);
    ForEachStrokePixel(s, plane.w, plane.h, true,
                       [&](int x, int y, double ink, double, double) { plane.at(x, y) -= k * ink; });
  }
}

// --- The ten paper tiles ----------------------------------------------------------------------

// Cold-pressed watercolour paper: an even "orange peel" of medium bumps under a low light.
Look ColdPress() {
  Torus h = Bumps(kTile, kTile, 22, 101);
  h.Scale(2.2);
  h.Add(Bumps(kTile, kTile, 37, 102), 1.0);
  h.Add(Fbm(kTile, kTile, 8, 8, 4, 0.5, 103), 0.45);
  SoftBlur(h, 1);
  Torus a = Norm(Relief(h, -1, -1, 1.6), 15.0);
  a.Add(Fbm(kTile, kTile, 4, 4, 3, 0.5, 104), 2.5);
  return Grey(a);
}

// Hot-pressed paper: nearly smooth, a faint cloudy formation and a fine tooth.
Look HotPress() {
  Torus a = Fbm(kTile, kTile, 8, 8, 4, 0.55, 201);
  a.Scale(3.0);
  a.Add(Fbm(kTile, kTile, 64, 64, 2, 0.5, 202), 2.5);
  Rng rng(203);
  AddFibres(a, rng, 90, 10, 30, 0.35, 0.6, 4.0, 0.4);
  return Grey(Norm(a, 5.0));
}

// Woven threads: warp and weft of period `pitch` pixels, each thread rising over one crossing
// and diving under the next; threads vary in thickness along their length (slubs) and from one
// another, and wander slightly.
Torus Weave(int threads, double thicknessVariation, double slubs, std::uint64_t seed) {
  const double pitch = double(kTile) / threads;
  const double pi = 3.14159265358979;
  Torus wanderX = Fbm(kTile, kTile, 4, 4, 2, 0.5, seed + 1);
  Torus wanderY = Fbm(kTile, kTile, 4, 4, 2, 0.5, seed + 2);
  Torus slubX = Fbm(kTile, kTile, 2, threads / 2, 2, 0.5, seed + 3);  // varies along warp (y)
  Torus slubY = Fbm(kTile, kTile, threads / 2, 2, 2, 0.5, seed + 4);  // varies along weft (x)
  Rng rng(seed);
  std::vector<double> warpThick(static_cast<std::size_t>(threads)), weftThick(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) {
    warpThick[std::size_t(i)] = 1.0 + thicknessVariation * rng.Normal();
    weftThick[std::size_t(i)] = 1.0 + thicknessVariation * rng.Normal();
  }
  Torus h(kTile, kTile);
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      double fx = x + 0.35 * wanderX.at(x, y);
      double fy = y + 0.35 * wanderY.at(x, y);
      double ux = fx / pitch, uy = fy / pitch;
      int i = int(std::floor(ux)), j = int(std::floor(uy));
      double u = ux - i - 0.5, v = uy - j - 0.5;  // -0.5 .. 0.5 across the thread
      int wi = Wrap(i, threads), wj = Wrap(j, threads);
      // Thread half widths, with slubs.
      double hwWarp = 0.42 * warpThick[std::size_t(wi)] * (1.0 + slubs * slubX.at(x, y));
      double hwWeft = 0.42 * weftThick[std::size_t(wj)] * (1.0 + slubs * slubY.at(x, y));
      auto profile = [](double d, double hw) {
        double s = std::fabs(d) / std::fmax(hw, 0.05);
        return s >= 1 ? 0.0 : std::sqrt(1.0 - s * s);
      };
      // Elevation: the warp is up at the crossings where i + j is even.
      double eWarp = 0.5 + 0.5 * std::cos(pi * (uy - 0.5) + pi * i);
      double eWeft = 0.5 + 0.5 * std::cos(pi * (ux - 0.5) + pi * j + pi);
      double hWarp = profile(u, hwWarp) * (0.35 + 0.65 * eWarp);
      double hWeft = profile(v, hwWeft) * (0.35 + 0.65 * eWeft);
      h.at(x, y) = std::fmax(hWarp, hWeft) * pitch * 0.45;
    }
  }
  return h;
}

Look Canvas() {
  Torus h = Weave(32, 0.10, 0.15, 301);
  Torus fuzz = Fbm(kTile, kTile, 64, 64, 2, 0.5, 302);
  h.Add(fuzz, 0.12);
  Torus a = Norm(Relief(h, -1, -1, 1.3), 17.0);
  // The hollows between threads hold shadow.
  Torus depth = h;
  depth.Normalize();
  a.Add(depth, 6.0);
  a.Add(Fbm(kTile, kTile, 4, 4, 3, 0.5, 303), 2.0);
  return Grey(a);
}

// Laid paper: the fine ribs of the mould's laid wires across, chain lines down, and the uneven
// formation between them.
Look Laid() {
  const double pi2 = 6.283185307179586;
  Torus wander = Fbm(kTile, kTile, 4, 4, 3, 0.5, 401);
  Torus strength = Fbm(kTile, kTile, 3, 6, 3, 0.5, 402);
  Torus h(kTile, kTile);
  const double ribs = 60, chains = 4;
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      double rib = std::cos(pi2 * (y * ribs / kTile + 0.08 * wander.at(x, y)));
      double s = 0.75 + 0.25 * strength.at(x, y);
      double cx = x * chains / kTile + 0.015 * wander.at(y % kTile, x);
      double d = (cx - std::floor(cx) - 0.5) * kTile / chains;  // pixels from a chain line
      double chain = std::exp(-d * d / 2.2);
      h.at(x, y) = 0.55 * rib * s + 1.1 * chain;
    }
  }
  Torus a = Norm(Relief(h, -0.6, -1, 1.2), 7.0);
  // Along the chain lines the sheet is thinner and reads a little lighter.
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      double cx = x * chains / kTile + 0.015 * wander.at(y % kTile, x);
      double d = (cx - std::floor(cx) - 0.5) * kTile / chains;
      a.at(x, y) += 5.0 * std::exp(-d * d / 14.0);
    }
  }
  a.Add(Fbm(kTile, kTile, 6, 6, 4, 0.55, 403), 4.0);
  Rng rng(404);
  AddFibres(a, rng, 60, 8, 24, 0.35, 0.55, 5.0, 0.3);
  return Grey(a);
}

// Rough watercolour paper: big irregular hills and hollows with smaller bumps on them.
Look Rough() {
  Torus h = Bumps(kTile, kTile, 11, 501);
  h.Scale(4.5);
  h.Add(Bumps(kTile, kTile, 19, 502), 2.2);
  h.Add(Bumps(kTile, kTile, 34, 503), 0.9);
  h.Add(Fbm(kTile, kTile, 4, 4, 5, 0.55, 504), 1.2);
  SoftBlur(h, 1);
  Torus a = Norm(Relief(h, -1, -1, 1.4), 18.0);
  Torus depth = h;
  depth.Normalize();
  a.Add(depth, 4.0);
  return Grey(a);
}

// Handmade paper: a cloudy, uneven formation full of long visible fibres and a few bits of
// plant matter.
Look Handmade() {
  Torus a = Fbm(kTile, kTile, 4, 4, 6, 0.6, 601);
  a.Scale(5.0);
  Torus h = Bumps(kTile, kTile, 30, 602);
  a.Add(Norm(Relief(h, -1, -1, 2.0), 1.0), 3.0);
  Rng rng(603);
  AddFibres(a, rng, 260, 15, 55, 0.35, 0.8, 9.0, 0.35);
  AddFibres(a, rng, 25, 4, 9, 0.8, 1.6, 22.0, 0.0);  // inclusions
  return Grey(a);
}

// Recycled paper: grey-toned mottling with dark specks and short coloured fibre flecks.
Look Recycled() {
  Torus base = Fbm(kTile, kTile, 8, 8, 5, 0.55, 701);
  base.Scale(5.0);
  base.Add(Fbm(kTile, kTile, 64, 64, 1, 0.5, 702), 2.5);
  Look l{base, base, base};
  Rng rng(703);
  // Dark specks, irregular.
  for (int i = 0; i < 170; ++i) {
    double cx = rng.Range(0, kTile), cy = rng.Range(0, kTile);
    double r = rng.Range(0.5, 1.7);
    double k = rng.Range(25, 60);
    auto pts = CurvedStroke(rng, cx, cy, rng.Range(0, 6.28), rng.Range(0.5, 3.0), r, 1.0, 0.0, 0.3, 0.3, 0.3, 3);
    StrokePatch s = RasterStroke(pts);
    ForEachStrokePixel(s, kTile, kTile, true, [&](int x, int y, double ink, double, double) {
      l.r.at(x, y) -= k * ink;
      l.g.at(x, y) -= k * ink;
      l.b.at(x, y) -= k * ink;
    });
  }
  // Coloured flecks: blue, red and brown bits of old paper.
  const double tints[3][3] = {{28, 14, -6}, {-6, 22, 24}, {10, 22, 34}};  // darkening per channel
  for (int i = 0; i < 70; ++i) {
    const double* t = tints[rng.Below(3)];
    double len = rng.Range(3, 11);
    auto pts = CurvedStroke(rng, rng.Range(0, kTile), rng.Range(0, kTile), rng.Range(0, 6.28), len,
                            rng.Range(0.4, 0.8), 1.0, rng.Range(-2, 2), 0.3, 0.2, 0.2, 6);
    StrokePatch s = RasterStroke(pts);
    double k = rng.Range(0.8, 1.4);
    ForEachStrokePixel(s, kTile, kTile, true, [&](int x, int y, double ink, double, double) {
      l.r.at(x, y) -= k * t[0] * ink;
      l.g.at(x, y) -= k * t[1] * ink;
      l.b.at(x, y) -= k * t[2] * ink;
    });
  }
  return l;
}

// Linen: a fine, irregular weave with pronounced slubs.
Look Linen() {
  Torus h = Weave(48, 0.22, 0.35, 801);
  h.Add(Fbm(kTile, kTile, 32, 32, 2, 0.5, 802), 0.15);
  Torus a = Norm(Relief(h, -1, -1, 1.2), 12.0);
  Torus depth = h;
  depth.Normalize();
  a.Add(depth, 5.0);
  a.Add(Fbm(kTile, kTile, 4, 4, 3, 0.5, 803), 2.5);
  return Grey(a);
}

// Parchment: slow clouds of tone, darker veins and a warm cast that deepens in the clouds.
Look Parchment() {
  Torus clouds = Fbm(kTile, kTile, 3, 3, 6, 0.6, 901);
  Torus veins = Ridged(kTile, kTile, 3, 3, 3, 0.45, 902);
  Torus a = clouds;
  a.Scale(7.0);
  for (std::size_t i = 0; i < a.v.size(); ++i) {
    double v = veins.v[i];
    a.v[i] -= 9.0 * SmoothStep(1.2, 2.6, v);
  }
  a.Add(Fbm(kTile, kTile, 48, 48, 2, 0.5, 903), 1.5);
  Rng rng(904);
  AddFibres(a, rng, 40, 6, 18, 0.3, 0.5, 4.0, 0.2);
  Look l{a, a, a};
  for (std::size_t i = 0; i < a.v.size(); ++i) {
    l.r.v[i] = a.v[i] * 0.85;
    l.b.v[i] = a.v[i] * 1.3;
  }
  return l;
}

// Fine-tooth drawing paper: a dense, crisp grain for pencil and pastel.
Look FineGrain() {
  Torus h = Bumps(kTile, kTile, 60, 1001);
  h.Add(Bumps(kTile, kTile, 90, 1002), 0.6);
  h.Add(Fbm(kTile, kTile, 16, 16, 3, 0.5, 1003), 0.35);
  Torus a = Norm(Relief(h, -1, -1, 1.3), 10.0);
  a.Add(Fbm(kTile, kTile, 4, 4, 3, 0.5, 1004), 2.0);
  return Grey(a);
}

}  // namespace

TBitmap PaintPaperTextures() {
  TBitmap sheet(5 * kTile, 2 * kTile, PixelFormat::pf24bit);
  const Look looks[10] = {ColdPress(), HotPress(), Canvas(),   Laid(),      Rough(),
                          Handmade(),  Recycled(), Linen(),    Parchment(), FineGrain()};
  // Parchment and handmade paper are warm; the rest neutral. A higher stored blue lowers the
  // drawing's blue, so the warm papers carry it.
  const int tints[10][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 2}, {0, 1, 3}, {0, 0, 0},
                            {0, 1, 4}, {0, 0, 0}, {0, 1, 2}, {0, 3, 6}, {0, 0, 0}};
  for (int n = 0; n < 10; ++n) {
    TBitmap tile = StoreTile(looks[n], tints[n][0], tints[n][1], tints[n][2]);
    PutTile(sheet, tile, (n % 5) * kTile, (n / 5) * kTile);
  }
  return sheet;
}

// --- Old paper ----------------------------------------------------------------------------------

namespace {

// An irregular soft spot: a disc whose radius wanders with the angle, darkest at its core.
void Spot(Torus& a, Rng& rng, double cx, double cy, double radius, double depth, double halo) {
  double ph1 = rng.Range(0, 6.28), ph2 = rng.Range(0, 6.28), ph3 = rng.Range(0, 6.28);
  double k1 = rng.Range(0.05, 0.25), k2 = rng.Range(0.03, 0.15), k3 = rng.Range(0.0, 0.1);
  int reach = int(radius * (1.5 + halo) + 3);
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      double d = std::sqrt(double(dx * dx + dy * dy));
      double ang = std::atan2(double(dy), double(dx));
      double r = radius * (1.0 + k1 * std::sin(2 * ang + ph1) + k2 * std::sin(3 * ang + ph2) +
                           k3 * std::sin(7 * ang + ph3));
      double s = d / std::fmax(r, 0.3);
      double core = 1.0 - SmoothStep(0.55, 1.0, s);
      double g = halo > 0 ? std::fmax(0.0, s - 0.6) / halo : 0.0;
      double glow = halo > 0 ? std::exp(-g * g) * 0.35 : 0.0;
      double v = std::fmax(core, glow);
      if (v <= 0.001) continue;
      int x = Wrap(int(std::floor(cx)) + dx, a.w), y = Wrap(int(std::floor(cy)) + dy, a.h);
      a.at(x, y) -= depth * v;
    }
  }
}

}  // namespace

TBitmap PaintOldPaper() {
  // The vintage photo reads the sheet modulo (width - 1) x (height - 1): that is its period.
  const int W = 1451, H = 1031;
  Rng rng(1106);
  // Uneven yellowing in broad clouds, the sheet's fibrous formation, then marks of age.
  Torus a = Fbm(W, H, 4, 3, 6, 0.55, 1107);
  a.Scale(7.0);
  a.Add(Fbm(W, H, 48, 34, 3, 0.5, 1108), 2.2);
  a.Add(Fbm(W, H, 300, 213, 1, 0.5, 1109), 1.2);
  AddFibres(a, rng, 2600, 8, 40, 0.35, 0.7, 5.0, 0.35);

  // Water stains: a faintly darker area bounded by a tide line, sharp on its outer side and
  // fading inwards, thicker in some places than in others.
  for (int i = 0; i < 3; ++i) {
    double cx = (i + rng.Range(0.1, 0.9)) * W / 3.0, cy = rng.Range(0, H);
    double r = rng.Range(110, 240);
    std::uint64_t seed = 1200 + std::uint64_t(i);
    Torus shape = Fbm(W, H, 7, 5, 3, 0.45, seed);
    Torus weight = Fbm(W, H, 20, 14, 2, 0.5, seed + 50);
    int reach = int(r * 1.6);
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        int x = Wrap(int(cx) + dx, W), y = Wrap(int(cy) + dy, H);
        double d = std::sqrt(double(dx * dx + dy * dy)) / r + 0.1 * shape.at(x, y);
        if (d > 1.25) continue;
        double inside = 1.0 - SmoothStep(0.9, 1.0, d);
        double u = d - 1.0;
        double q = u > 0 ? u / 0.008 : u / 0.05;
        double tide = std::exp(-q * q);
        double k = 14.0 * (0.6 + 0.4 * weight.at(x, y));
        a.at(x, y) -= 4.0 * inside + std::fmax(0.0, k) * tide;
      }
    }
  }
  // Foxing: clusters of rust-brown spots with soft halos.
  for (int c = 0; c < 30; ++c) {
    double cx = rng.Range(0, W), cy = rng.Range(0, H);
    int spots = 1 + rng.Below(10);
    double spread = rng.Range(10, 70);
    for (int s = 0; s < spots; ++s) {
      double r = s == 0 ? rng.Range(4, 14) : rng.Range(1.0, 6.0);
      Spot(a, rng, cx + rng.Normal() * spread, cy + rng.Normal() * spread, r, rng.Range(16, 36),
           rng.Range(0.8, 2.0));
    }
  }
  // Specks of dirt.
  for (int i = 0; i < 260; ++i) {
    Spot(a, rng, rng.Range(0, W), rng.Range(0, H), rng.Range(0.5, 1.6), rng.Range(18, 45), 0.0);
  }
  // Neutral level 190: the vintage photo adds (190 - paper) to the picture's brightness.
  double m = a.Mean();
  Torus stored(W, H);
  for (std::size_t i = 0; i < a.v.size(); ++i) stored.v[i] = 190.0 - Clamp(a.v[i] - m, -62.0, 60.0);
  return GreyBitmap(stored, W + 1, H + 1);
}

// --- Watercolour and impasto grain --------------------------------------------------------------

namespace {
// Both grids are sampled modulo 1023 x 767.
constexpr int kGridW = 1023, kGridH = 767;

TBitmap StoreGrid(const Torus& appearance, double sd) {
  Torus a = appearance;
  a.Normalize();
  Torus t(kGridW, kGridH);
  for (std::size_t i = 0; i < a.v.size(); ++i) t.v[i] = 128.0 - sd * a.v[i];
  return GreyBitmap(t, kGridW + 1, kGridH + 1);
}
}  // namespace

TBitmap PaintWatercolourTexture() {
  const int W = kGridW, H = kGridH;
  // Cold-pressed paper under the paint: pigment settles in its hollows.
  Torus paper = Bumps(W, H, 110, 1301);
  paper.Add(Bumps(W, H, 170, 1302), 0.5);
  paper.Add(Fbm(W, H, 32, 24, 2, 0.5, 1303), 0.3);
  Torus a = Norm(Relief(paper, -1, -1, 1.8), 0.55);
  Torus hollow = paper;
  hollow.Normalize();
  a.Add(hollow, 0.35);
  // Granulation: clumps of pigment grains, denser in the hollows.
  Torus grain = Perlin(W, H, 256, 192, 1304);
  for (std::size_t i = 0; i < a.v.size(); ++i) {
    double g = std::fmax(0.0, grain.v[i] - 0.15 + 0.25 * hollow.v[i]);
    a.v[i] -= 1.4 * g;
  }
  // Uneven wash: slow swells of more and less pigment.
  a.Add(Fbm(W, H, 5, 4, 5, 0.55, 1305), 0.55);
  // Blooms: a paler middle pushed out into a darker, ragged rim.
  Rng rng(1306);
  Torus edge = Fbm(W, H, 16, 12, 3, 0.45, 1307);
  for (int i = 0; i < 26; ++i) {
    double cx = rng.Range(0, W), cy = rng.Range(0, H);
    double r = rng.Range(30, 110);
    int reach = int(r * 1.5);
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        int x = Wrap(int(cx) + dx, W), y = Wrap(int(cy) + dy, H);
        double d = std::sqrt(double(dx * dx + dy * dy)) / r + 0.07 * edge.at(x, y);
        if (d > 1.4) continue;
        double inside = 1.0 - SmoothStep(0.85, 1.0, d);
        double q = (d - 1.0) / 0.06;
        double rim = std::exp(-q * q);
        a.at(x, y) += 0.45 * inside - 1.3 * rim;
      }
    }
  }
  return StoreGrid(a, 20.0);
}

TBitmap PaintImpastoTexture() {
  const int W = kGridW, H = kGridH;
  Rng rng(1401);
  // Where the painter's hand went: a slowly turning field of stroke directions.
  Torus flow = Fbm(W, H, 3, 2, 3, 0.5, 1402);
  Torus h = Fbm(W, H, 8, 6, 4, 0.5, 1403);
  h.Scale(0.6);
  for (int i = 0; i < 2600; ++i) {
    double x = rng.Range(0, W), y = rng.Range(0, H);
    double angle = 1.2 * flow.at(int(x), int(y)) + rng.Normal() * 0.15;
    if (rng.Chance(0.08)) angle += 1.5707963;
    double len = rng.Range(35, 110);
    double hw = rng.Range(9, 20);
    double thick = rng.Range(1.6, 3.0);
    auto pts = CurvedStroke(rng, x - 0.5 * len * std::cos(angle), y - 0.5 * len * std::sin(angle), angle, len,
                            hw, 1.0, rng.Range(-len * 0.1, len * 0.1), rng.Range(0.0, 1.0), 0.02, 0.02,
                            int(len / 6) + 2);
    StrokePatch s = RasterStroke(pts);
    // Bristle grooves run along the stroke, the paint is pushed up along both sides and piles
    // at the stroke's end where the brush lifted.
    int bristles = 7 + rng.Below(9);
    double ph = rng.Range(0, 6.28), ph2 = rng.Range(0, 6.28);
    double L = s.length > 1 ? s.length : 1;
    ForEachStrokePixel(s, W, H, true, [&](int px, int py, double ink, double along, double across) {
      // No round caps: the brush sets down square and lifts off in separate bristle trails.
      if (along <= 0.0 || along >= L) return;
      double t = along / L;
      double bristle = std::sin(3.14159265 * bristles * across + ph);
      if (t > 0.8 && bristle < -1.0 + 2.0 * (1.0 - t) / 0.2) return;
      double e = std::fabs(across);
      double body = 0.75 + 0.45 * SmoothStep(0.55, 0.9, e) - 0.5 * SmoothStep(0.92, 1.0, e);
      double grooves = 0.2 * bristle +
                       0.12 * std::sin(3.14159265 * 2.7 * bristles * across + ph2);
      double pile = 1.0 + 0.7 * SmoothStep(0.75, 0.95, t);
      double top = thick * (body + grooves * (0.4 + 0.6 * t)) * pile * (0.55 + 0.45 * SmoothStep(0.0, 0.3, t));
      double c = SmoothStep(0.0, 0.7, ink);
      double& old = h.at(px, py);
      old = old * (1.0 - 0.85 * c) + c * (top + 0.15 * old);
    });
  }
  SoftBlur(h, 1);
  Torus a = Relief(h, -1, -1, 1.1);
  return StoreGrid(a, 34.0);
}
