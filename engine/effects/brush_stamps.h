#pragma once
// The drawing primitives of the brushstroke painting (painting 4) and of the replay of its
// strokes: a flat rotated rectangle, a real brush stroke stamped onto a picture, and the SVG
// polygon line of one stroke.
//
// Angles are in degrees; a positive angle turns clockwise on the screen (y grows downwards).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

// Bounds of a drawn rectangle; all four edges are inside it.
struct RectBounds {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const RectBounds&) const = default;
};

// The corners of the a x b rectangle centred at (cx, cy) turned by `angle`, each coordinate
// rounded half to even: top-left, top-right, bottom-right, bottom-left at angle 0.
std::array<TPoint, 4> RotatedRectCorners(double cx, double cy, double a, double b, double angle);

// The axis-aligned bounds of the rotated rectangle: half the rounded turned extent either side
// of the rounded centre.
RectBounds RotatedRectBounds(double cx, double cy, double width, double height, double angle);

// Fills and outlines the rotated rectangle in `colour` (polygon with a one-pixel outline) and
// returns RotatedRectBounds, not clamped to the target.
RectBounds DrawRotatedRect(double cx, double cy, double width, double height, double angle, TBitmap& target,
                           TColor colour);

// The pixels that DrawRotatedRect paints, as a mask over a region of the picture: `mask` gets
// (x1 - x0 + 1) x (y1 - y0 + 1) bytes, rows top-down, 1 where the rectangle's fill or outline
// covers the pixel (x0..x1, y0..y1 inclusive, inside the region only). Worked out without
// drawing, for the many candidate strokes that are only measured.
struct MaskRegion {
  int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
  int Width() const { return X1 - X0 + 1; }
  int Height() const { return Y1 - Y0 + 1; }
};
void RotatedRectMask(const std::array<TPoint, 4>& corners, const MaskRegion& region, std::vector<std::uint8_t>& mask);
// The fill's part of those pixels (the outline left out): the stretches X0..X1 of row Y inside
// the region, rows top-down, at most two a row.
struct FillSpan {
  int Y, X0, X1;
};
void RotatedRectFill(const std::array<TPoint, 4>& corners, const MaskRegion& region, std::vector<FillSpan>& spans);
// The same spans handed to span(y, x0, x1) one at a time, in the same order, without a list;
// a span function that returns false stops there.
template <class F>
void ForRotatedRectFill(const std::array<TPoint, 4>& corners, const MaskRegion& region, F&& span);
// All of those pixels as runs: row y of the region (Y0..Y1) holds Runs[Start[y - Y0]] up to
// Runs[Start[y - Y0 + 1]] exclusive, each a stretch X0..X1 inclusive, in order from the left,
// neither overlapping nor touching.
struct MaskRuns {
  struct Run {
    int X0, X1;
  };
  MaskRegion Region;
  std::vector<int> Start;
  std::vector<Run> Runs;
  const Run* RowBegin(int y) const { return Runs.data() + Start[std::size_t(y - Region.Y0)]; }
  const Run* RowEnd(int y) const { return Runs.data() + Start[std::size_t(y - Region.Y0) + 1]; }
};
void RotatedRectRuns(const std::array<TPoint, 4>& corners, const MaskRegion& region, MaskRuns& runs);

// Composites one brush stroke centred at (x, y) onto the 24-bit target: the brush resized to
// Floor(width) x Floor(height), its alpha scaled by the opacity slider P3 as it stands now,
// turned by Floor(angle), coloured (dark brush pixels take the colour R, G, B, light ones turn
// dark) and laid over the target by its alpha. A stroke narrower or lower than one pixel
// changes nothing. The standard stamp takes one of the four built-in brushes (0..3); the custom
// stamp takes the user's brush `index` (a valid index of the host's custom brushes) and leaves
// a copy of it in the store's brush slot. With `pumps` events are pumped between the stamp's
// steps and rows (the stop flag is not read): for a large stroke on a target that no handler
// may replace meanwhile.
void StampStandardBrushStroke(double x, double y, double width, double height, double angle, TBitmap& target,
                              int R, int G, int B, int brush, bool pumps = false);
// The built-in brush `brush` (0..3) in the store, made 32-bit as the stamps take it; null for
// another number. On the engine's thread: it reads the store.
TBitmap* StandardBrushPicture(int brush);
void StampCustomBrushStroke(double x, double y, double width, double height, double angle, TBitmap& target,
                            int R, int G, int B, int index, bool pumps = false);

