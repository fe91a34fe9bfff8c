// Pencil, pastel and ink pictures: the pencil-shading tiles, the two pencil strokes, the pen
// hatching tiles, the pencil line strip and the pastel stroke.
//
// Graphite is modelled on a paper tooth: light pressure leaves graphite only on the peaks of the
// grain, firmer pressure reaches into the hollows, so every mark shows the paper through it the
// way a real pencil does.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <numeric>
#include <vector>

#include "resources/generate/generators.h"
#include "resources/generate/material_util.h"

using namespace material;

namespace {

// Paper tooth on a torus: 0 in the deepest hollow, 1 on the highest peak, mean about 0.5. An
// irregular mix of small hills and fine noise, so the grain reads as paper, not as a pattern.
Torus Tooth(int w, int h, int cells, std::uint64_t seed) {
  Torus f1 = Worley(w, h, cells, std::max(1, cells * h / w), seed);
  double cell = double(w) / cells;
  Torus t(w, h);
  for (std::size_t i = 0; i < t.v.size(); ++i) {
    double s = f1.v[i] / cell;
    t.v[i] = 1.0 - s * s;
  }
  t.Normalize();
  t.Add(Fbm(w, h, std::max(1, cells / 2), std::max(1, cells * h / w / 2), 3, 0.6, seed + 1), 0.8);
  t.Normalize();
  for (double& v : t.v) v = Clamp01(0.5 + 0.2 * v);
  return t;
}

// Graphite left by a stroke of local strength `ink` (coverage x pressure) on tooth `tooth`:
// light pressure marks the peaks of the grain, firm pressure fills the hollows too.
double Deposit(double ink, double tooth) {
  double reach = SmoothStep(1.05 - 1.3 * ink, 1.35 - 1.3 * ink, tooth + 0.3);
  return ink * (0.3 + 0.7 * reach);
}

// Darkest graphite and the paper white.
constexpr double kPaper = 255.0;
constexpr double kGraphite = 32.0;

}  // namespace

// --- Pencil-shading tiles -----------------------------------------------------------------------

