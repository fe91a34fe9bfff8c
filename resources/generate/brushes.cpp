// The brush pictures: the strip of brush marks that paintings 7 and 8 stamp, the bristle tips
// with transparency of paintings 2 and 10, the stroke brushes of painting 4, and the starting
// content of the brush slots. Every mark comes from a small bristle simulation: each bristle
// follows the stroke's path with its own wander, paint load and thickness, runs dry as it
// travels and then only touches the peaks of the paper grain, which gives the streaks, the
// ragged ends and the dry-brush gaps of a real stroke.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "resources/generate/generators.h"
#include "resources/generate/paint_util.h"

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x = 0, y = 0;
};

// A path sampled at even steps along its length, with the unit normal at every sample.
struct Path {
  std::vector<Pt> p, n;
  double step = 0.6;
  double Length() const { return p.empty() ? 0 : (double(p.size()) - 1) * step; }
};

Path BezierPath(Pt a, Pt b, Pt c, Pt d, double step = 0.6) {
  const int N = 2000;
  std::vector<Pt> q(N + 1);
  std::vector<double> len(N + 1, 0.0);
  for (int i = 0; i <= N; ++i) {
    double t = double(i) / N, u = 1 - t;
    double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    q[i] = {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
    if (i > 0) len[i] = len[i - 1] + std::sqrt((q[i].x - q[i - 1].x) * (q[i].x - q[i - 1].x) +
                                               (q[i].y - q[i - 1].y) * (q[i].y - q[i - 1].y));
  }
  Path path;
  path.step = step;
  int j = 0;
  for (double s = 0; s <= len[N]; s += step) {
    while (j < N - 1 && len[j + 1] < s) ++j;
    double seg = len[j + 1] - len[j];
    double t = seg > 0 ? (s - len[j]) / seg : 0;
    path.p.push_back({Lerp(q[j].x, q[j + 1].x, t), Lerp(q[j].y, q[j + 1].y, t)});
  }
  std::size_t n = path.p.size();
  path.n.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Pt& p0 = path.p[i > 0 ? i - 1 : 0];
    const Pt& p1 = path.p[i + 1 < n ? i + 1 : n - 1];
    double dx = p1.x - p0.x, dy = p1.y - p0.y, l = std::sqrt(dx * dx + dy * dy);
    path.n[i] = l > 0 ? Pt{-dy / l, dx / l} : Pt{0, 1};
  }
  return path;
}

// Height of the paper's grain, 0 (valley) to 1 (peak): dry paint reaches the peaks first.
double Grain(double x, double y, std::uint32_t seed) {
  // Octaves turned against each other, so that no lattice shows.
  double x1 = 0.8 * x - 0.6 * y, y1 = 0.6 * x + 0.8 * y;
  double x2 = 0.28 * x + 0.96 * y, y2 = -0.96 * x + 0.28 * y;
  return 0.5 * ValueNoise(x1 * 0.5, y1 * 0.5, seed) + 0.3 * ValueNoise(x2 * 1.15, y2 * 1.15, seed + 7) +
         0.2 * ValueNoise(x * 0.11, y * 0.13, seed + 13);
}

struct StrokeStyle {
  double width = 60;            // across the path at full pressure
  int bristles = 60;
  double bristleMin = 0.9, bristleMax = 2.0;  // radius of a bristle's track
  double load = 1.1;            // paint on a bristle at the start (1 = fully loaded)
  double loadSpread = 0.25;     // bristle-to-bristle difference of the load
  double drain = 0.35;          // load lost per 100 pixels of travel
  double dryGrain = 0.8;        // how much the paper's grain breaks a drying stroke
  double wobble = 1.5;          // lateral wander of a bristle
  double clump = 0.3;           // bristles gather into clumps
  double body = 0.75;           // paint between the bristles where the brush is loaded
  double startWidth = 0.6, attack = 0.15;   // width at the start and where full width is reached
  double endWidth = 0.5, release = 0.25;    // width at the end and where it starts to change
  double splay = 0.0;           // bristles spread apart at the tail
  double raggedStart = 0.04, raggedEnd = 0.15;  // bristles start and stop at their own places
  double density = 0.85;        // darkness of a single bristle's track
};