// What a stamp reads from the settings: the rotation method and the opacity slider P3.
struct BrushStampSettings {
  bool PlgRotation = false;
  int Opacity = 0;
};
// The settings as they stand now (read from the host: on the engine's thread).
BrushStampSettings CurrentBrushStampSettings();
// The stamp of StampStandardBrushStroke and StampCustomBrushStroke with `brush` (a 32-bit brush
// picture, as the stamps take it; another format stamps nothing) and `settings`, onto the
// target's rows rowFirst .. rowEnd - 1 alone: those rows get what the whole stamp lays on them,
// the others stay as they are. Reads neither the host nor the store and pumps no events, so
// that threads may each stamp their own rows of one target with the same brush.
void StampBrushStrokeRows(const TBitmap& brush, double x, double y, double width, double height, double angle,
                          TBitmap& target, int R, int G, int B, const BrushStampSettings& settings, int rowFirst,
                          int rowEnd);

// The size of painting 4's custom brushes.
inline constexpr int kCustomBrushWidth = 512, kCustomBrushHeight = 256;

// A user's picture as a custom brush of painting 4: its top-left pixel made black, then resized
// by nearest neighbour to 512 x 256 (32-bit, alpha kept).
TBitmap MakeCustomBrush(TBitmap picture);

// One step of the brush optimiser: the brush turned by `angle` degrees (through the
// parallelogram transfer when `plg`, else the engine's own rotation), trimmed to the rows and
// columns whose alpha adds up to 2500 before the middle is reached from either side, and
// stretched to 512 x 256 by nearest neighbour. A trim with no width or height keeps the whole
// turned brush.
TBitmap TurnAndTrimBrush(const TBitmap& brush, int angle, bool plg);
// The pixels whose alpha exceeds 200: what the optimiser maximises over the angles.
int OpaquePixels(const TBitmap& brush);
// The optimiser's choice: the angle 0, 2, ..., 178 with the most opaque pixels after TurnAndTrim
// (the smaller angle on a tie). `step` runs after each angle with the trimmed brush; it returns
// false to give up (the best so far is then returned).
int BestBrushAngle(const TBitmap& brush, bool plg, const std::function<bool(const TBitmap&)>& step = {});

// The SVG polygon element of one stroke (no line end): its four corners as above, the fill
// colour ($00BBGGRR) and the opacity Round((255 - p3) / 255 * 100) / 100, written with a point
// whatever the locale.
std::string SvgPolygonLine(double cx, double cy, double width, double height, double angle, TColor colour,
                           int p3);
// Appends the line of one stroke to the stroke records, with the opacity slider as it stands.
void SvgRotatedRect(double cx, double cy, double width, double height, double angle, TColor colour);

// ---- the fill's spans, inlined into the callers that sum over them ----

namespace rotated_rect_fill {

// Where edge p-q crosses the centre line of each row, stepped from row to row: the first column
// whose centre lies at or right of the crossing, ceil((2 num - den) / (2 den)) with
// num = p.X den + (2y + 1 - 2 p.Y)(q.X - p.X) and den = 2 (q.Y - p.Y) made positive.
struct EdgeCrossings {
  std::int64_t q = 0, r = 0;    // the current ceiling quotient and A = q D - r, 0 <= r < D
  std::int64_t sq = 0, sr = 0;  // the step per row as sq D + sr, 0 <= sr < D
  std::int64_t D = 1;
  EdgeCrossings() = default;
  EdgeCrossings(TPoint p, TPoint q0, std::int64_t y) {
    using i64 = std::int64_t;
    i64 den = 2 * (i64(q0.Y) - p.Y);
    i64 num = i64(p.X) * den + (2 * y + 1 - 2 * i64(p.Y)) * (i64(q0.X) - p.X);
    i64 step = 4 * (i64(q0.X) - p.X);
    if (den < 0) {
      den = -den;
      num = -num;
      step = -step;
    }
    D = 2 * den;
    const i64 a = 2 * num - den;
    q = a / D;
    if (a % D != 0 && a > 0) ++q;  // ceiling
    r = q * D - a;
    sq = step / D;
    sr = step % D;
    if (sr < 0) {
      sr += D;
      --sq;
    }
  }
  void Next() {
    // Without a branch: whether the remainder borrows follows the slope, not a pattern.
    r -= sr;
    const std::int64_t borrow = r >> 63;  // -1 when r fell below zero
    r += D & borrow;
    q += sq - borrow;
  }
};

}  // namespace rotated_rect_fill