TBitmap PaintPencilShadingTiles() {
  const int W = 256, H = 205;
  Torus tooth = Tooth(W, H, 50, 2101);
  // Graphite builds up stroke over stroke: every stroke takes away a share of the light left, so
  // the tone is paper - (paper - graphite) x (1 - exp(-kGain x deposit)).
  const double kGain = 0.55;
  // Target mean of tile k: tone 44 + 20 k, so that tone rises in about the reader's 24-level
  // steps from heavy graphite to a light veil before the white of "tile 10".
  auto target = [](int k) { return 44.0 + 20.0 * k; };
  // One growing pile of hatching strokes: each darker tile holds every stroke of the lighter ones
  // plus more, laid in new directions as the tone deepens, the way an artist builds a tone.
  const double angles[4] = {-0.62, 0.52, -1.30, 0.06};
  Torus density(W, H);
  const double n = double(W) * H;
  double lightSum = n;  // sum of exp(-kGain x density)
  auto meanTone = [&]() { return kPaper - (kPaper - kGraphite) * (1.0 - lightSum / n); };
  std::vector<Torus> snapshots(10);
  Rng rng(2102);
  double ox = rng.Real(), oy = rng.Real();
  int next = 9;  // the next tile to take, from the lightest down
  for (int i = 0; i < 20000 && next >= 0; ++i) {
    double tone = meanTone();
    while (next >= 0 && tone <= target(next) + 1.0) snapshots[std::size_t(next--)] = density;
    if (next < 0) break;
    // Directions join as the tone deepens: parallel hatching first, then cross-hatching.
    int directions = tone > 190 ? 1 : (tone > 150 ? 2 : (tone > 105 ? 3 : 4));
    double depth = Clamp01((255.0 - tone) / 211.0);
    // Even spread over the tile (a two-dimensional low-discrepancy sequence).
    double fx = ox + i * 0.7548776662466927, fy = oy + i * 0.5698402909980532;
    double cx = (fx - std::floor(fx)) * W, cy = (fy - std::floor(fy)) * H;
    double angle = angles[rng.Below(directions)] + rng.Normal() * 0.06;
    double len = rng.Range(60, 150);
    double hw = rng.Range(1.0, 2.0);
    double pressure = Clamp01((0.4 + 0.5 * depth) * rng.Range(0.6, 1.3));
    auto pts = CurvedStroke(rng, cx - 0.5 * len * std::cos(angle), cy - 0.5 * len * std::sin(angle), angle, len, hw,
                            pressure, rng.Range(-3.0, 3.0), 0.3, 0.25, 0.35, int(len / 6) + 2);
    StrokePatch s = RasterStroke(pts);
    // The worn point lays a few finer streaks side by side.
    double streakPhase = rng.Range(0, 6.28), streaks = rng.Range(1.0, 2.5);
    ForEachStrokePixel(s, W, H, true, [&](int x, int y, double ink, double, double across) {
      double& d = density.at(x, y);
      double before = std::exp(-kGain * d);
      double streak = 0.8 + 0.2 * std::sin(3.14159265 * streaks * across + streakPhase);
      d += Deposit(ink * streak, tooth.at(x, y));
      lightSum += std::exp(-kGain * d) - before;
    });
  }
  while (next >= 0) snapshots[std::size_t(next--)] = density;

  TBitmap sheet(5 * W, 2 * H, PixelFormat::pf24bit);
  for (int k = 0; k < 10; ++k) {
    Torus d = snapshots[std::size_t(k)];
    // Graphite particles smear a little under the pencil.
    Torus smear = d;
    BoxBlur(smear, 1);
    for (std::size_t i = 0; i < d.v.size(); ++i) d.v[i] = 0.6 * d.v[i] + 0.4 * smear.v[i];
    auto tone = [&](double gain, double dv) { return kPaper - (kPaper - kGraphite) * (1.0 - std::exp(-gain * dv)); };
    // The stroke count lands within a stroke of the target; a small change of gain hits it.
    double gain = SolveForMean(kGain * 0.5, kGain * 2.0, target(k), [&](double g) {
      double sum = 0;
      for (double dv : d.v) sum += tone(g, dv);
      return sum / double(d.v.size());
    });
    Torus t(W, H);
    for (std::size_t i = 0; i < t.v.size(); ++i) t.v[i] = tone(gain, d.v[i]);
    // The effect sharpens tiles 2 to 7 before use; soften them by the inverse amount so that
    // every tile reaches the drawing equally crisp.
    if (k >= 2 && k <= 7) {
      Torus soft(W, H);
      for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
          double n8 = t.get(x - 1, y - 1) + t.get(x, y - 1) + t.get(x + 1, y - 1) + t.get(x - 1, y) +
                      t.get(x + 1, y) + t.get(x - 1, y + 1) + t.get(x, y + 1) + t.get(x + 1, y + 1);
          soft.at(x, y) = 0.8 * t.at(x, y) + 0.2 * n8 / 8.0;
        }
      }
      t = soft;
    }
    PutTile(sheet, GreyBitmap(t, W, H), (k % 5) * W, (k / 5) * H);
  }
  return sheet;
}

// --- Pencil strokes -----------------------------------------------------------------------------

TBitmap PaintPencilStroke(int which) {
  const int S = 100;
  // Horizontal, centred, and inside the circle that every turn of the picture keeps.
  Rng rng(which == 0 ? 2201 : 2202);
  Torus tooth = Tooth(S, S, 40, which == 0 ? 2203 : 2204);
  std::vector<StrokePoint> pts;
  if (which == 0) {
    // A soft pencil: broad, dark, pressed in at the start and lifted off in a fine tail.
    pts = CurvedStroke(rng, 7.5, 51.0, -0.02, 85.0, 4.6, 1.0, -2.5, 0.35, 0.12, 0.45, 40);
  } else {
    // A harder, thinner line with a slight S-curve and a flick at the end.
    pts = CurvedStroke(rng, 8.0, 49.5, 0.015, 84.0, 3.4, 0.85, 1.5, 1.1, 0.2, 0.3, 40);
  }
  StrokePatch s = RasterStroke(pts);
  Torus d(S, S);
  // Graphite lies in streaks along the stroke: the pencil's point drags across the tooth.
  Torus streak = Fbm(S, S, 3, 25, 2, 0.5, which == 0 ? 2205 : 2206);
  const double lines = which == 0 ? 5.5 : 3.5, phase = which == 0 ? 0.4 : 1.9;
  ForEachStrokePixel(s, S, S, false, [&](int x, int y, double ink, double, double across) {
    double edge = 1.0 - 0.35 * across * across;
    double grooves = 0.78 + 0.22 * std::sin(3.14159265 * lines * across + phase);
    double t = Clamp01(tooth.at(x, y) + 0.1 * streak.at(x, y));
    d.at(x, y) = Deposit(0.85 * ink * edge * grooves, t);
  });
  const double dark = which == 0 ? 28.0 : 60.0;
  Torus g(S, S);
  for (std::size_t i = 0; i < g.v.size(); ++i) g.v[i] = kPaper - (kPaper - dark) * d.v[i];
  return GreyBitmap(g, S, S);
}

