// Lines, shapes, flood fill and the parallelogram transfer. Everything here is exact integer
// arithmetic on pixel centres: pixel (x, y) covers the square x..x+1, y..y+1 and is judged by its
// centre (x + 0.5, y + 0.5). Intermediate products use 128-bit integers so that no coordinate a
// caller can pass overflows; every write is clipped to the picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/graphics/raster.h"

namespace {

using i64 = std::int64_t;
__extension__ using i128 = __int128;

// Quotients rounded toward minus and plus infinity (d > 0).
i128 FloorDiv(i128 n, i128 d) {
  i128 q = n / d;
  if (n % d != 0 && n < 0) --q;
  return q;
}
i128 CeilDiv(i128 n, i128 d) { return -FloorDiv(-n, d); }
i64 FloorDiv64(i64 n, i64 d) {
  i64 q = n / d;
  if (n % d != 0 && n < 0) --q;
  return q;
}

i64 Clamp64(i128 v, i64 lo, i64 hi) { return v < lo ? lo : (v > hi ? hi : i64(v)); }

// Clips the block of columns x0..x1 and rows y0..y1 (inclusive) to a w x h picture; false when
// nothing is left.
inline bool ClipBlock(i64& x0, i64& y0, i64& x1, i64& y1, i64 w, i64 h) {
  x0 = std::max<i64>(x0, 0);
  y0 = std::max<i64>(y0, 0);
  x1 = std::min<i64>(x1, w - 1);
  y1 = std::min<i64>(y1, h - 1);
  return x0 <= x1 && y0 <= y1;
}

// Writes one colour into a picture, clipped; 32-bit pictures get alpha 255.
class Painter {
 public:
  Painter(TBitmap& b, TColor colour)
      : b_(b), w_(b.Width()), h_(b.Height()), bpp_(b.BytesPerPixel()),
        c0_(std::uint8_t(GetBValue(colour))), c1_(std::uint8_t(GetGValue(colour))),
        c2_(std::uint8_t(GetRValue(colour))) {
    for (int i = 0; i < 48; i += 3) {
      pattern_[i] = c0_;
      pattern_[i + 1] = c1_;
      pattern_[i + 2] = c2_;
    }
  }

  // Columns x0..x1 of rows y0..y1, all inclusive.
  void Block(i64 x0, i64 y0, i64 x1, i64 y1) {
    if (!ClipBlock(x0, y0, x1, y1, w_, h_)) return;
    for (i64 y = y0; y <= y1; ++y) {
      std::uint8_t* p = b_.ScanLine(int(y)) + std::size_t(x0) * bpp_;
      i64 x = x0;
      if (bpp_ == 3) {
        // Sixteen pixels at a time from a ready pattern.
        for (; x + 16 <= x1 + 1; x += 16, p += 48) std::memcpy(p, pattern_, 48);
      }
      for (; x <= x1; ++x, p += bpp_) {
        p[0] = c0_;
        p[1] = c1_;
        p[2] = c2_;
        if (bpp_ == 4) p[3] = 255;
      }
    }
  }
  void Span(i64 y, i64 x0, i64 x1) { Block(x0, y, x1, y); }

  int Width() const { return w_; }
  int Height() const { return h_; }

 private:
  TBitmap& b_;
  int w_, h_, bpp_;
  std::uint8_t c0_, c1_, c2_;
  std::uint8_t pattern_[48];
};

// Reports the clipped pixels a painter would write, as runs of one row, instead of writing.
// Blocks that continue the last run on its row (a line's steps) join it; Flush reports the last.
template <class Run>
class RunSink {
 public:
  RunSink(int width, int height, Run& run) : w_(width), h_(height), run_(run) {}
  void Block(i64 x0, i64 y0, i64 x1, i64 y1) {
    if (!ClipBlock(x0, y0, x1, y1, w_, h_)) return;
    if (y0 == y1 && pending_ && y0 == py_ && (x0 == px1_ + 1 || x1 + 1 == px0_)) {
      px0_ = std::min(px0_, x0);
      px1_ = std::max(px1_, x1);
      return;
    }
    Flush();
    if (y0 == y1) {
      pending_ = true;
      py_ = y0;
      px0_ = x0;
      px1_ = x1;
      return;
    }
    for (i64 y = y0; y <= y1; ++y) run_(int(y), int(x0), int(x1));
  }
  void Span(i64 y, i64 x0, i64 x1) { Block(x0, y, x1, y); }
  void Flush() {
    if (pending_) run_(int(py_), int(px0_), int(px1_));
    pending_ = false;
  }
  int Width() const { return w_; }
  int Height() const { return h_; }