// Rows whose centre line crosses the quadrilateral, spans between pairs of crossings (alternate
// rule), each pixel judged by its centre. The rows fall into at most three stretches between the
// corners' rows; within one the same edges are crossed, two of them unless the corners make the
// outline cross itself.
template <class F>
[[gnu::always_inline]] inline void ForRotatedRectFill(const std::array<TPoint, 4>& corners, const MaskRegion& region,
                                                      F&& span) {
  using i64 = std::int64_t;
  using rotated_rect_fill::EdgeCrossings;
  if (region.Width() <= 0 || region.Height() <= 0) return;
  int top = corners[0].Y, bottom = corners[0].Y;
  for (const TPoint& p : corners) {
    top = p.Y < top ? p.Y : top;
    bottom = p.Y > bottom ? p.Y : bottom;
  }
  const int y0 = top > region.Y0 ? top : region.Y0, y1 = bottom - 1 < region.Y1 ? bottom - 1 : region.Y1;
  if (y0 > y1) return;
  struct Active {
    int from = 0, to = -1;
    EdgeCrossings cross;
  };
  Active edges[4];
  int count = 0;
  // The stretches' bounds: the corners' rows in order, within the rows visited.
  int cuts[6];
  {
    int ys[4] = {corners[0].Y, corners[1].Y, corners[2].Y, corners[3].Y};
    auto order = [&](int i, int j) {
      const int a = ys[i] < ys[j] ? ys[i] : ys[j], b = ys[i] < ys[j] ? ys[j] : ys[i];
      ys[i] = a;
      ys[j] = b;
    };
    order(0, 1);
    order(2, 3);
    order(0, 2);
    order(1, 3);
    order(1, 2);
    cuts[0] = y0;
    for (int i = 0; i < 4; ++i) cuts[i + 1] = ys[i] < y0 ? y0 : ys[i] > y1 + 1 ? y1 + 1 : ys[i];
    cuts[5] = y1 + 1;
  }
  const int nCuts = 6;
  for (int i = 0; i < 4; ++i) {
    const TPoint p = corners[std::size_t(i)], q = corners[std::size_t((i + 1) % 4)];
    if (p.Y == q.Y) continue;
    const int lo = p.Y < q.Y ? p.Y : q.Y, hi = p.Y < q.Y ? q.Y : p.Y;
    const int from = lo > y0 ? lo : y0, to = hi - 1 < y1 ? hi - 1 : y1;
    if (from > to) continue;
    edges[count++] = {from, to, EdgeCrossings(p, q, from)};
  }
  const i64 X0 = region.X0, X1 = region.X1;
  // True to go on: a span function returning a truth value may stop the rows early.
  auto give = [&](int y, i64 left, i64 right) __attribute__((always_inline)) -> bool {
    const i64 a = left > X0 ? left : X0, b = right - 1 < X1 ? right - 1 : X1;
    if (a > b) return true;
    if constexpr (std::is_same_v<decltype(span(y, int(a), int(b))), bool>)
      return span(y, int(a), int(b));
    else
      span(y, int(a), int(b));
    return true;
  };
  for (int c = 0; c + 1 < nCuts; ++c) {
    const int from = cuts[c], to = cuts[c + 1] - 1;
    if (from > to) continue;
    EdgeCrossings* act[4];
    int n = 0;
    for (int i = 0; i < count; ++i)
      if (edges[i].from <= from && edges[i].to >= to) act[n++] = &edges[i].cross;
    if (n == 2) {
      EdgeCrossings a = *act[0], b = *act[1];
      for (int y = from; y <= to; ++y) {
        const i64 qa = a.q, qb = b.q;
        a.Next();
        b.Next();
        if (!give(y, qa < qb ? qa : qb, qa < qb ? qb : qa)) return;
      }
      *act[0] = a;
      *act[1] = b;
      continue;
    }
    for (int y = from; y <= to; ++y) {
      i64 xs[4];
      for (int i = 0; i < n; ++i) {
        xs[i] = act[i]->q;
        act[i]->Next();
      }
      for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && xs[j - 1] > xs[j]; --j) std::swap(xs[j - 1], xs[j]);
      for (int i = 0; i + 1 < n; i += 2)
        if (!give(y, xs[i], xs[i + 1])) return;
    }
  }
}