// Width factor along the stroke (t from 0 to 1).
double WidthAt(const StrokeStyle& st, double t) {
  double w = 1.0;
  if (st.attack > 0 && t < st.attack) w = Lerp(st.startWidth, 1.0, std::sin(t / st.attack * kPi / 2));
  if (st.release > 0 && t > 1 - st.release) w *= Lerp(1.0, st.endWidth, SmoothStep(1 - st.release, 1.0, t));
  return w;
}

// Paints one stroke into `ink` (coverage 0..1, combined with what is there).
void BristleStroke(Plane& ink, const Path& path, const StrokeStyle& st, std::uint64_t seed) {
  if (path.p.size() < 2) return;
  Rng rng(seed);
  std::uint32_t grainSeed = std::uint32_t(seed * 2654435761u) ^ 0x5bd1e995u;
  Plane bristle(ink.w, ink.h, 0), bodyLoad(ink.w, ink.h, 0);
  std::size_t n = path.p.size();

  // Clump centres across the brush.
  int clumps = std::max(2, st.bristles / 8);
  std::vector<double> centres(static_cast<std::size_t>(clumps), 0.0);
  for (int c = 0; c < clumps; ++c) centres[std::size_t(c)] = (c + 0.5) / clumps - 0.5 + rng.Range(-0.3, 0.3) / clumps;

  for (int b = 0; b < st.bristles; ++b) {
    double u = (b + rng.Range(0.1, 0.9)) / st.bristles - 0.5;
    double nearest = centres[0];
    for (double c : centres)
      if (std::fabs(c - u) < std::fabs(nearest - u)) nearest = c;
    u = Lerp(u, nearest, st.clump * rng.Real());
    double r = rng.Range(st.bristleMin, st.bristleMax);
    // Outer bristles carry less paint, so the stroke's edges break up first.
    double edgeLoss = SmoothStep(0.3, 0.5, std::fabs(u)) * rng.Range(0.1, 0.45);
    double load = st.load * (1 + st.loadSpread * rng.Normal() * 0.6) - edgeLoss;
    double drain = st.drain * rng.Range(0.7, 1.4);
    double dens = st.density * rng.Range(0.75, 1.15);
    double t0 = rng.Real() * st.raggedStart, t1 = 1 - rng.Real() * rng.Real() * st.raggedEnd;
    std::uint32_t wob = rng.Next();
    double wobScale = rng.Range(18, 45), phase = rng.Range(0, 100);
    double splayDir = u * st.splay * rng.Range(0.6, 1.4);
    for (std::size_t i = 0; i < n; ++i) {
      double t = double(i) / double(n - 1);
      if (t < t0 || t > t1) continue;
      double s = double(i) * path.step;
      double w = st.width * WidthAt(st, t);
      double fray = 1 + 1.5 * SmoothStep(0.25, 0.5, std::fabs(u));  // outer bristles wander more
      double off = u * w + (Noise1(s / wobScale, wob) - 0.5) * 2 * st.wobble * fray + splayDir * w * SmoothStep(0.6, 1.0, t);
      double x = path.p[i].x + path.n[i].x * off, y = path.p[i].y + path.n[i].y * off;
      // A drying bristle skips: on the paper's valleys, and in dashes along its own track.
      double need = (0.6 * (1 - Grain(x, y, grainSeed)) + 0.4 * (1 - Noise1(s / 7.0 + phase, wob + 1))) * st.dryGrain;
      double reach = SmoothStep(-0.08, 0.08, load - need) * std::min(1.0, 0.35 + load);
      // Edges of a thin stroke press lighter than its middle.
      double press = 0.8 + 0.2 * WidthAt(st, t);
      if (reach > 0.02) DabMax(bristle, x, y, r * std::sqrt(press), dens * reach, 0.9);
      load -= drain * path.step / 100.0 * press;
      if (load < 0) load = 0;
    }
  }

  // Paint between the bristles: follows the mean load, which drains like the bristles do.
  if (st.body > 0) {
    double load = st.load;
    for (std::size_t i = 0; i < n; i += 2) {
      double t = double(i) / double(n - 1);
      double w = st.width * WidthAt(st, t);
      DabMax(bodyLoad, path.p[i].x, path.p[i].y, w * 0.47, Clamp01(load), 1.5);
      load -= st.drain * path.step * 2 / 100.0;
      if (load < 0) load = 0;
    }
  }

  // The body only fills in between bristles, not beyond them.
  Plane near = bristle;
  SoftBlur(near, 2);
  for (int y = 0; y < ink.h; ++y)
    for (int x = 0; x < ink.w; ++x) {
      double bl = bodyLoad.at(x, y) * SmoothStep(0.12, 0.45, near.at(x, y)), body = 0;
      if (bl > 0) {
        double need = (1 - Grain(x, y, grainSeed)) * st.dryGrain;
        body = st.body * SmoothStep(-0.1, 0.1, bl * 1.1 - 0.15 - need) * SmoothStep(0.0, 0.25, bl);
      }
      double a = 1 - (1 - body) * (1 - bristle.at(x, y));
      float& v = ink.at(x, y);
      v = float(1 - (1 - v) * (1 - a));
    }
}

