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
  // Graphite builds up stroke over stroke: every stroke takes away a share of the light left, so
  // the tone is paper - (paper - graphite) x (1 - exp(-kGain x deposit)).
  const double kGain = 0.55;
  // Target mean of tile k: tone 44 + 20 k, so that tone rises in about the reader's 24-level
  // steps from heavy graphite to a light veil before the white of "tile 10".
  auto target = [](int k) { return 44.0 + 20.0 * k; };
  // Each tile is a pile of hatching strokes of its own, laid until it reaches its tone, in new
  // directions as the tone deepens, the way an artist builds a tone. Piles of their own (not
  // one pile shown at ten depths) keep neighbouring tones from sharing strokes at the same
  // places, which would show the tile's repeat across a drawing as a grid.
  const double angles[4] = {-0.62, 0.52, -1.30, 0.06};
  std::vector<Torus> snapshots(10);
  for (int k = 0; k < 10; ++k) {
    // The paper's grain too is drawn anew for every tile: a grain shared by all tones would
    // repeat with the tile under every tone of a drawing.
    const Torus tooth = Tooth(W, H, 50, 2101 + 7 * std::uint64_t(k));
    Torus density(W, H);
    const double n = double(W) * H;
    double lightSum = n;  // sum of exp(-kGain x density)
    auto meanTone = [&]() { return kPaper - (kPaper - kGraphite) * (1.0 - lightSum / n); };
    Rng rng(2102 + 7 * std::uint64_t(k));
    double ox = rng.Real(), oy = rng.Real();
    for (int i = 0; i < 20000; ++i) {
      double tone = meanTone();
      if (tone <= target(k) + 1.0) break;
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
      auto pts = CurvedStroke(rng, cx - 0.5 * len * std::cos(angle), cy - 0.5 * len * std::sin(angle), angle, len,
                              hw, pressure, rng.Range(-3.0, 3.0), 0.3, 0.25, 0.35, int(len / 6) + 2);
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
    snapshots[std::size_t(k)] = density;
  }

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

constexpr int kHatchW = 100, kHatchH = 200;

// A family of parallel pen lines on the 100 x 200 tile, given by whole numbers a and b: the
// lines lie where a x / 100 + b y / 200 + phase is a whole number, so the family repeats
// exactly with the tile. On the torus such a family is only gcd(a, b) closed lines, each many
// tiles long; every line is broken into strokes of its own lengths, tilted a little each, so
// that neither the stroke ends nor the gaps line up with those of the next line or the next
// tile.
struct LineFamily {
  int a, b;
  double strokeMin, strokeMax;  // stroke lengths in pixels
  double gapMin, gapMax;        // gaps between strokes
  double width = 1.0;           // relative width of the family's lines
};

struct Stroke {
  double start, end;  // along the line, from its start offset
  double tilt;        // sideways pixels per pixel along: a stroke drawn at its own angle
  double shift;       // sideways offset of the stroke's middle
  double width, ink;
};

struct Line {
  double offset;  // where along the line its strokes begin
  std::vector<Stroke> strokes;
};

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

// s and t with a s + b t = gcd(a, b), for a, b not both 0 (either sign).
void Bezout(int a, int b, long long& s, long long& t) {
  long long r0 = a < 0 ? -a : a, r1 = b < 0 ? -b : b, s0 = 1, s1 = 0, t0 = 0, t1 = 1;
  while (r1 != 0) {
    long long q = r0 / r1;
    long long r2 = r0 - q * r1, s2 = s0 - q * s1, t2 = t0 - q * t1;
    r0 = r1, r1 = r2, s0 = s1, s1 = s2, t0 = t1, t1 = t2;
  }
  s = a < 0 ? -s0 : s0;
  t = b < 0 ? -t0 : t0;
}

// One family laid out on the tile: its lines, their strokes, and the geometry to find, for a
// pixel, the stroke that may cover it.
class HatchFamily {
 public:
  HatchFamily(const LineFamily& f, std::uint64_t seed) : f_(f), g_(Gcd(f.a, f.b)) {
    nx_ = double(f.a) / kHatchW;
    ny_ = double(f.b) / kHatchH;
    const double nlen = std::sqrt(nx_ * nx_ + ny_ * ny_);
    spacing_ = 1.0 / nlen;
    dx_ = -ny_ / nlen;
    dy_ = nx_ / nlen;
    // A line closes after the lattice step (100 b / g, -200 a / g), which lies along it.
    const double vx = 100.0 * f.b / g_, vy = -200.0 * f.a / g_;
    closed_ = std::sqrt(vx * vx + vy * vy);
    Bezout(f.a, f.b, bs_, bt_);
    Rng rng(seed);
    phase_ = rng.Real();
    lines_.resize(std::size_t(g_));
    for (Line& line : lines_) {
      line.offset = rng.Range(0, closed_);
      // Strokes and gaps drawn in turn, then stretched a little so that they fill the closed
      // line exactly.
      std::vector<double> parts;
      double total = 0;
      while (total < closed_ || parts.size() < 2) {
        double len = rng.Range(f.strokeMin, f.strokeMax), gap = rng.Range(f.gapMin, f.gapMax);
        parts.push_back(len);
        parts.push_back(gap);
        total += len + gap;
      }
      const double k = closed_ / total;
      double at = 0;
      for (std::size_t i = 0; i < parts.size(); i += 2) {
        Stroke st;
        st.start = at;
        st.end = at + parts[i] * k;
        st.tilt = rng.Normal() * 0.02;
        st.shift = rng.Normal() * 0.1 * spacing_;
        st.width = 0.85 + 0.3 * rng.Real();
        st.ink = 0.88 + 0.12 * rng.Real();
        line.strokes.push_back(st);
        at += (parts[i] + parts[i + 1]) * k;
      }
    }
    wobble_ = Fbm(kHatchW, kHatchH, 2, 4, 2, 0.5, seed + 1);
    width_ = Fbm(kHatchW, kHatchH, 5, 10, 2, 0.5, seed + 2);
  }

  // Ink coverage (0..1) of the family at pixel (x, y) for a width multiplier.
  double Coverage(int x, int y, double widthMul) const {
    const double p = nx_ * x + ny_ * y + phase_ + 0.35 * wobble_.at(x, y) / spacing_;
    const double base = std::floor(p);
    double best = 0;
    for (double id : {base, base + 1.0}) best = std::max(best, LineCoverage(x, y, p, id, widthMul));
    return best;
  }

 private:
  double LineCoverage(int x, int y, double p, double id, double widthMul) const {
    // The closed line this is: id modulo gcd(a, b), reached by a whole lattice step.
    const long long n = (long long)id;
    const long long key = ((n % g_) + g_) % g_;
    const long long m = (n - key) / g_;
    const double px = x - 100.0 * double(bs_ * m), py = y - 200.0 * double(bt_ * m);
    double u = dx_ * px + dy_ * py;
    const Line& line = lines_[std::size_t(key)];
    u = u - line.offset;
    u -= closed_ * std::floor(u / closed_);
    // The stroke whose span holds u (strokes are sorted and cover [0, closed) with gaps).
    auto it = std::upper_bound(line.strokes.begin(), line.strokes.end(), u,
                               [](double v, const Stroke& s) { return v < s.start; });
    if (it == line.strokes.begin()) return 0;
    const Stroke& s = *(it - 1);
    if (u >= s.end) return 0;
    const double mid = 0.5 * (s.start + s.end);
    const double across = (p - id) * spacing_ - s.shift - s.tilt * (u - mid);
    // Pen lines swell a little and taper at both ends.
    const double taper = Clamp01(std::fmin(u - s.start, s.end - u) / 2.5);
    const double hw = 0.5 * widthMul * f_.width * s.width * (1.0 + 0.15 * width_.at(x, y)) * (0.45 + 0.55 * taper);
    return Clamp01(hw + 0.5 - std::fabs(across)) * s.ink;
  }

  LineFamily f_;
  int g_;
  double nx_, ny_, dx_, dy_, spacing_, closed_, phase_ = 0;
  long long bs_ = 0, bt_ = 0;
  std::vector<Line> lines_;
  Torus wobble_, width_;
};

}  // namespace