 private:
  int w_, h_;
  Run& run_;
  bool pending_ = false;
  i64 py_ = 0, px0_ = 0, px1_ = 0;
};

// The pen's footprint around a point: a square of PenWidth pixels, offsets lo..hi on both axes
// (width 2 covers -1..0, width 3 covers -1..1). Widths below 1 count as 1.
struct PenShape {
  i64 lo = 0, hi = 0;
  explicit PenShape(int width) {
    i64 w = std::max(width, 1);
    lo = -(w / 2);
    hi = lo + w - 1;
  }
};

// Draws the pen along the run x0..x1 of row y (a run of outline pixels).
template <class P>
void PenRun(P& pen, const PenShape& s, i64 y, i64 x0, i64 x1) {
  pen.Block(x0 + s.lo, y + s.lo, x1 + s.hi, y + s.hi);
}

// A Bresenham line from (x0, y0) towards (x1, y1), the end point excluded. Step i of the major
// axis lies at major0 ± i and at the minor coordinate minor0 ± floor((2·i·dminor + dmajor) /
// (2·dmajor)): the nearest pixel, halves going away from the start. Only the steps that can reach
// the picture are visited, so lines far outside cost nothing.
template <class P>
void DrawLine(P& pen, const PenShape& s, i64 x0, i64 y0, i64 x1, i64 y1) {
  i64 dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return;
  bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  i64 ma0 = xMajor ? x0 : y0, mi0 = xMajor ? y0 : x0;
  i64 dma = xMajor ? dx : dy, dmi = xMajor ? dy : dx;
  i64 sma = dma < 0 ? -1 : 1, smi = dmi < 0 ? -1 : 1;
  dma *= sma;
  dmi *= smi;
  i64 limit = (xMajor ? pen.Width() : pen.Height()) - 1;  // last major coordinate on the picture
  // Steps whose pen square touches 0..limit on the major axis.
  i128 first = 0, last = dma - 1;
  if (sma > 0) {
    first = std::max<i128>(first, i128(-s.hi) - ma0);
    last = std::min<i128>(last, i128(limit - s.lo) - ma0);
  } else {
    first = std::max<i128>(first, i128(ma0) - (limit - s.lo));
    last = std::min<i128>(last, i128(ma0) + s.hi);
  }
  if (first > last) return;
  i64 minLimit = (xMajor ? pen.Height() : pen.Width()) - 1;
  // Minor offset as quotient and remainder of (2·i·dmi + dma) / (2·dma), stepped per pixel.
  // The steps in the integer type T: 64 bits whenever the products fit, 128 bits otherwise.
  auto steps = [&](auto type) {
    using T = decltype(type);
    const T den = T(2) * dma;
    const T num = T(2) * T(first) * dmi + dma;
    T q = num / den, r = num % den;  // num >= 0
    const T stepQ = (T(2) * dmi) / den, stepR = (T(2) * dmi) % den;
    for (T i = T(first); i <= T(last); ++i) {
      T major = ma0 + sma * i;
      T minor = mi0 + smi * q;
      if (minor + s.hi >= 0 && minor + s.lo <= minLimit) {
        i64 ma = i64(major), mn = i64(minor);
        if (xMajor)
          pen.Block(ma + s.lo, mn + s.lo, ma + s.hi, mn + s.hi);
        else
          pen.Block(mn + s.lo, ma + s.lo, mn + s.hi, ma + s.hi);
      }
      q += stepQ;
      r += stepR;
      if (r >= den) {
        r -= den;
        ++q;
      }
    }
  };
  const i64 small = i64(1) << 30;
  if (dma < small && dmi < small && std::abs(ma0) < small && std::abs(mi0) < small)
    steps(i64(0));
  else
    steps(i128(0));
}

// Columns of the inscribed ellipse on one row: the pixels whose centre satisfies
// X²·B² + Y²·A² <= A²·B², with X = 2x + 1 − (L + R), Y = 2y + 1 − (T + B), A = R − L, B = B − T
// (the ellipse equation in doubled coordinates).
struct RowSpan {
  bool empty = true;
  i64 left = 0, right = 0;
};

i64 ISqrt(i128 v) {  // floor(sqrt(v)) for 0 <= v < 2^62
  i64 t = i64(std::sqrt(double(v)));
  while (t > 0 && i128(t) * t > v) --t;
  while (i128(t + 1) * (t + 1) <= v) ++t;
  return t;
}

RowSpan EllipseRow(const TRect& r, i64 y) {
  RowSpan s;
  if (y < r.Top || y >= r.Bottom) return s;
  i128 a = i128(r.Right) - r.Left, b = i128(r.Bottom) - r.Top;
  i128 yy = i128(2) * y + 1 - (i128(r.Top) + r.Bottom);
  i128 k = a * a * (b * b - yy * yy);
  if (k < 0) return s;
  i64 t = ISqrt(k / (b * b));  // the largest |X| allowed, before parity
  i128 sum = i128(r.Left) + r.Right;
  // X has the parity of L + R + 1.
  if (((t - (sum + 1)) % 2) != 0) --t;
  if (t < 0) return s;
  s.empty = false;
  s.left = i64((-t + sum - 1) / 2);
  s.right = i64((t + sum - 1) / 2);
  return s;
}

}  // namespace

// A pen wider than one pixel draws a square of PenWidth × PenWidth pixels on every point of the
// one-pixel line (see PenShape), so the line's ends are square.
void TCanvas::LineTo(int x, int y) {
  Painter pen(*bitmap_, PenColor);
  DrawLine(pen, PenShape(PenWidth), PenPos.X, PenPos.Y, x, y);
  PenPos = {x, y};
}