// Drops of paint flicked off a brush: a few large blots with trailing satellites and a mist of
// fine specks, denser towards the centre.
void Splatter(Plane& ink, double cx, double cy, double spread, int drops, std::uint64_t seed) {
  Rng rng(seed);
  double dir = rng.Range(0, 2 * kPi);
  for (int i = 0; i < drops; ++i) {
    double rad = spread * std::fabs(rng.Normal()) * 0.55;
    double ang = rng.Range(0, 2 * kPi);
    double x = cx + std::cos(ang) * rad, y = cy + std::sin(ang) * rad * 0.8;
    double size = 0.6 + 9.0 * std::pow(rng.Real(), 3.2) * (1.2 - rad / (spread * 2));
    if (size < 0.5) size = 0.5;
    DabOver(ink, x, y, size, rng.Range(0.75, 1.0), 0.8);
    if (size > 3.0 && rng.Chance(0.6)) {
      // A tail thrown outwards, thinning.
      double tx = std::cos(dir + rng.Range(-0.5, 0.5)), ty = std::sin(dir + rng.Range(-0.5, 0.5));
      double len = size * rng.Range(1.5, 4.0), r = size * 0.6;
      for (double s = 0; s < len; s += 0.7) {
        DabOver(ink, x + tx * s, y + ty * s, r * (1 - s / len) + 0.4, 0.8, 0.7);
      }
      if (rng.Chance(0.5)) DabOver(ink, x + tx * (len + size), y + ty * (len + size), size * 0.35, 0.9, 0.7);
    }
    if (size > 4.5) {
      // Blots are not round: a few overlapping lobes.
      for (int k = 0; k < 3; ++k)
        DabOver(ink, x + rng.Normal() * size * 0.35, y + rng.Normal() * size * 0.35, size * rng.Range(0.5, 0.8), 0.9, 0.8);
    }
  }
}

// A sponge or stippling brush: irregular clusters of pores inside a blotchy outline.
void Stipple(Plane& ink, double cx, double cy, double radius, std::uint64_t seed, double fill) {
  std::uint32_t s = std::uint32_t(seed);
  for (int y = 0; y < ink.h; ++y)
    for (int x = 0; x < ink.w; ++x) {
      double dx = (x - cx) / radius, dy = (y - cy) / radius;
      double d = std::sqrt(dx * dx + dy * dy);
      double edge = 0.8 + 0.35 * (Fbm(x * 0.02, y * 0.02, 3, s + 3) - 0.5) * 2;
      double thin = SmoothStep(edge - 0.45, edge, d);  // fewer pores print towards the rim
      if (thin >= 1) continue;
      double pores = Fbm(x * 0.16, y * 0.16, 3, s);
      double th = 1 - fill + thin * 0.35;
      double a = SmoothStep(th - 0.03, th + 0.03, pores);
      float& v = ink.at(x, y);
      v = float(1 - (1 - v) * (1 - a * 0.95));
    }
}