// --- Pen hatching tiles -------------------------------------------------------------------------

namespace {

// A family of parallel ink lines on the 100 x 200 tile, given by whole numbers a and b: the lines
// are where a x / 100 + b y / 200 + phase is a whole number, so the family repeats exactly with
// the tile. Lines wobble like a hand-drawn line and break into strokes with tapered ends.
struct LineFamily {
  int a, b;
  double phase;
  bool evenOnly;      // only every second line (the sparser version of the same family)
  double oddScale;    // width of the in-between lines relative to the others
  double gapLevel;    // higher: more and longer breaks between strokes
};

constexpr int kHatchW = 100, kHatchH = 200;

int Gcd(int a, int b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    int t = a % b;
    a = b;
    b = t;
  }
  return a == 0 ? 1 : a;
}

struct FamilyNoise {
  Torus wobble, gaps, width;
};

// Coverage of one family at every pixel for a width multiplier; the per-family noises are fixed.
Torus FamilyCoverage(const LineFamily& f, const FamilyNoise& nz, double widthMul, std::uint64_t seed) {
  const double nx = double(f.a) / kHatchW, ny = double(f.b) / kHatchH;
  const double nlen = std::sqrt(nx * nx + ny * ny);
  const double spacing = 1.0 / nlen;
  const double dx = -ny / nlen, dy = nx / nlen;  // along the lines
  const int g = Gcd(f.a, f.b);
  Torus cov(kHatchW, kHatchH);
  for (int y = 0; y < kHatchH; ++y) {
    for (int x = 0; x < kHatchW; ++x) {
      double p = nx * x + ny * y + f.phase + 0.3 * nz.wobble.at(x, y) / spacing;
      double id = std::floor(p + 0.5);
      long long line = (long long)id;
      int key = Wrap(int(line % g), g);
      // Lines drawn by hand are not evenly spaced: each sits a little off its place.
      double offset = (HashUnit(key, 11, seed) - 0.5) * 0.3;
      double dist = std::fabs(p - id - offset) * spacing;
      bool odd = (line & 1) != 0;
      if (f.evenOnly && odd) continue;
      double lineRand = HashUnit(key, 7, seed);
      double shift = HashUnit(key, 3, seed) * 400.0;
      double gv = nz.gaps.Sample(x + shift * dx, y + shift * dy);
      double keep = SmoothStep(f.gapLevel, f.gapLevel + 0.45, gv);
      if (keep <= 0) continue;
      double hw = 0.5 * widthMul * (0.85 + 0.3 * lineRand) * (1.0 + 0.18 * nz.width.at(x, y)) *
                  (0.35 + 0.65 * keep) * (odd ? f.oddScale : 1.0);
      double c = Clamp01(hw + 0.5 - dist) * Clamp01(keep * 2.5);
      cov.at(x, y) = c * (0.9 + 0.1 * lineRand);
    }
  }
  return cov;
}

}  // namespace