namespace {

// floor(n / d) and n mod d (d > 0), advanced exactly by a constant change of n at a time: the
// division is made once, every later value is a carry.
struct SteppedQuotient {
  i64 q = 0, r = 0, qs = 0, rs = 0, d = 1;
  void Start(i64 n, i64 den, i64 step) {
    d = den;
    q = FloorDiv64(n, d);
    r = n - q * d;
    qs = FloorDiv64(step, d);
    rs = step - qs * d;
  }
  void Next() {
    q += qs;
    r += rs;
    if (r >= d) {
      r -= d;
      ++q;
    }
  }
};

// Edge p -> q (p.Y != q.Y, coordinates below 2^28) crossing the centre line of row y and the
// rows after it: x = p.X + (y + 0.5 − p.Y)·(q.X − p.X)/(q.Y − p.Y) = num/den, and the first pixel
// whose centre lies at or right of it is ceil(x − 0.5) = ceil((2·num − den) / (2·den)), which is
// minus the stepper's quotient.
void StartCrossing(SteppedQuotient& s, const TPoint& p, const TPoint& q, i64 y) {
  i64 den = 2 * (i64(q.Y) - p.Y);
  i64 num = i64(p.X) * den + (2 * y + 1 - 2 * i64(p.Y)) * (i64(q.X) - p.X);
  i64 dn = 4 * (i64(q.X) - p.X);  // what 2·num gains per row
  if (den < 0) {
    den = -den;
    num = -num;
    dn = -dn;
  }
  // ceil(N / D) = -floor(-N / D).
  s.Start(den - 2 * num, 2 * den, -dn);
}

inline bool SmallPoints(std::span<const TPoint> points) {
  // Coordinates below 2^28 keep every product of a crossing or an outline step within 64 bits.
  return std::all_of(points.begin(), points.end(), [](const TPoint& p) {
    return std::abs(i64(p.X)) < (i64(1) << 28) && std::abs(i64(p.Y)) < (i64(1) << 28);
  });
}

// The fill's crossings of one row after another, top to bottom. Each crossing is the first pixel
// whose centre lies at or right of where an edge crosses the row's centre line, clamped to
// 0..width. Vertices are integers and centres lie on half-integers, so no centre lies exactly on a
// vertex's row.
class FillCrossings {
 public:
  FillCrossings(std::span<const TPoint> points, i64 width)
      : points_(points), width_(width), small_(SmallPoints(points)) {
    if (small_) steps_.resize(points.size());
  }

  // The crossings of row y, sorted, into `cross` (room for one per point); returns their number.
  // Rows must come in increasing order.
  std::size_t Row(i64 y, i64* cross) {
    const std::size_t n = points_.size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const TPoint& p = points_[i];
      const TPoint& q = points_[i + 1 < n ? i + 1 : 0];
      if (p.Y == q.Y) continue;
      if (y < std::min(p.Y, q.Y) || y >= std::max(p.Y, q.Y)) continue;
      if (small_) {
        // With small coordinates each edge's crossing is stepped from row to row.
        EdgeSteps& e = steps_[i];
        if (!e.started)
          StartCrossing(e.s, p, q, y);
        else
          e.s.Next();
        e.started = true;
        cross[count++] = std::clamp<i64>(-e.s.q, 0, width_);
        continue;
      }
      i128 den = i128(2) * (i128(q.Y) - p.Y);
      i128 num = i128(p.X) * den + (i128(2) * y + 1 - i128(2) * p.Y) * (i128(q.X) - p.X);
      if (den < 0) {
        den = -den;
        num = -num;
      }
      cross[count++] = Clamp64(CeilDiv(2 * num - den, 2 * den), 0, width_);
    }
    // Few crossings per row: sorted by insertion.
    for (std::size_t i = 1; i < count; ++i)
      for (std::size_t j = i; j > 0 && cross[j] < cross[j - 1]; --j) std::swap(cross[j], cross[j - 1]);
    return count;
  }

 private:
  struct EdgeSteps {
    bool started = false;
    SteppedQuotient s;
  };
  std::span<const TPoint> points_;
  i64 width_;
  bool small_;
  std::vector<EdgeSteps> steps_;
};

bool AllSame(std::span<const TPoint> points) {
  return std::all_of(points.begin(), points.end(), [&](const TPoint& p) { return p == points[0]; });
}