// Radiating bristle lines of a fan brush pressed and lifted.
void FanDab(Plane& ink, double px, double py, double r0, double r1, double a0, double a1, int bristles,
            std::uint64_t seed) {
  Rng rng(seed);
  for (int b = 0; b < bristles; ++b) {
    double a = Lerp(a0, a1, (b + rng.Range(0.2, 0.8)) / bristles);
    double start = r0 * rng.Range(0.9, 1.15), end = r1 * rng.Range(0.8, 1.05);
    double curve = rng.Range(-0.15, 0.15), thick = rng.Range(0.7, 1.5), dens = rng.Range(0.55, 0.95);
    std::uint32_t gs = rng.Next();
    for (double r = start; r < end; r += 0.6) {
      double t = (r - start) / (end - start);
      double ang = a + curve * t * t;
      double x = px + std::cos(ang) * r, y = py + std::sin(ang) * r;
      double dry = SmoothStep(0.35, 0.75, Grain(x, y, gs) + 0.55 - 0.6 * t);
      DabMax(ink, x, y, thick * (1.1 - 0.5 * t), dens * dry, 0.8);
    }
  }
}

enum class Kind { Round, Flat, Filbert, Fan, FanDab, Dry, Splatter, Stipple, Rigger, Knife, Scumble };

struct Mark {
  Kind kind;
  std::uint64_t seed;
  double angle;   // direction of travel, degrees (0 = left to right)
  double size;    // main size in pixels (width across or spread)
  double len;     // length of the stroke
  double bend;    // curvature of the path, pixels of sideways bulge
};

// A path through the cell's centre along `angle`, bulging `bend` pixels sideways.
Path CentredPath(double cx, double cy, double angle, double len, double bend, double skew = 0.0) {
  double a = angle * kPi / 180, dx = std::cos(a), dy = std::sin(a), nx = -dy, ny = dx;
  Pt p0{cx - dx * len / 2, cy - dy * len / 2}, p3{cx + dx * len / 2, cy + dy * len / 2};
  Pt p1{cx - dx * len / 6 + nx * bend * (1.3 + skew), cy - dy * len / 6 + ny * bend * (1.3 + skew)};
  Pt p2{cx + dx * len / 6 + nx * bend * (1.3 - skew), cy + dy * len / 6 + ny * bend * (1.3 - skew)};
  return BezierPath(p0, p1, p2, p3);
}