TBitmap PaintHatchTiles() {
  // Tile k serves the tones of level k (tone div 26) and blends toward the next: its mean is
  // the middle of the level, 13 + 26 k, for tiles 0 to 7. Tile 8 serves the lightest tones,
  // blended toward white paper: a few sparse strokes at about 245, so highlights stay white.
  const double targets[9] = {13, 39, 65, 91, 117, 143, 169, 195, 245};
  // As an ink artist builds a tone: one direction of hatching in the light tones, a second
  // from the middle tones down, then a third and a fourth for the darkest. Every tile draws
  // its own lines at its own slightly different angles and spacing, so that a tone never
  // shows the lines of its neighbours at the same places.
  using F = LineFamily;
  const std::vector<std::vector<LineFamily>> tiles = {
      {F{17, 33, 30, 70, 1, 3}, F{16, -31, 30, 70, 1, 3}, F{3, 45, 30, 70, 1, 3}, F{21, -9, 30, 70, 1, 3}},
      {F{16, 31, 25, 60, 2, 5}, F{15, -30, 25, 60, 2, 5}, F{4, 44, 25, 60, 2, 6, 0.8}},
      {F{15, 30, 25, 55, 2, 6}, F{14, -28, 25, 55, 2, 6}, F{3, 41, 20, 45, 4, 12, 0.7}},
      {F{14, 29, 25, 50, 2, 7}, F{13, -27, 20, 45, 3, 9, 0.9}},
      {F{13, 26, 25, 50, 2, 7}, F{11, -23, 15, 35, 6, 18, 0.8}},
      {F{15, 29, 30, 60, 2, 6}},
      {F{13, 27, 25, 50, 3, 8}},
      {F{12, 25, 18, 40, 4, 11}},
      {F{9, 19, 6, 16, 20, 55}},
  };
  Torus paper = Fbm(kHatchW, kHatchH, 10, 20, 2, 0.5, 2341);
  constexpr double kInk = 10.0;

  TBitmap sheet(3 * kHatchW, 3 * kHatchH, PixelFormat::pf24bit);
  for (int k = 0; k < 9; ++k) {
    std::vector<HatchFamily> families;
    for (std::size_t i = 0; i < tiles[std::size_t(k)].size(); ++i)
      families.emplace_back(tiles[std::size_t(k)][i], 2400 + 10 * std::uint64_t(k) + i);
    auto render = [&](double widthMul) {
      Torus t(kHatchW, kHatchH);
      for (int y = 0; y < kHatchH; ++y)
        for (int x = 0; x < kHatchW; ++x) {
          // Ink over ink darkens further: each line lets 3 % of what is under it through.
          double clear = 1.0;
          for (const HatchFamily& f : families) clear *= 1.0 - 0.97 * f.Coverage(x, y, widthMul);
          const double white = 252.0 + 1.5 * paper.at(x, y);
          t.at(x, y) = kInk + (white - kInk) * clear;
        }
      return t;
    };
    const double mul = SolveForMean(0.2, 9.0, targets[k], [&](double m) { return render(m).Mean(); }, 30);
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