// Scanline fill: a pixel is inside when a ray from its centre crosses the outline an odd number
// of times (alternate rule); a centre exactly on an edge counts as inside a span's left edge and
// outside its right edge. The outline (every edge, every vertex) is drawn after.
template <class Fill, class Pen>
void PolygonShape(std::span<const TPoint> points, bool fill, int penWidth, Fill& brush, Pen& pen) {
  std::size_t n = points.size();
  if (n < 2) return;
  if (fill && brush.Width() > 0 && brush.Height() > 0) {
    i64 top = points[0].Y, bottom = points[0].Y;
    for (const TPoint& p : points) {
      top = std::min<i64>(top, p.Y);
      bottom = std::max<i64>(bottom, p.Y);
    }
    top = std::max<i64>(top, 0);
    bottom = std::min<i64>(bottom, brush.Height());
    FillCrossings crossings(points, brush.Width());
    std::vector<i64> cross(n);
    for (i64 y = top; y < bottom; ++y) {
      const std::size_t count = crossings.Row(y, cross.data());
      for (std::size_t i = 0; i + 1 < count; i += 2)
        if (cross[i] < cross[i + 1]) brush.Span(y, cross[i], cross[i + 1] - 1);
    }
  }
  PenShape shape(penWidth);
  for (std::size_t i = 0; i < n; ++i) {
    const TPoint& p = points[i];
    const TPoint& q = points[(i + 1) % n];
    DrawLine(pen, shape, p.X, p.Y, q.X, q.Y);
  }
  // A polygon whose points all coincide has no edge; its single pixel is still the outline.
  if (AllSame(points))
    pen.Block(points[0].X + shape.lo, points[0].Y + shape.lo, points[0].X + shape.hi, points[0].Y + shape.hi);
}

// Sorts one row's `count` column intervals and appends them to `runs` joined: overlapping and
// touching intervals become one run.
void AppendJoined(int y, std::pair<i64, i64>* row, std::size_t count, std::vector<TRowRun>& runs) {
  for (std::size_t i = 1; i < count; ++i)
    for (std::size_t j = i; j > 0 && row[j].first < row[j - 1].first; --j) std::swap(row[j], row[j - 1]);
  const std::size_t first = runs.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto [x0, x1] = row[i];
    if (runs.size() > first && x0 <= i64(runs.back().X1) + 1)
      runs.back().X1 = std::max(runs.back().X1, int(x1));
    else
      runs.push_back({y, int(x0), int(x1)});
  }
}

// A one-pixel outline's edge as DrawLine steps it from (x0, y0), row by row from the top: step i
// of the major axis lies at minor offset floor((2·i·dmi + dma) / (2·dma)), i = 0 .. dma − 1 (the
// end point excluded); rows first..last have pixels of it.
// - y-major: row y0 + sy·m (m = 0 .. dma − 1) holds one pixel, column x0 + sx·floor((2·m·dmi +
//   dma) / (2·dma)), the stepper's quotient.
// - x-major: row y0 + sy·m (m = 0 .. dmi) holds the steps c(m) .. c(m + 1) − 1 within 0 .. dma − 1,
//   where c(m) = ceil((2m − 1)·dma / (2·dmi)) is the first step whose offset rounds to m. `near` is
//   the c of the row's side met first going down, the stepper's quotient that of its other side.
struct OutlineSteps {
  i64 first, last;
  bool xMajor;
  i64 x0, sx, dma, near;
  SteppedQuotient s;
};

// Edge p -> q's outline rows within top..bottom, started at its first row there; false when it
// has none.
bool StartOutline(OutlineSteps& o, const TPoint& p, const TPoint& q, i64 top, i64 bottom) {
  const i64 dx = i64(q.X) - p.X, dy = i64(q.Y) - p.Y;
  if (dx == 0 && dy == 0) return false;
  o.xMajor = std::abs(dx) >= std::abs(dy);
  o.dma = std::abs(o.xMajor ? dx : dy);
  const i64 dmi = std::abs(o.xMajor ? dy : dx);
  o.x0 = p.X;
  o.sx = dx < 0 ? -1 : 1;
  const i64 sy = dy < 0 ? -1 : 1;
  const i64 end = p.Y + sy * (o.xMajor ? dmi : o.dma - 1);
  o.first = std::max<i64>(std::min<i64>(p.Y, end), top);
  o.last = std::min<i64>(std::max<i64>(p.Y, end), bottom);
  if (o.first > o.last) return false;
  const i64 m = (o.first - p.Y) * sy;
  if (!o.xMajor) {
    o.s.Start(2 * m * dmi + o.dma, 2 * o.dma, sy * 2 * dmi);
  } else if (dmi == 0) {
    // One row, all of the steps.
    o.near = 0;
    o.s.Start(o.dma, 1, 0);
  } else {
    // c(k) = floor(((2k − 1)·dma + 2·dmi − 1) / (2·dmi)).
    const i64 den = 2 * dmi;
    auto c = [&](i64 k) { return (2 * k - 1) * o.dma + den - 1; };
    o.near = FloorDiv64(c(sy > 0 ? m : m + 1), den);
    o.s.Start(c(sy > 0 ? m + 1 : m), den, sy * 2 * o.dma);
  }
  return true;
}

// Columns x0..x1 of one row, within the picture.
struct Columns {
  std::int32_t x0, x1;
};

// Every row's fill crossings (unsorted) and outline runs (clipped to the picture, in no order),
// filled in edge after edge so that each edge is stepped in a loop of its own. Kept from call
// to call.
struct RowTable {
  struct Counts {
    std::int32_t crossings, outlines;
  };
  std::size_t slots = 0;  // room per row: one crossing and one run for every point
  std::vector<std::int32_t> cross;
  std::vector<Columns> outline;
  std::vector<Counts> counts;
  void Reset(std::size_t rows, std::size_t points) {
    slots = points;
    if (cross.size() < rows * slots) cross.resize(rows * slots);
    if (outline.size() < rows * slots) outline.resize(rows * slots);
    counts.assign(rows, {0, 0});
  }
  void Cross(std::size_t row, i64 x) { cross[row * slots + std::size_t(counts[row].crossings++)] = std::int32_t(x); }
  void Outline(std::size_t row, i64 x0, i64 x1) {
    outline[row * slots + std::size_t(counts[row].outlines++)] = {std::int32_t(x0), std::int32_t(x1)};
  }
};