Plane PaintMark(const Mark& m, int side) {
  Plane ink(side, side, 0);
  double c = side / 2.0;
  Rng rng(m.seed ^ 0xA5A5A5A5ull);
  StrokeStyle st;
  switch (m.kind) {
    case Kind::Round: {
      st.width = m.size;
      st.bristles = std::max(24, int(m.size * 0.9));
      st.bristleMin = 1.0, st.bristleMax = 2.2;
      st.startWidth = 0.3, st.attack = 0.3, st.endWidth = 0.15, st.release = 0.55;
      st.drain = 0.55, st.load = 1.25, st.body = 0.6, st.raggedEnd = 0.45, st.wobble = 1.2, st.splay = 0.35;
      BristleStroke(ink, CentredPath(c, c, m.angle, m.len, m.bend, rng.Range(-0.5, 0.5)), st, m.seed);
      break;
    }
    case Kind::Flat: {
      st.width = m.size;
      st.bristles = std::max(40, int(m.size * 1.2));
      st.bristleMin = 0.8, st.bristleMax = 1.8;
      st.startWidth = 0.95, st.attack = 0.05, st.endWidth = 0.85, st.release = 0.3;
      st.drain = 0.42, st.load = 1.15, st.body = 0.7, st.raggedStart = 0.02, st.raggedEnd = 0.3;
      st.splay = 0.12, st.clump = 0.45;
      BristleStroke(ink, CentredPath(c, c, m.angle, m.len, m.bend), st, m.seed);
      break;
    }
    case Kind::Filbert: {
      st.width = m.size;
      st.bristles = std::max(36, int(m.size));
      st.startWidth = 0.45, st.attack = 0.3, st.endWidth = 0.35, st.release = 0.35;
      st.drain = 0.32, st.load = 1.2, st.body = 0.6, st.raggedEnd = 0.15;
      BristleStroke(ink, CentredPath(c, c, m.angle, m.len, m.bend), st, m.seed);
      break;
    }
    case Kind::Fan: {
      // A flick of a fan brush: few bristles, far apart, swept along a curve.
      st.width = m.size;
      st.bristles = rng.Below(10) + 16;
      st.bristleMin = 0.6, st.bristleMax = 1.3;
      st.startWidth = 0.7, st.attack = 0.2, st.endWidth = 0.3, st.release = 0.5;
      st.drain = 0.45, st.load = 1.0, st.body = 0.0, st.clump = 0.1, st.wobble = 2.5;
      st.raggedStart = 0.2, st.raggedEnd = 0.45, st.density = 0.9, st.splay = 0.3;
      BristleStroke(ink, CentredPath(c, c, m.angle, m.len, m.bend), st, m.seed);
      break;
    }
    case Kind::FanDab: {
      double a = m.angle * kPi / 180;
      double px = c - std::cos(a) * m.len * 0.55, py = c - std::sin(a) * m.len * 0.55;
      FanDab(ink, px, py, m.len * 0.25, m.len * 1.05, a - m.size * kPi / 360, a + m.size * kPi / 360,
             rng.Below(12) + 26, m.seed);
      break;
    }
    case Kind::Dry: {
      st.width = m.size;
      st.bristles = std::max(50, int(m.size * 1.4));
      st.bristleMin = 0.7, st.bristleMax = 1.5;
      st.startWidth = 0.9, st.attack = 0.08, st.endWidth = 0.7, st.release = 0.4;
      st.load = 0.75, st.drain = 0.3, st.dryGrain = 1.0, st.body = 0.35, st.clump = 0.5, st.wobble = 2.0;
      st.raggedStart = 0.1, st.raggedEnd = 0.35, st.splay = 0.15;
      BristleStroke(ink, CentredPath(c, c, m.angle, m.len, m.bend), st, m.seed);
      break;
    }
    case Kind::Splatter:
      Splatter(ink, c, c, m.size, int(m.len), m.seed);
      break;
    case Kind::Stipple:
      Stipple(ink, c, c, m.size, m.seed, m.len / 100.0);
      break;
    case Kind::Rigger: {
      // Thin lines of a long liner brush, swelling with pressure.
      int lines = 1 + rng.Below(3);
      for (int k = 0; k < lines; ++k) {
        StrokeStyle t;
        t.width = m.size * rng.Range(0.7, 1.2);
        t.bristles = 8;
        t.bristleMin = 0.9, t.bristleMax = 1.4;
        t.startWidth = 0.2, t.attack = 0.25, t.endWidth = 0.05, t.release = 0.4;
        t.drain = 0.15, t.body = 0.9, t.wobble = 0.4, t.raggedEnd = 0.05, t.clump = 0;
        double off = (k - (lines - 1) / 2.0) * m.size * 2.2;
        double a = m.angle * kPi / 180;
        BristleStroke(ink,
                      CentredPath(c - std::sin(a) * off, c + std::cos(a) * off, m.angle + rng.Range(-6, 6),
                                  m.len * rng.Range(0.8, 1.0), m.bend * rng.Range(0.5, 1.5), rng.Range(-0.8, 0.8)),
                      t, m.seed + std::uint64_t(k) * 77);
      }
      break;
    }
    case Kind::Knife: {
      // A palette knife: a broad, straight-edged smear with scraped ridges and bare skips.
      st.width = m.size;
      st.bristles = int(m.size * 2.2);
      st.bristleMin = 0.6, st.bristleMax = 1.1;
      st.startWidth = 1.0, st.attack = 0.0, st.endWidth = 0.92, st.release = 0.15;
      st.load = 1.05, st.drain = 0.35, st.dryGrain = 0.9, st.body = 0.8, st.wobble = 0.3, st.clump = 0.0;
      st.raggedStart = 0.0, st.raggedEnd = 0.2, st.density = 0.95;
      BristleStroke(ink, CentredPath(c, c, m.angle, m.len, m.bend * 0.3), st, m.seed);
      break;
    }
    case Kind::Scumble: {
      // A short round brush worked back and forth.
      st.width = m.size;
      st.bristles = std::max(20, int(m.size));
      st.startWidth = 0.5, st.attack = 0.1, st.endWidth = 0.3, st.release = 0.2;
      st.load = 0.95, st.drain = 0.12, st.dryGrain = 0.95, st.body = 0.5, st.wobble = 1.2, st.raggedEnd = 0.1;
      double a = m.angle * kPi / 180, dx = std::cos(a), dy = std::sin(a), nx = -dy, ny = dx;
      int turns = 3 + rng.Below(2);
      double amp = m.len / 2, adv = m.bend;  // back and forth across the cell, advancing sideways
      std::vector<Pt> pts;
      for (int k = 0; k <= turns; ++k) {
        double side = (k % 2 == 0) ? -amp : amp;
        double along = (k - turns / 2.0) * adv;
        pts.push_back({c + dx * side + nx * along, c + dy * side + ny * along});
      }
      for (int k = 0; k + 1 < int(pts.size()); ++k) {
        Pt a0 = pts[std::size_t(k)], a3 = pts[std::size_t(k) + 1];
        Pt a1{Lerp(a0.x, a3.x, 0.33) + nx * adv * 0.3, Lerp(a0.y, a3.y, 0.33) + ny * adv * 0.3};
        Pt a2{Lerp(a0.x, a3.x, 0.66) + nx * adv * 0.3, Lerp(a0.y, a3.y, 0.66) + ny * adv * 0.3};
        st.load = 0.95 - 0.12 * k;
        BristleStroke(ink, BezierPath(a0, a1, a2, a3), st, m.seed + std::uint64_t(k) * 31);
      }
      break;
    }
  }
  return ink;
}