TBitmap PaintHatchTiles() {
  const LineFamily diagUp{14, 28, 0.20, false, 0.8, -1.5};     // "/" lines, 5 px apart
  const LineFamily diagDown{14, -28, 0.65, false, 0.8, -1.5};  // "\" lines
  const LineFamily across{4, 40, 0.35, false, 0.8, -1.4};      // nearly horizontal
  const LineFamily down{20, -10, 0.15, false, 0.8, -1.4};      // steep
  auto sparse = [](LineFamily f, double gap) {
    f.evenOnly = true;
    f.gapLevel = gap;
    return f;
  };
  auto gapped = [](LineFamily f, double gap, double oddScale) {
    f.gapLevel = gap;
    f.oddScale = oddScale;
    return f;
  };
  // Tile 0 is the densest cross-hatching (darkest tone), tile 8 sparse single lines.
  const std::vector<std::vector<LineFamily>> tiles = {
      {diagUp, diagDown, across, down},
      {diagUp, diagDown, across, sparse(down, -1.1)},
      {diagUp, diagDown, gapped(across, -1.1, 0.8)},
      {diagUp, diagDown, sparse(across, -1.0)},
      {diagUp, gapped(diagDown, -1.1, 0.85)},
      {diagUp, sparse(diagDown, -0.9)},
      {gapped(diagUp, -1.7, 0.9)},
      {gapped(diagUp, -1.3, 0.7)},
      {sparse(diagUp, -0.8)},
  };
  const double targets[9] = {30, 52, 76, 100, 124, 148, 170, 196, 228};
  // The same noises for a family in every tile, so that a line keeps its course and breaks as
  // the tone changes.
  auto noiseFor = [](std::uint64_t seed) {
    FamilyNoise n;
    n.wobble = Fbm(kHatchW, kHatchH, 2, 4, 2, 0.4, seed);
    n.gaps = Fbm(kHatchW, kHatchH, 3, 6, 2, 0.4, seed + 1);
    n.width = Fbm(kHatchW, kHatchH, 4, 8, 2, 0.5, seed + 2);
    return n;
  };
  const FamilyNoise noises[4] = {noiseFor(2301), noiseFor(2311), noiseFor(2321), noiseFor(2331)};
  auto familyIndex = [&](const LineFamily& f) { return f.a == 14 ? (f.b > 0 ? 0 : 1) : (f.a == 4 ? 2 : 3); };
  Torus paper = Fbm(kHatchW, kHatchH, 10, 20, 2, 0.5, 2341);

  TBitmap sheet(3 * kHatchW, 3 * kHatchH, PixelFormat::pf24bit);
  for (int k = 0; k < 9; ++k) {
    auto render = [&](double widthMul) {
      Torus clear(kHatchW, kHatchH, 1.0);
      for (const LineFamily& f : tiles[std::size_t(k)]) {
        int fi = familyIndex(f);
        Torus c = FamilyCoverage(f, noises[fi], widthMul, 2400 + std::uint64_t(fi));
        for (std::size_t i = 0; i < clear.v.size(); ++i) clear.v[i] *= 1.0 - 0.97 * c.v[i];
      }
      Torus t(kHatchW, kHatchH);
      for (std::size_t i = 0; i < t.v.size(); ++i) {
        double white = 252.0 + 1.5 * paper.v[i];
        t.v[i] = 14.0 + (white - 14.0) * clear.v[i];
      }
      return t;
    };
    double mul = SolveForMean(0.3, 6.0, targets[k], [&](double m) { return render(m).Mean(); }, 24);
    PutTile(sheet, GreyBitmap(render(mul), kHatchW, kHatchH), (k % 3) * kHatchW, (k / 3) * kHatchH);
  }
  return sheet;
}

// --- Pencil line strip --------------------------------------------------------------------------