// Edge p -> q's crossings and outline runs on rows y0..y1 into the table (row 0 is y0).
void StepEdge(RowTable& t, const TPoint& p, const TPoint& q, i64 y0, i64 y1, i64 width) {
  if (p.Y != q.Y) {
    const i64 first = std::max<i64>(std::min(p.Y, q.Y), y0), last = std::min<i64>(std::max(p.Y, q.Y) - 1, y1);
    SteppedQuotient s;
    if (first <= last) StartCrossing(s, p, q, first);
    for (i64 y = first; y <= last; ++y) {
      t.Cross(std::size_t(y - y0), std::clamp<i64>(-s.q, 0, width));
      s.Next();
    }
  }
  OutlineSteps o;
  if (!StartOutline(o, p, q, y0, y1)) return;
  SteppedQuotient s = o.s;
  if (!o.xMajor) {
    for (i64 y = o.first; y <= o.last; ++y) {
      const i64 x = o.x0 + o.sx * s.q;
      s.Next();
      if (x >= 0 && x < width) t.Outline(std::size_t(y - y0), x, x);
    }
    return;
  }
  i64 near = o.near;
  for (i64 y = o.first; y <= o.last; ++y) {
    const i64 lo = std::max<i64>(std::min(near, s.q), 0), hi = std::min(std::max(near, s.q) - 1, o.dma - 1);
    near = s.q;
    s.Next();
    i64 x0 = o.sx > 0 ? o.x0 + lo : o.x0 - hi, x1 = o.sx > 0 ? o.x0 + hi : o.x0 - lo;
    x0 = std::max<i64>(x0, 0);
    x1 = std::min<i64>(x1, width - 1);
    if (lo <= hi && x0 <= x1) t.Outline(std::size_t(y - y0), x0, x1);
  }
}

// a and b in increasing order, without a branch.
template <class T>
inline void Order(T& a, T& b) {
  const T lo = std::min(a, b), hi = std::max(a, b);
  a = lo;
  b = hi;
}

// A run as one number that orders runs by their left ends.
inline std::uint64_t Pack(std::int32_t x0, std::int32_t x1) {
  return std::uint64_t(std::uint32_t(x0)) << 32 | std::uint32_t(x1);
}

// With a one-pixel pen and coordinates below 2^28: every edge's fill crossings and outline runs
// are stepped, edge after edge, into a table of rows; then each row's fill spans and runs are
// joined. Most rows have one fill span that each run meets or touches: their hull is then the
// row's one run. The others sort their spans and runs.
void SteppedPolygonRuns(std::span<const TPoint> points, i64 width, i64 height, std::vector<TRowRun>& runs) {
  const std::size_t n = points.size();
  i64 top = points[0].Y, bottom = points[0].Y;
  for (const TPoint& p : points) {
    top = std::min<i64>(top, p.Y);
    bottom = std::max<i64>(bottom, p.Y);
  }
  const i64 y0 = std::max<i64>(top, 0), y1 = std::min<i64>(bottom, height - 1);
  if (y0 > y1) return;
  const std::size_t rows = std::size_t(y1 - y0 + 1);
  thread_local RowTable table;
  RowTable& t = table;
  t.Reset(rows, n);
  for (std::size_t i = 0; i < n; ++i) StepEdge(t, points[i], points[i + 1 < n ? i + 1 : 0], y0, y1, width);
  // A row has at most one span for every two crossings and one run for every edge.
  thread_local std::vector<std::uint64_t> items;
  thread_local std::vector<TRowRun> out;
  if (items.size() < 2 * n) items.resize(2 * n);
  if (out.size() < rows * 2 * n) out.resize(rows * 2 * n);
  TRowRun* run = out.data();
  for (std::size_t row = 0; row < rows; ++row) {
    const int y = int(y0) + int(row);
    std::int32_t* cross = &t.cross[row * n];
    const Columns* outline = &t.outline[row * n];
    const RowTable::Counts count = t.counts[row];
    if (count.crossings == 2) {
      // In order for the sort below, should the row need it.
      Order(cross[0], cross[1]);
      std::int32_t x0 = cross[0], x1 = cross[1] - 1;
      bool hull = x0 <= x1;
      for (std::int32_t i = 0; i < count.outlines; ++i) {
        const Columns v = outline[i];
        hull &= (v.x0 <= x1 + 1) & (v.x1 >= x0 - 1);
        x0 = std::min(x0, v.x0);
        x1 = std::max(x1, v.x1);
      }
      if (hull) {
        *run++ = {y, x0, x1};
        continue;
      }
    }
    // The crossings sorted, then every span and run by its left end, and joined.
    if (count.crossings == 4) {
      Order(cross[0], cross[1]);
      Order(cross[2], cross[3]);
      Order(cross[0], cross[2]);
      Order(cross[1], cross[3]);
      Order(cross[1], cross[2]);
    } else if (count.crossings > 4) {
      for (std::int32_t i = 1; i < count.crossings; ++i)
        for (std::int32_t j = i; j > 0 && cross[j] < cross[j - 1]; --j) std::swap(cross[j], cross[j - 1]);
    }
    std::size_t k = 0;
    auto add = [&](std::uint64_t item) {
      std::size_t j = k++;
      for (; j > 0 && items[j - 1] > item; --j) items[j] = items[j - 1];
      items[j] = item;
    };
    for (std::int32_t i = 0; i + 1 < count.crossings; i += 2)
      if (cross[i] < cross[i + 1]) add(Pack(cross[i], cross[i + 1] - 1));
    for (std::int32_t i = 0; i < count.outlines; ++i) add(Pack(outline[i].x0, outline[i].x1));
    for (std::size_t i = 0; i < k;) {
      const std::int32_t x0 = std::int32_t(items[i] >> 32);
      std::int32_t x1 = std::int32_t(std::uint32_t(items[i]));
      for (++i; i < k && std::int32_t(items[i] >> 32) <= x1 + 1; ++i) x1 = std::max(x1, std::int32_t(std::uint32_t(items[i])));
      *run++ = {y, x0, x1};
    }
  }
  runs.assign(out.data(), run);
}

}  // namespace