// The 40 cells of the strip. Cells 0 to 37 are what painting 7 picks from; cell 0 also lays its
// first coat unturned and large, and cells 11 and 36 are the stroke painter's brushes, turned
// into ten directions and matched against the picture, so they are solid, elongated strokes.
const Mark kStrip[40] = {
    {Kind::Flat, 1001, 35, 92, 190, 10},      // 0 broad first-coat stroke
    {Kind::Round, 1002, -20, 58, 180, 18},    // 1 comma
    {Kind::Flat, 1003, 0, 70, 170, -8},       // 2
    {Kind::Fan, 1004, 15, 120, 170, 30},      // 3
    {Kind::Dry, 1005, 10, 86, 190, 12},       // 4
    {Kind::Splatter, 1006, 0, 70, 140, 0},    // 5
    {Kind::Round, 1007, 60, 46, 190, -30},    // 6 S-ish round stroke
    {Kind::Filbert, 1008, -40, 74, 140, 6},   // 7
    {Kind::Stipple, 1009, 0, 92, 55, 0},      // 8 sponge
    {Kind::FanDab, 1010, -90, 80, 150, 0},    // 9
    {Kind::Rigger, 1011, 25, 8, 200, 25},     // 10
    {Kind::Filbert, 1012, 0, 64, 190, 4},     // 11 stroke painter, pass 1
    {Kind::Knife, 1013, -15, 90, 160, 0},     // 12
    {Kind::Dry, 1014, 75, 70, 180, -20},      // 13
    {Kind::Round, 1015, 0, 70, 150, -12},     // 14
    {Kind::Scumble, 1016, 80, 34, 120, 34},   // 15
    {Kind::Flat, 1017, -55, 54, 185, 22},     // 16
    {Kind::Splatter, 1018, 0, 52, 260, 0},    // 17 fine spray
    {Kind::Fan, 1019, -30, 100, 180, -25},    // 18
    {Kind::Filbert, 1020, 45, 88, 120, 0},    // 19 short fat dab
    {Kind::Dry, 1021, -5, 110, 170, 6},       // 20
    {Kind::Round, 1022, 120, 38, 180, 26},    // 21
    {Kind::Stipple, 1023, 0, 80, 40, 0},      // 22 open sponge
    {Kind::Knife, 1024, 50, 70, 170, 0},      // 23
    {Kind::Flat, 1025, 90, 80, 160, 12},      // 24
    {Kind::FanDab, 1026, -60, 110, 140, 0},   // 25
    {Kind::Rigger, 1027, -35, 10, 190, -30},  // 26
    {Kind::Round, 1028, 20, 88, 130, 8},      // 27 loaded round dab
    {Kind::Dry, 1029, 30, 60, 200, 30},       // 28
    {Kind::Scumble, 1030, 10, 28, 150, 30},   // 29
    {Kind::Splatter, 1031, 0, 60, 90, 0},     // 30 blots
    {Kind::Flat, 1032, -10, 100, 150, 0},     // 31
    {Kind::Filbert, 1033, 100, 60, 170, -14}, // 32
    {Kind::Fan, 1034, 60, 130, 150, 20},      // 33
    {Kind::Knife, 1035, 5, 110, 120, 0},      // 34
    {Kind::Dry, 1036, -45, 80, 185, -10},     // 35
    {Kind::Round, 1037, 0, 54, 200, 0},       // 36 stroke painter, pass 2
    {Kind::Stipple, 1038, 0, 100, 62, 0},     // 37 dense sponge
    {Kind::Round, 1039, -70, 40, 170, 20},    // 38
    {Kind::Flat, 1040, 140, 60, 170, -15},    // 39
};