TBitmap PaintPencilLineStrip() {
  // Pencil sketch 1 reads the strip at column 2 x tone and adds (tone - strip value) to its
  // pixel, in short runs along its rows. So column c must average tone c / 2 (the pixel keeps
  // its tone), and the pencil texture the pixel should show appears reflected about that level:
  // the strip holds 2 x tone - look, where look is graphite drawn in horizontal strokes.
  const int W = 512, H = 166;
  Rng rng(2501);
  Torus tooth = Tooth(W, H, 150, 2502);
  Torus streak(W, H);
  for (int i = 0; i < 300; ++i) {
    double len = rng.Range(60, 320);
    double x0 = rng.Range(-80, W), y0 = rng.Range(0, H);
    auto pts = CurvedStroke(rng, x0, y0, rng.Normal() * 0.02, len, rng.Range(0.6, 1.6), rng.Range(0.3, 1.0),
                            rng.Range(-1.5, 1.5), 0.3, 0.15, 0.25, int(len / 10) + 2);
    StrokePatch s = RasterStroke(pts);
    ForEachStrokePixel(s, W, H, true, [&](int x, int y, double ink, double, double) {
      streak.at(x, y) = 1.0 - (1.0 - streak.at(x, y)) * (1.0 - ink);
    });
  }
  Torus look(W, H);
  for (int x = 0; x < W; ++x) {
    double tone = std::fmin(255.0, x * 0.5);
    // The stored value, clamped as the picture will be; its column mean is what must match.
    auto stored = [&](double p, int y) {
      double ink = p * (0.12 + 0.88 * streak.at(x, y));
      double seen = kPaper - (kPaper - 22.0) * Clamp01(ink + 0.35 * (tooth.at(x, y) - 0.5) * Clamp01(2.0 * ink));
      return Clamp(2.0 * tone - seen, 0.0, 255.0);
    };
    double p = SolveForMean(0.0, 4.0, tone, [&](double pv) {
      double s = 0;
      for (int y = 0; y < H; ++y) s += stored(pv, y);
      return s / H;
    });
    for (int y = 0; y < H; ++y) look.at(x, y) = stored(p, y);
  }
  return GreyBitmap(look, W, H);
}

// --- Pastel stroke ------------------------------------------------------------------------------

TBitmap PaintPastelPencil() {
  // A patch of hatching in soft pastel: a few broad parallel strokes on a coarse tooth, waxy and
  // broken at the edges. Kept inside the circle that survives any turn of the brush.
  const int S = 500;
  Rng rng(2601);
  Torus tooth = Tooth(S, S, 90, 2602);
  Torus edgeNoise = Fbm(S, S, 20, 20, 3, 0.5, 2603);
  Torus d(S, S);
  const double angle = -0.45;
  const double ux = std::cos(angle), uy = std::sin(angle);  // along the strokes
  const double vx = -uy, vy = ux;                            // across
  const int strokes = 7;
  for (int i = 0; i < strokes; ++i) {
    double off = (i - (strokes - 1) / 2.0) * 50.0 + rng.Normal() * 4.0;
    double half = std::sqrt(std::fmax(0.0, 205.0 * 205.0 - off * off)) * rng.Range(0.8, 0.97);
    double cx = 250 + vx * off + rng.Normal() * 6.0, cy = 250 + vy * off + rng.Normal() * 6.0;
    auto pts = CurvedStroke(rng, cx - ux * half, cy - uy * half, angle + rng.Normal() * 0.04, 2 * half,
                            rng.Range(15, 21), rng.Range(0.48, 0.6), rng.Range(-8, 8), 0.8, 0.08, 0.3, 160);
    StrokePatch s = RasterStroke(pts);
    ForEachStrokePixel(s, S, S, false, [&](int x, int y, double ink, double, double across) {
      double rim = std::fabs(across) + 0.25 * edgeNoise.at(x, y);
      double body = ink * (1.0 - SmoothStep(0.75, 1.05, rim));
      // The stick drags the grain into short streaks along the stroke.
      double a = ux * x + uy * y, b = vx * x + vy * y;
      double grain = tooth.Sample(0.4 * a, b);
      double dep = Clamp01(1.4 * Deposit(body, grain));
      d.at(x, y) = 1.0 - (1.0 - d.at(x, y)) * (1.0 - dep);
    });
  }
  Torus g(S, S);
  for (int y = 0; y < S; ++y) {
    for (int x = 0; x < S; ++x) {
      double r = std::sqrt(double((x - 250) * (x - 250) + (y - 250) * (y - 250)));
      double v = d.at(x, y) * (1.0 - SmoothStep(230.0, 245.0, r));
      g.at(x, y) = kPaper - (kPaper - 40.0) * v;
    }
  }
  return GreyBitmap(g, S, S);
}