// The pen position is not used or changed.
void TCanvas::Polygon(std::span<const TPoint> points) {
  Painter brush(*bitmap_, BrushColor), pen(*bitmap_, PenColor);
  PolygonShape(points, !BrushClear, PenWidth, brush, pen);
}

// With a one-pixel pen, small coordinates and a few points the rows are stepped one after
// another: the fill's spans and every edge's run on each row, joined. Otherwise the shape is drawn as Polygon draws it,
// collected and joined.
void PolygonRuns(std::span<const TPoint> points, int width, int height, int penWidth,
                 std::vector<TRowRun>& runs) {
  runs.clear();
  const std::size_t n = points.size();
  if (n < 2 || width <= 0 || height <= 0) return;
  // The stepped rows keep a slot per point on every row: for polygons of a few points.
  if (penWidth > 1 || !SmallPoints(points) || n > 16) {
    std::vector<std::pair<i64, i64>> row;
    std::vector<TRowRun> drawn;
    auto collect = [&](int y, int x0, int x1) { drawn.push_back({y, x0, x1}); };
    RunSink sink(width, height, collect);
    PolygonShape(points, true, penWidth, sink, sink);
    sink.Flush();
    std::stable_sort(drawn.begin(), drawn.end(), [](const TRowRun& a, const TRowRun& b) { return a.Y < b.Y; });
    for (std::size_t i = 0; i < drawn.size();) {
      row.clear();
      std::size_t j = i;
      for (; j < drawn.size() && drawn[j].Y == drawn[i].Y; ++j) row.push_back({drawn[j].X0, drawn[j].X1});
      AppendJoined(drawn[i].Y, row.data(), row.size(), runs);
      i = j;
    }
    return;
  }
  if (AllSame(points)) {
    const TPoint p = points[0];
    if (p.X >= 0 && p.X < width && p.Y >= 0 && p.Y < height) runs.push_back({p.Y, p.X, p.X});
    return;
  }
  SteppedPolygonRuns(points, width, height, runs);
}

// The pixels whose centres lie inside or on the inscribed ellipse form the shape; those of them
// with a left, right, upper or lower neighbour outside the shape are the outline, the rest the
// fill. A rectangle one pixel high or wide gives a straight line of outline pixels. Rectangles
// with no area (width or height <= 0, including reversed corners) and rectangles wider or taller
// than 2^30 pixels draw nothing.
void TCanvas::Ellipse(const TRect& r) {
  i64 a = i64(r.Right) - r.Left, bh = i64(r.Bottom) - r.Top;
  if (a <= 0 || bh <= 0 || a > (i64(1) << 30) || bh > (i64(1) << 30)) return;
  TBitmap& b = *bitmap_;
  Painter brush(b, BrushColor), pen(b, PenColor);
  PenShape shape(PenWidth);
  // Rows whose fill or pen square can reach the picture.
  i64 y0 = std::max<i64>(r.Top, -shape.hi), y1 = std::min<i64>(i64(r.Bottom) - 1, b.Height() - 1 - shape.lo);
  if (y0 > y1) return;
  RowSpan prev = EllipseRow(r, y0 - 1), cur = EllipseRow(r, y0);
  for (i64 y = y0; y <= y1; ++y) {
    RowSpan next = EllipseRow(r, y + 1);
    if (!cur.empty) {
      i64 il = cur.left + 1, ir = cur.right - 1;
      if (prev.empty || next.empty) {
        il = 1;
        ir = 0;
      } else {
        il = std::max({il, prev.left, next.left});
        ir = std::min({ir, prev.right, next.right});
      }
      if (il <= ir) {
        if (!BrushClear && y >= 0 && y < b.Height()) brush.Span(y, il, ir);
        PenRun(pen, shape, y, cur.left, il - 1);
        PenRun(pen, shape, y, ir + 1, cur.right);
      } else {
        PenRun(pen, shape, y, cur.left, cur.right);
      }
    }
    prev = cur;
    cur = next;
  }
}