// A bristle tip as it touches the canvas: bristles gathered in clumps inside a ragged outline,
// denser towards the middle, with dry gaps that open towards the rim. Each bristle leaves a
// short streak of `streak` pixels along `angle` (a pressed, slightly dragged tip).
Plane PaintTip(int w, int h, std::uint64_t seed, double streak, double angle, double dryness) {
  Plane a(w, h, 0);
  Rng rng(seed);
  std::uint32_t s = std::uint32_t(seed);
  double cx = w / 2.0, cy = h / 2.0;
  double R = std::min(w, h) / 2.0 - 2.0;
  double scale = std::max(0.55, R / 45.0);
  double ca = std::cos(angle * kPi / 180), sa = std::sin(angle * kPi / 180);
  auto edgeAt = [&](double th) {
    return R * (0.8 + 0.2 * ValueNoise(2.5 + 1.7 * std::cos(th), 2.5 + 1.7 * std::sin(th), s + 1));
  };
  // Clumps of bristles.
  int clumps = 10 + rng.Below(8);
  std::vector<Pt> centres;
  for (int k = 0; k < clumps; ++k) {
    double th = rng.Range(0, 2 * kPi), rr = std::sqrt(rng.Real()) * 0.8 * R;
    centres.push_back({cx + std::cos(th) * rr, cy + std::sin(th) * rr});
  }
  int bristles = int(kPi * R * R / (3.0 * scale * scale));
  for (int b = 0; b < bristles; ++b) {
    Pt c = centres[std::size_t(rng.Below(clumps))];
    double x = c.x + rng.Normal() * R * 0.22, y = c.y + rng.Normal() * R * 0.22;
    double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
    double edge = edgeAt(d > 0 ? std::atan2(dy, dx) : 0.0);
    if (d > edge * 1.05) continue;
    double rel = d / edge;
    double len = streak * rng.Range(0.4, 1.2);
    double turn = rng.Normal() * 0.12;
    double bx = ca * std::cos(turn) - sa * std::sin(turn), by = sa * std::cos(turn) + ca * std::sin(turn);
    double r = rng.Range(0.6, 1.4) * scale;
    double dens = rng.Range(0.45, 1.0) * (1.0 - 0.4 * rel);
    for (double t = -len / 2; t <= len / 2; t += 0.5) DabMax(a, x + bx * t, y + by * t, r, dens, 0.9);
  }
  // Paint held between the bristles in the middle, the dry gaps, and the soft rim.
  double f = 1.0 / scale;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
      double edge = edgeAt(d > 0 ? std::atan2(dy, dx) : 0.0);
      double rel = d / edge;
      double base = 0.6 * (1 - SmoothStep(0.3, 0.9, rel)) * (0.6 + 0.4 * Fbm(x * f * 0.15, y * f * 0.15, 2, s + 2));
      double v = 1 - (1 - a.at(x, y)) * (1 - base);
      double u = (x * ca + y * sa) * f, q = (-x * sa + y * ca) * f;
      double g = Fbm(u * 0.06, q * 0.25, 3, s + 3);  // gaps run with the bristles
      double th = 0.2 + dryness * 0.3 + 0.3 * rel;
      v *= 0.1 + 0.9 * SmoothStep(th - 0.08, th + 0.08, g + 0.3);
      v *= 1 - SmoothStep(0.82, 1.08, rel);
      a.at(x, y) = float(v);
    }
  return a;
}

// A stroke of painting 4's brushes, laid left to right across the frame. The colour bytes
// shade the bristle grooves: painting 4 turns light brush pixels darker, so the grooves show
// as darker lines in the stroke's colour.
TBitmap PaintStrokeBrush(int w, int h, std::uint64_t seed, StrokeStyle st, double bend) {
  Plane ink(w, h, 0);
  double m = h * 0.5;
  double margin = std::max(6.0, w * 0.04);
  Path path = BezierPath({margin + st.width * 0.15, m + bend * 0.3}, {w * 0.35, m - bend}, {w * 0.65, m + bend},
                         {w - margin - st.width * 0.1, m - bend * 0.3});
  BristleStroke(ink, path, st, seed);
  Plane smooth = ink;
  SoftBlur(smooth, 2);
  Plane shade(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) shade.at(x, y) = float(Clamp01((smooth.at(x, y) - ink.at(x, y)) * 0.9 + 0.03));
  return AlphaPicture(ink, &shade);
}

TBitmap PaintBrush3DTip() {
  Plane a = PaintTip(94, 95, 3301, 9.0, 28, 0.35);
  return AlphaPicture(a);
}

}  // namespace

TBitmap PaintBrushStrip() {
  TBitmap strip(1250, 2000);
  for (int k = 0; k < 40; ++k) {
    Plane ink = PaintMark(kStrip[k], 250);
    paint::PutPicture(strip, InkPicture(ink, 240.0), 250 * (k % 5), 250 * (k / 5));
  }
  return strip;
}

TBitmap PaintAlphaBrush(const char* name) {
  std::string n = name ? name : "";
  if (n == "StandardPaintBrush3D" || n == "PaintBrush3D") return PaintBrush3DTip();
  if (n == "PaintBrushSim") return AlphaPicture(PaintTip(80, 80, 3401, 3.5, 15, 0.3));
  if (n == "PaintBrushSim2") return AlphaPicture(PaintTip(54, 56, 3402, 3.0, -30, 0.25));
  if (n == "PaintBrushSim3") return AlphaPicture(PaintTip(38, 39, 3403, 2.5, 60, 0.2));
  StrokeStyle st;
  if (n == "Painting4Brush1") {  // broad loaded stroke, round ends
    st.width = 150, st.bristles = 130, st.startWidth = 0.3, st.attack = 0.35, st.endWidth = 0.45, st.release = 0.3;
    st.drain = 0.3, st.body = 0.65, st.raggedStart = 0.1, st.raggedEnd = 0.3;
    return PaintStrokeBrush(255, 180, 3501, st, 6);
  }
  if (n == "Painting4Brush2") {  // long flat stroke with a dry tail
    st.width = 92, st.bristles = 110, st.startWidth = 0.95, st.attack = 0.04, st.endWidth = 0.8, st.release = 0.35;
    st.drain = 0.24, st.body = 0.7, st.splay = 0.12, st.raggedEnd = 0.3;
    return PaintStrokeBrush(354, 114, 3502, st, 4);
  }
  if (n == "Painting4Brush3") {  // tapering stroke, bristles parting
    st.width = 100, st.bristles = 100, st.startWidth = 0.7, st.attack = 0.12, st.endWidth = 0.2, st.release = 0.6;
    st.drain = 0.25, st.body = 0.6, st.clump = 0.6, st.splay = 0.2;
    return PaintStrokeBrush(300, 126, 3503, st, 8);
  }
  if (n == "Painting4Brush4") {  // short thick dab
    st.width = 96, st.bristles = 100, st.startWidth = 0.6, st.attack = 0.25, st.endWidth = 0.6, st.release = 0.3;
    st.drain = 0.35, st.body = 0.7, st.raggedStart = 0.12, st.raggedEnd = 0.35;
    return PaintStrokeBrush(223, 115, 3504, st, 3);
  }
  if (n == "Painting4Brush") {  // the slot's starting brush: a wide dry-brush stroke
    st.width = 200, st.bristles = 190, st.startWidth = 0.9, st.attack = 0.06, st.endWidth = 0.75, st.release = 0.4;
    st.drain = 0.2, st.load = 1.0, st.dryGrain = 1.0, st.body = 0.55, st.clump = 0.5, st.raggedEnd = 0.3;
    return PaintStrokeBrush(507, 239, 3505, st, 10);
  }
  throw std::invalid_argument("no built-in brush named " + n);
}

TBitmap PaintCustomBrushStart() {
  Plane ink = PaintMark({Kind::Round, 3601, 0, 30, 44, 4}, 64);
  return InkPicture(ink, 240.0);
}

TBitmap PaintBrushImage() {
  Plane ink = PaintMark({Kind::Flat, 3701, 20, 80, 180, 14}, 250);
  return InkPicture(ink, 240.0);
}