bool EllipseRowSpan(const TRect& r, int y, int& left, int& right) {
  i64 a = i64(r.Right) - r.Left, bh = i64(r.Bottom) - r.Top;
  if (a <= 0 || bh <= 0 || a > (i64(1) << 30) || bh > (i64(1) << 30)) return false;
  RowSpan s = EllipseRow(r, y);
  if (s.empty) return false;
  left = int(s.left);
  right = int(s.right);
  return true;
}

// The outline is the ring of pixels along the rectangle's edges (columns Left and Right − 1,
// rows Top and Bottom − 1); the brush fills what lies inside it. Rectangles with no area draw
// nothing.
void TCanvas::Rectangle(const TRect& r) {
  i64 l = r.Left, t = r.Top, rr = i64(r.Right) - 1, bb = i64(r.Bottom) - 1;
  if (rr < l || bb < t) return;
  TBitmap& b = *bitmap_;
  if (!BrushClear) Painter(b, BrushColor).Block(l + 1, t + 1, rr - 1, bb - 1);
  Painter pen(b, PenColor);
  PenShape s(PenWidth);
  pen.Block(l + s.lo, t + s.lo, rr + s.hi, t + s.hi);     // top
  pen.Block(l + s.lo, bb + s.lo, rr + s.hi, bb + s.hi);   // bottom
  pen.Block(l + s.lo, t + s.lo, l + s.hi, bb + s.hi);     // left
  pen.Block(rr + s.lo, t + s.lo, rr + s.hi, bb + s.hi);   // right
}

// Scanline flood fill with an explicit stack of seeds: each seed fills its whole run of the
// surface colour and pushes one seed for every run of the surface colour directly above and
// below. Filled pixels take the brush colour, which differs from the surface, so nothing is
// visited twice and the fill ends on any picture size.
void TCanvas::FloodFillSurface(int x, int y, TColor surface) {
  TBitmap& b = *bitmap_;
  int w = b.Width(), h = b.Height();
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const std::uint8_t s0 = std::uint8_t(GetBValue(surface)), s1 = std::uint8_t(GetGValue(surface)),
                     s2 = std::uint8_t(GetRValue(surface));
  const std::uint8_t f0 = std::uint8_t(GetBValue(BrushColor)), f1 = std::uint8_t(GetGValue(BrushColor)),
                     f2 = std::uint8_t(GetRValue(BrushColor));
  if (s0 == f0 && s1 == f1 && s2 == f2) return;
  const int bpp = b.BytesPerPixel();
  auto isSurface = [&](const std::uint8_t* row, int xx) {
    const std::uint8_t* p = row + std::size_t(xx) * bpp;
    return p[0] == s0 && p[1] == s1 && p[2] == s2;
  };
  if (!isSurface(b.ScanLine(y), x)) return;

  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack;
  stack.push_back({x, y});
  while (!stack.empty()) {
    Seed sd = stack.back();
    stack.pop_back();
    std::uint8_t* row = b.ScanLine(sd.y);
    if (!isSurface(row, sd.x)) continue;
    int xl = sd.x, xr = sd.x;
    while (xl > 0 && isSurface(row, xl - 1)) --xl;
    while (xr < w - 1 && isSurface(row, xr + 1)) ++xr;
    std::uint8_t* p = row + std::size_t(xl) * bpp;
    for (int xx = xl; xx <= xr; ++xx, p += bpp) {
      p[0] = f0;
      p[1] = f1;
      p[2] = f2;
      if (bpp == 4) p[3] = 255;
    }
    for (int ny : {sd.y - 1, sd.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const std::uint8_t* nrow = b.ScanLine(ny);
      bool inRun = false;
      for (int xx = xl; xx <= xr; ++xx) {
        bool s = isSurface(nrow, xx);
        if (s && !inRun) stack.push_back({xx, ny});
        inRun = s;
      }
    }
  }
}

// Each target pixel centre q is written as p0 + a·(p1 − p0) + b·(p2 − p0); it is inside when
// 0 <= a < 1 and 0 <= b < 1 and then takes source pixel (Left + floor(a·width), Top +
// floor(b·height)). a and b are exact fractions NA/den and NB/den of integers; along a row both
// numerators grow by a constant, and the source column and row are stepped as quotient and
// remainder, so no pixel needs a division and the result is the same on every machine.
// Source pixels outside `picture` leave the target as it was.
std::int64_t PlgBltNarrowLimit = std::int64_t(1) << 15;

namespace {

i64 FloorDiv(i64 n, i64 d) { return FloorDiv64(n, d); }

// The transfer in integers of type I; every product stays well inside I's range for the
// corners and source sizes the caller hands to each type.
template <class I, int DB, int SB>
void PlgBltIn(TBitmap& target, const TPoint points[3], const TBitmap& picture, const TRect& source) {
  const I sw = I(source.Right) - source.Left, sh = I(source.Bottom) - source.Top;
  const i64 px = points[0].X, py = points[0].Y;
  const i64 e1x = i64(points[1].X) - px, e1y = i64(points[1].Y) - py;
  const i64 e2x = i64(points[2].X) - px, e2y = i64(points[2].Y) - py;
  const I det = I(e1x) * e2y - I(e1y) * e2x;
  if (det == 0) return;
  const I sign = det < 0 ? -1 : 1;
  const I den = 2 * det * sign;

  // Bounding box of the four corners; a centre x + 0.5 inside needs minX <= x < maxX.
  i64 xs[4] = {px, px + e1x, px + e2x, px + e1x + e2x};
  i64 ys[4] = {py, py + e1y, py + e2y, py + e1y + e2y};
  i64 bx0 = std::max<i64>(*std::min_element(xs, xs + 4), 0);
  i64 bx1 = std::min<i64>(*std::max_element(xs, xs + 4), target.Width());
  i64 by0 = std::max<i64>(*std::min_element(ys, ys + 4), 0);
  i64 by1 = std::min<i64>(*std::max_element(ys, ys + 4), target.Height());
  if (bx0 >= bx1 || by0 >= by1) return;

  TBitmap snapshot;
  const TBitmap* src = &picture;
  if (&picture == &target) {
    snapshot = picture;
    src = &snapshot;
  }
  const int srcW = src->Width(), srcH = src->Height();
  // Every source pixel read lies in the source rectangle: within the picture, it needs no check.
  const bool within = source.Left >= 0 && source.Top >= 0 && source.Right <= srcW && source.Bottom <= srcH;

  // Numerator steps per target column, and the matching quotient/remainder steps of NA·sw and
  // NB·sh over den.
  const I dA = 2 * I(e2y) * sign, dB = -2 * I(e1y) * sign;
  const I qsA = FloorDiv(dA * sw, den), rsA = dA * sw - qsA * den;
  const I qsB = FloorDiv(dB * sh, den), rsB = dB * sh - qsB * den;

  for (i64 y = by0; y < by1; ++y) {
    I Dy = 2 * I(y) + 1 - 2 * I(py);
    I Dx = 2 * I(bx0) + 1 - 2 * I(px);
    I na = (Dx * e2y - Dy * e2x) * sign;
    I nb = (I(e1x) * Dy - I(e1y) * Dx) * sign;
    std::uint8_t* drow = target.ScanLine(int(y));
    // The parallelogram is convex: its pixels on a row form one run.
    i64 x = bx0;
    while (x < bx1 && !(na >= 0 && na < den && nb >= 0 && nb < den)) {
      na += dA;
      nb += dB;
      ++x;
    }
    if (x >= bx1) continue;
    I qa = FloorDiv(na * sw, den), ra = na * sw - qa * den;
    I qb = FloorDiv(nb * sh, den), rb = nb * sh - qb * den;
    for (; x < bx1 && na >= 0 && na < den && nb >= 0 && nb < den; ++x) {
      const I sx = source.Left + qa, sy = source.Top + qb;
      if (within || (sx >= 0 && sx < srcW && sy >= 0 && sy < srcH)) {
        const std::uint8_t* s = src->ScanLine(int(sy)) + std::size_t(sx) * SB;
        std::uint8_t* d = drow + std::size_t(x) * DB;
        if constexpr (DB == 4 && SB == 4) {
          std::memcpy(d, s, 4);
        } else {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
          if constexpr (DB == 4) d[3] = 255;
        }
      }
      na += dA;
      nb += dB;
      qa += qsA;
      ra += rsA;
      if (ra >= den) {
        ra -= den;
        ++qa;
      }
      qb += qsB;
      rb += rsB;
      if (rb >= den) {
        rb -= den;
        ++qb;
      }
    }
  }
}

}  // namespace

void PlgBlt(TBitmap& target, const TPoint points[3], const TBitmap& picture, const TRect& source) {
  const i64 sw = i64(source.Right) - source.Left, sh = i64(source.Bottom) - source.Top;
  if (sw <= 0 || sh <= 0 || target.Empty() || picture.Empty()) return;
  // Corners and sizes within the limit keep the numerators below 2^50: 64 bits hold them.
  const i64 limit = PlgBltNarrowLimit;
  bool narrow = sw <= limit && sh <= limit;
  for (int i = 0; i < 3; ++i)
    narrow = narrow && std::abs(i64(points[i].X)) <= limit && std::abs(i64(points[i].Y)) <= limit;
  const bool d4 = target.BytesPerPixel() == 4, s4 = picture.BytesPerPixel() == 4;
  auto with = [&](auto wide) {
    using I = std::conditional_t<decltype(wide)::value, i128, i64>;
    if (d4 && s4)
      PlgBltIn<I, 4, 4>(target, points, picture, source);
    else if (d4)
      PlgBltIn<I, 4, 3>(target, points, picture, source);
    else if (s4)
      PlgBltIn<I, 3, 4>(target, points, picture, source);
    else
      PlgBltIn<I, 3, 3>(target, points, picture, source);
  };
  if (narrow)
    with(std::false_type{});
  else
    with(std::true_type{});
}
