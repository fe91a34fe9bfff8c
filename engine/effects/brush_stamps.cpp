#include "engine/effects/brush_stamps.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/contract.h"
#include "engine/effects/stroke_records.h"
#include "engine/host.h"
#include "engine/operations/geometry.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"

namespace {

using u8 = std::uint8_t;
constexpr double kPi = 3.14159265358979323846;

int RoundInt(double v) { return int(Round(v)); }

// A stroke of `brush` brought to width x height, turned by `angle` and centred on (x, y) of
// `target`: the rows of the turned stroke that land on the target, and where they go.
struct TurnedRows {
  TBitmap Rows;            // 32-bit, of the turned width; row 0 is the turned stroke's row First
  int First = 0;
  int Left = 0, Top = 0;   // the turned stroke's top-left corner in the target
};

// Only the turned stroke's rows that land on the target's rows rowFirst .. rowEnd - 1 are
// turned, and only the pixels of the stroke brought to its size that those rows read are made: a
// large stroke over a small target (a retouch patch at ten times the photo's size) would spend
// most of its time on pixels that are thrown away. Each row comes out as the whole turn of the
// whole stroke gives it. `brush` is 32-bit. False when no row lands.
bool TurnLandingRows(const TBitmap& brush, int width, int height, double x, double y, double angle, int rowFirst,
                     int rowEnd, const BrushStampSettings& settings, bool pumps, TurnedRows& out) {
  const int turn = int(Floor(angle));
  const GrownSize grown = settings.PlgRotation ? PlgTurnedSize(width, height, float(turn))
                                               : RotatedBounds(width, height, turn);
  out.Left = int(Floor(x)) - grown.Width / 2;
  out.Top = int(Floor(y)) - grown.Height / 2;
  const int j0 = int(std::max<std::int64_t>(0, std::int64_t(rowFirst) - out.Top));
  const int j1 = int(std::min<std::int64_t>(grown.Height, std::int64_t(rowEnd) - out.Top));
  if (j0 >= j1) return false;
  out.First = j0;
  const std::vector<ColumnSpan> read = settings.PlgRotation
                                           ? SourceSpansOfPlgRows(width, height, float(turn), j0, j1 - j0)
                                           : SourceSpansOfRotatedRows(width, height, turn, j0, j1 - j0);
  // The pixels outside the spans are never read: they are not made.
  TBitmap sized = TBitmap::Unfilled(width, height, PixelFormat::pf32bit);
  ResizeNearest32Spans(brush, sized, read);
  if (pumps) Pump();
  if (settings.PlgRotation)
    RotatePlgRows(sized, out.Rows, float(turn), clBlack, j0, j1 - j0, PlgBlt, pumps);
  else
    RotateRowsInto32(sized, out.Rows, turn, j0, j1 - j0, pumps);
  return true;
}

// The opacity slider's alpha, the colouring and the composite of the turned rows onto `target`.
void LayStroke(TurnedRows& turned, TBitmap& target, int R, int G, int B, const BrushStampSettings& settings,
               bool pumps) {
  const int keep = 255 - settings.Opacity;
  const int bw = turned.Rows.Width(), left = turned.Left, top = turned.Top;
  const int tw = target.Width();
  // The brush's columns that land on the target.
  const int i0 = std::max(0, -left), i1 = int(std::min<std::int64_t>(bw, std::int64_t(tw) - left));
  // At full opacity every alpha stays as it is. The turn only moves pixels, and what it leaves
  // uncovered is clear, so scaling the turned rows' alphas is scaling the stroke's.
  for (int j = 0; keep != 255 && j < turned.Rows.Height(); ++j) {
    if (pumps) PumpAtRow(j);
    u8* p = turned.Rows.ScanLine(j) + std::size_t(i0) * 4;
    for (int i = i0; i < i1; ++i, p += 4) p[3] = u8(p[3] * keep / 255);
  }

  const int C[3] = {B, G, R};  // in the pictures' byte order
  const int tb = target.BytesPerPixel();
#if defined(__SSE2__)
  // A pixel's channels side by side in 16-bit lanes: every product and sum below is at most
  // 255 * 255, and x / 255 is (x * 0x8081) >> 23 for every such x. A clear brush pixel gives
  // 255 * t / 255 = t, so none is skipped. The fourth byte (the next pixel's or the alpha) is
  // written back as it was.
  const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k8081 = _mm_set1_epi16(short(0x8081));
  const __m128i colour = _mm_setr_epi16(short(C[0]), short(C[1]), short(C[2]), 0, 0, 0, 0, 0);
#endif
  const int j0 = turned.First, j1 = turned.First + turned.Rows.Height();
  for (int j = j0; j < j1; ++j) {
    if (pumps) PumpAtRow(j - j0);
    const int ty = top + j;
    if (i0 >= i1) continue;
    const u8* s = turned.Rows.ScanLine(j - j0) + std::size_t(i0) * 4;
    u8* t = target.ScanLine(ty) + std::size_t(left + i0) * tb;
    int i = i0;
#if defined(__SSE2__)
    // A 3-byte target's last pixel would be read past with four bytes.
    for (const int wide = tb == 3 ? i1 - 1 : i1; i < wide; ++i, s += 4, t += tb) {
      // Four clear brush pixels in a row (the corners of a turned stroke, the gaps of a brush)
      // leave the target as it is.
      while (i + 4 <= wide &&
             (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), zero)) & 0x8888) ==
                 0x8888) {
        i += 4;
        s += 16;
        t += 4 * tb;
      }
      if (i >= wide) break;
      std::uint32_t brushPixel, old;
      std::memcpy(&brushPixel, s, 4);
      std::memcpy(&old, t, 4);
      const __m128i sv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(brushPixel)), zero);
      const __m128i tv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(old)), zero);
      const __m128i shade = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_sub_epi16(k255, sv), colour), k8081), 7);
      const __m128i a = _mm_shufflelo_epi16(sv, _MM_SHUFFLE(3, 3, 3, 3));
      const __m128i mix = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(k255, a), tv), _mm_mullo_epi16(shade, a));
      const __m128i laid = _mm_srli_epi16(_mm_mulhi_epu16(mix, k8081), 7);
      const std::uint32_t out = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(laid, zero)));
      const std::uint32_t kept = (out & 0x00FFFFFFu) | (old & 0xFF000000u);
      std::memcpy(t, &kept, 4);
    }
#endif
    for (; i < i1; ++i, s += 4, t += tb) {
      const int a = s[3];
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const int coloured = (255 - s[c]) * C[c] / 255;
        t[c] = u8(((255 - a) * t[c] + coloured * a) / 255);
      }
    }
  }
}

void StampRows(const TBitmap& brush, double x, double y, double width, double height, double angle, TBitmap& target,
               int R, int G, int B, const BrushStampSettings& settings, int rowFirst, int rowEnd, bool pumps) {
  const std::int64_t w = Floor(width), hgt = Floor(height);
  if (w <= 0 || hgt <= 0 || brush.Empty() || target.Empty()) return;
  TurnedRows turned;
  if (!TurnLandingRows(brush, int(w), int(hgt), x, y, angle, std::max(rowFirst, 0), std::min(rowEnd, target.Height()),
                       settings, pumps, turned))
    return;
  LayStroke(turned, target, R, G, B, settings, pumps);
}

void StampWith(TBitmap& brush, double x, double y, double width, double height, double angle, TBitmap& target,
               int R, int G, int B, bool pumps) {
  // The brush is read as a 32-bit picture and stays one.
  brush.SetPixelFormat(PixelFormat::pf32bit);
  StampRows(brush, x, y, width, height, angle, target, R, G, B, CurrentBrushStampSettings(), 0, target.Height(), pumps);
}

}  // namespace

namespace {

// ArcTan(b / a); a rectangle with no extent at all is a point. The strokes' sizes are whole
// numbers that come back often: the last results are kept (the same call gives the same bits).
double CornerAngle(double a, double b) {
  if (a == 0 && b == 0) return 0.0;
  struct Entry {
    double a = -1, b = -1, g = 0;
  };
  static thread_local std::array<Entry, 1024> kept;
  const bool whole = a >= 0 && b >= 0 && a < 65536 && b < 65536 && a == double(int(a)) && b == double(int(b));
  if (!whole) return std::atan(b / a);
  Entry& e = kept[std::size_t((int(a) * 37 + int(b)) & 1023)];
  if (e.a != a || e.b != b) e = {a, b, std::atan(b / a)};
  return e.g;
}

// |sin| and |cos| of a whole angle in degrees, worked out once each by the same calls.
struct TurnExtents {
  double as[360], ac[360];
  TurnExtents() {
    for (int i = 0; i < 360; ++i) {
      const double t = double(i) * kPi / 180.0;
      as[i] = std::fabs(std::sin(t));
      ac[i] = std::fabs(std::cos(t));
    }
  }
};

}  // namespace

std::array<TPoint, 4> RotatedRectCorners(double cx, double cy, double a, double b, double angle) {
  const double t = angle * kPi / 180.0;
  const double d = std::sqrt((a / 2) * (a / 2) + (b / 2) * (b / 2));
  const double g = CornerAngle(a, b);
  return {{
      {RoundInt(cx - d * std::cos(g + t)), RoundInt(cy - d * std::sin(g + t))},
      {RoundInt(cx + d * std::cos(g - t)), RoundInt(cy - d * std::sin(g - t))},
      {RoundInt(cx + d * std::cos(g + t)), RoundInt(cy + d * std::sin(g + t))},
      {RoundInt(cx - d * std::cos(g - t)), RoundInt(cy + d * std::sin(g - t))},
  }};
}

RectBounds RotatedRectBounds(double cx, double cy, double width, double height, double angle) {
  double as, ac;
  if (angle >= 0 && angle < 360 && angle == double(int(angle))) {
    static const TurnExtents table;
    as = table.as[int(angle)];
    ac = table.ac[int(angle)];
  } else {
    const double t = angle * kPi / 180.0;
    as = std::fabs(std::sin(t));
    ac = std::fabs(std::cos(t));
  }
  const int pw = RoundInt(height * as + width * ac);
  const int ph = RoundInt(height * ac + width * as);
  const int x = RoundInt(cx), y = RoundInt(cy);
  return {x - pw / 2, y - ph / 2, x + pw / 2, y + ph / 2};
}

RectBounds DrawRotatedRect(double cx, double cy, double width, double height, double angle, TBitmap& target,
                           TColor colour) {
  const std::array<TPoint, 4> corners = RotatedRectCorners(cx, cy, width, height, angle);
  TCanvas canvas(target);
  canvas.PenColor = colour;
  canvas.BrushColor = colour;
  canvas.Polygon(corners);
  return RotatedRectBounds(cx, cy, width, height, angle);
}

namespace {

using i64m = std::int64_t;

// The region's mask with its row pointer, clipping every write.
struct MaskWriter {
  const MaskRegion& r;
  std::uint8_t* bits;
  void Pixel(i64m x, i64m y) const {
    if (x < r.X0 || x > r.X1 || y < r.Y0 || y > r.Y1) return;
    bits[std::size_t(y - r.Y0) * std::size_t(r.Width()) + std::size_t(x - r.X0)] = 1;
  }
};

// The outline from p towards q without its end point: step i of the major axis lies at the
// minor offset floor((2 i dminor + dmajor) / (2 dmajor)), the pixels the polygon's pen draws.
void OutlineEdge(const MaskWriter& m, TPoint p, TPoint q) {
  i64m dx = i64m(q.X) - p.X, dy = i64m(q.Y) - p.Y;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const i64m ma0 = xMajor ? p.X : p.Y, mi0 = xMajor ? p.Y : p.X;
  i64m dma = xMajor ? dx : dy, dmi = xMajor ? dy : dx;
  const i64m sma = dma < 0 ? -1 : 1, smi = dmi < 0 ? -1 : 1;
  dma *= sma;
  dmi *= smi;
  const i64m den = 2 * dma, stepQ = (2 * dmi) / den, stepR = (2 * dmi) % den;
  i64m q0 = dma / den, r0 = dma % den;
  for (i64m i = 0; i < dma; ++i) {
    const i64m major = ma0 + sma * i, minor = mi0 + smi * q0;
    if (xMajor)
      m.Pixel(major, minor);
    else
      m.Pixel(minor, major);
    q0 += stepQ;
    r0 += stepR;
    if (r0 >= den) {
      r0 -= den;
      ++q0;
    }
  }
}

// The outline: the pen's pixels along the four edges, and the lone pixel of a rectangle whose
// corners all coincide.
void Outline(const std::array<TPoint, 4>& corners, const MaskWriter& m) {
  for (int i = 0; i < 4; ++i) OutlineEdge(m, corners[std::size_t(i)], corners[std::size_t((i + 1) % 4)]);
  if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) m.Pixel(corners[0].X, corners[0].Y);
}

}  // namespace

void RotatedRectMask(const std::array<TPoint, 4>& corners, const MaskRegion& region, std::vector<std::uint8_t>& mask) {
  if (region.Width() <= 0 || region.Height() <= 0) {
    mask.clear();
    return;
  }
  mask.resize(std::size_t(region.Width()) * std::size_t(region.Height()));
  std::memset(mask.data(), 0, mask.size());
  const MaskWriter m{region, mask.data()};
  ForRotatedRectFill(corners, region, [&](int y, int a, int b) {
    std::memset(mask.data() + std::size_t(y - region.Y0) * std::size_t(region.Width()) + (a - region.X0), 1,
                std::size_t(b - a + 1));
  });
  Outline(corners, m);
}

void RotatedRectFill(const std::array<TPoint, 4>& corners, const MaskRegion& region, std::vector<FillSpan>& spans) {
  spans.clear();
  if (region.Width() <= 0 || region.Height() <= 0) return;
  ForRotatedRectFill(corners, region, [&](int y, int a, int b) { spans.push_back({y, a, b}); });
}

namespace {

// The rectangle's pixels in a region one column wide, for each row covered or not: the fill
// where a span holds the column, and each edge's pixels there, found from the column alone.
void ColumnRuns(const std::array<TPoint, 4>& corners, const MaskRegion& region, MaskRuns& out) {
  const int rows = region.Height();
  const i64m X = region.X0;
  static thread_local std::vector<std::uint8_t> covered;
  covered.assign(std::size_t(rows), 0);
  auto cover = [&](i64m y0, i64m y1) {  // rows y0..y1, cut to the region
    y0 = std::max<i64m>(y0, region.Y0);
    y1 = std::min<i64m>(y1, region.Y1);
    for (i64m y = y0; y <= y1; ++y) covered[std::size_t(y - region.Y0)] = 1;
  };
  int left = corners[0].X, right = corners[0].X;
  for (const TPoint& p : corners) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
  }
  // A span holds the column only between crossings either side of its centre.
  if (left <= X && right >= X + 1) ForRotatedRectFill(corners, region, [&](int y, int, int) { cover(y, y); });
  for (int i = 0; i < 4; ++i) {
    const TPoint p = corners[std::size_t(i)], q = corners[std::size_t((i + 1) % 4)];
    const i64m dx = i64m(q.X) - p.X, dy = i64m(q.Y) - p.Y, adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) continue;
    const i64m sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const i64m m = (X - p.X) * sx;  // the column's offset along the edge's x
    if (m < 0 || m > adx) continue;
    if (adx >= ady) {
      // Along x: step m lies on row offset floor((2 m ady + adx) / (2 adx)); the end is left out.
      if (m == adx) continue;
      const i64m y = p.Y + sy * ((2 * m * ady + adx) / (2 * adx));
      cover(y, y);
      continue;
    }
    // Along y: step k lies on column offset floor((ady + 2 k adx) / (2 ady)), which is m for k
    // from ceil((2m - 1) ady / (2 adx)) (0 for m = 0) up to the next column's first, and below ady.
    auto firstStep = [&](i64m c) -> i64m {
      if (c <= 0) return 0;
      if (adx == 0) return ady;
      const i64m num = (2 * c - 1) * ady, den = 2 * adx;
      return (num + den - 1) / den;
    };
    const i64m k0 = firstStep(m), k1 = std::min(firstStep(m + 1), ady) - 1;
    if (k0 > k1) continue;
    if (sy > 0)
      cover(p.Y + k0, p.Y + k1);
    else
      cover(p.Y - k1, p.Y - k0);
  }
  if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3] && corners[0].X == X)
    cover(corners[0].Y, corners[0].Y);
  out.Start.resize(std::size_t(rows) + 1);
  for (int k = 0; k < rows; ++k) {
    out.Start[std::size_t(k)] = int(out.Runs.size());
    if (covered[std::size_t(k)]) out.Runs.push_back({int(X), int(X)});
  }
  out.Start[std::size_t(rows)] = int(out.Runs.size());
}

}  // namespace

void RotatedRectRuns(const std::array<TPoint, 4>& corners, const MaskRegion& region, MaskRuns& out) {
  out.Region = region;
  out.Start.clear();
  out.Runs.clear();
  if (region.Width() <= 0 || region.Height() <= 0) return;
  if (region.Width() == 1) {
    ColumnRuns(corners, region, out);
    return;
  }
  const int rows = region.Height();
  // Each row gets its pieces in slots of its own: at most two fill spans, one run per outline
  // edge (an edge's pixels in a row are neighbours) and the lone pixel; then they are put in
  // order of their first column and joined where they overlap or touch.
  constexpr int kSlots = 8;
  struct Piece {
    int x0, x1;
  };
  static thread_local std::vector<Piece> slots;
  static thread_local std::vector<std::uint8_t> used;
  slots.resize(std::size_t(rows) * kSlots);
  used.assign(std::size_t(rows), 0);
  ForRotatedRectFill(corners, region, [&](int y, int a, int b) {
    const std::size_t k = std::size_t(y - region.Y0);
    slots[k * kSlots + used[k]++] = {a, b};
  });
  // A piece of row y (inside the region): an edge's pixels in a row are neighbours, so each
  // edge adds one piece a row.
  auto put = [&](i64m y, i64m x0, i64m x1) {
    const std::size_t k = std::size_t(y - region.Y0);
    slots[k * kSlots + used[k]++] = {int(x0), int(x1)};
  };
  for (int i = 0; i < 4; ++i) {
    const TPoint p = corners[std::size_t(i)], q = corners[std::size_t((i + 1) % 4)];
    const i64m dx = i64m(q.X) - p.X, dy = i64m(q.Y) - p.Y, adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) continue;
    // An edge's pixels lie between its ends: one wholly beside the region adds nothing.
    if (std::max(p.X, q.X) < region.X0 || std::min(p.X, q.X) > region.X1 || std::max(p.Y, q.Y) < region.Y0 ||
        std::min(p.Y, q.Y) > region.Y1)
      continue;
    if (adx < ady) {
      // As OutlineEdge steps along y: one pixel a row, only the region's rows visited.
      const i64m sy = dy < 0 ? -1 : 1, sx = dx < 0 ? -1 : 1, den = 2 * ady;
      const i64m k0 = std::max<i64m>(0, sy > 0 ? i64m(region.Y0) - p.Y : i64m(p.Y) - region.Y1);
      const i64m k1 = std::min<i64m>(ady - 1, sy > 0 ? i64m(region.Y1) - p.Y : i64m(p.Y) - region.Y0);
      if (k0 > k1) continue;
      // (ady + 2 k adx) div den from one row to the next: the remainder grows by 2 adx < den.
      i64m q = (ady + 2 * k0 * adx) / den, r = (ady + 2 * k0 * adx) % den;
      for (i64m k = k0; k <= k1; ++k) {
        const i64m y = p.Y + sy * k, x = p.X + sx * q;
        r += 2 * adx;
        if (r >= den) {
          r -= den;
          ++q;
        }
        if (y < region.Y0 || y > region.Y1 || x < region.X0 || x > region.X1) continue;
        put(y, x, x);
      }
      continue;
    }
    // Along x: step k lies on row p.Y + sy floor((adx + 2 k ady) / (2 adx)), so the steps of row
    // offset m are those from ceil((2m - 1) adx / (2 ady)) on, up to the next row's first.
    const i64m sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // Asked for row offsets one after another: after the first, the quotient and remainder grow
    // by those of 2 adx (no division a row).
    const i64m den = 2 * ady, growth = den > 0 ? 2 * adx / den : 0, growthRest = den > 0 ? 2 * adx % den : 0;
    i64m stepQ = 0, stepR = 0;
    bool stepping = false;
    auto firstStep = [&](i64m m) -> i64m {
      if (m <= 0) return 0;
      if (!stepping) {
        const i64m num = (2 * m - 1) * adx + den - 1;
        stepQ = num / den;
        stepR = num % den;
        stepping = true;
        return stepQ;
      }
      stepQ += growth;
      stepR += growthRest;
      if (stepR >= den) {
        stepR -= den;
        ++stepQ;
      }
      return stepQ;
    };
    const i64m last = (adx + 2 * (adx - 1) * ady) / (2 * adx);
    i64m m0 = 0, m1 = last;
    if (sy > 0) {
      m0 = std::max<i64m>(m0, i64m(region.Y0) - p.Y);
      m1 = std::min<i64m>(m1, i64m(region.Y1) - p.Y);
    } else {
      m0 = std::max<i64m>(m0, i64m(p.Y) - region.Y1);
      m1 = std::min<i64m>(m1, i64m(p.Y) - region.Y0);
    }
    // Each row's first step is where the previous row's steps end.
    for (i64m m = m0, next = firstStep(m0); m <= m1; ++m) {
      const i64m a = next;
      next = m == last ? adx : firstStep(m + 1);
      const i64m b = std::min(next - 1, adx - 1);
      if (a > b) continue;
      i64m x0 = p.X + sx * a, x1 = p.X + sx * b;
      if (x0 > x1) std::swap(x0, x1);
      x0 = std::max<i64m>(x0, region.X0);
      x1 = std::min<i64m>(x1, region.X1);
      if (x0 > x1) continue;
      put(p.Y + sy * m, x0, x1);
    }
  }
  if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) {
    const TPoint c = corners[0];
    if (c.X >= region.X0 && c.X <= region.X1 && c.Y >= region.Y0 && c.Y <= region.Y1) put(c.Y, c.X, c.X);
  }
  out.Start.resize(std::size_t(rows) + 1);
  for (int k = 0; k < rows; ++k) {
    out.Start[std::size_t(k)] = int(out.Runs.size());
    Piece* p = slots.data() + std::size_t(k) * kSlots;
    const int n = used[std::size_t(k)];
    for (int i = 1; i < n; ++i)
      for (int j = i; j > 0 && p[j].x0 < p[j - 1].x0; --j) std::swap(p[j], p[j - 1]);
    for (int i = 0; i < n; ++i) {
      if (i > 0 && p[i].x0 <= out.Runs.back().X1 + 1)
        out.Runs.back().X1 = std::max(out.Runs.back().X1, p[i].x1);
      else
        out.Runs.push_back({p[i].x0, p[i].x1});
    }
  }
  out.Start[std::size_t(rows)] = int(out.Runs.size());
}

BrushStampSettings CurrentBrushStampSettings() {
  EngineHost& h = Host();
  return {h.UsePlgBltRotation, h.Param(3)};
}

void StampBrushStrokeRows(const TBitmap& brush, double x, double y, double width, double height, double angle,
                          TBitmap& target, int R, int G, int B, const BrushStampSettings& settings, int rowFirst,
                          int rowEnd) {
  if (brush.Format() != PixelFormat::pf32bit) return;
  StampRows(brush, x, y, width, height, angle, target, R, G, B, settings, rowFirst, rowEnd, false);
}

TBitmap* StandardBrushPicture(int brush) {
  if (brush < 0 || brush > 3) return nullptr;
  TRepository& store = Host().Repository();
  TBitmap* brushes[4] = {&store.Painting4Brush1, &store.Painting4Brush2, &store.Painting4Brush3,
                         &store.Painting4Brush4};
  brushes[brush]->SetPixelFormat(PixelFormat::pf32bit);
  return brushes[brush];
}

void StampStandardBrushStroke(double x, double y, double width, double height, double angle, TBitmap& target,
                              int R, int G, int B, int brush, bool pumps) {
  if (TBitmap* picture = StandardBrushPicture(brush))
    StampWith(*picture, x, y, width, height, angle, target, R, G, B, pumps);
}

void StampCustomBrushStroke(double x, double y, double width, double height, double angle, TBitmap& target,
                            int R, int G, int B, int index, bool pumps) {
  EngineHost& h = Host();
  const std::vector<TBitmap>& list = h.CustomBrushes();
  if (index < 0 || std::size_t(index) >= list.size()) return;
  TRepository& store = h.Repository();
  // The slot holds the brush in use; copying it again when it already does changes nothing.
  if (!(store.Painting4Brush == list[std::size_t(index)])) store.SetPainting4Brush(list[std::size_t(index)]);
  StampWith(store.Painting4Brush, x, y, width, height, angle, target, R, G, B, pumps);
}

TBitmap MakeCustomBrush(TBitmap picture) {
  picture.SetPixelFormat(PixelFormat::pf32bit);
  // The top-left pixel marks the brush's background.
  if (!picture.Empty()) picture.ScanLine(0)[0] = picture.ScanLine(0)[1] = picture.ScanLine(0)[2] = 0;
  TBitmap brush(kCustomBrushWidth, kCustomBrushHeight, PixelFormat::pf32bit);
  ResizeNearest32(picture, brush);
  return brush;
}

TBitmap TurnAndTrimBrush(const TBitmap& brush, int angle, bool plg) {
  TBitmap turned;
  if (plg) {
    turned = brush;
    turned.SetPixelFormat(PixelFormat::pf32bit);
    RotatePlg(turned, float(angle), true, clBlack);
  } else {
    RotateInto32(brush, turned, angle);
  }
  const int W = turned.Width(), H = turned.Height();
  // A line is filled once the alpha of its pixels, added one after the other, reaches 2500.
  auto rowFilled = [&](int y) {
    const u8* p = turned.ScanLine(y);
    int sum = 0;
    for (int x = 0; x < W; ++x)
      if ((sum += p[4 * x + 3]) >= 2500) return true;
    return false;
  };
  auto columnFilled = [&](int x) {
    int sum = 0;
    for (int y = 0; y < H; ++y)
      if ((sum += turned.ScanLine(y)[4 * x + 3]) >= 2500) return true;
    return false;
  };
  int top = 0, bottom = H - 1, left = 0, right = W - 1;
  for (int y = 0; y <= H / 2; ++y)
    if (rowFilled(y)) {
      top = y;
      break;
    }
  for (int y = H - 1; y >= H / 2; --y)
    if (rowFilled(y)) {
      bottom = y;
      break;
    }
  for (int x = 0; x <= W / 2; ++x)
    if (columnFilled(x)) {
      left = x;
      break;
    }
  for (int x = W - 1; x >= W / 2; --x)
    if (columnFilled(x)) {
      right = x;
      break;
    }
  // The last column and row found are not part of the crop.
  const int cw = std::abs(right - left), ch = std::abs(bottom - top);
  TBitmap crop;
  if (cw == 0 || ch == 0) {
    crop = std::move(turned);
  } else {
    crop = TBitmap(cw, ch, PixelFormat::pf32bit);
    for (int y = 0; y < ch; ++y) {
      const int sy = top + y;
      if (sy < 0 || sy >= H) continue;
      for (int x = 0; x < cw; ++x) {
        const int sx = left + x;
        if (sx < 0 || sx >= W) continue;
        std::memcpy(crop.ScanLine(y) + 4 * x, turned.ScanLine(sy) + 4 * sx, 4);
      }
    }
  }
  TBitmap out(kCustomBrushWidth, kCustomBrushHeight, PixelFormat::pf32bit);
  ResizeNearest32(crop, out);
  return out;
}

int OpaquePixels(const TBitmap& brush) {
  int n = 0;
  if (brush.Format() != PixelFormat::pf32bit) return 0;
  for (int y = 0; y < brush.Height(); ++y) {
    const u8* p = brush.ScanLine(y);
    for (int x = 0; x < brush.Width(); ++x) n += p[4 * x + 3] > 200;
  }
  return n;
}

int BestBrushAngle(const TBitmap& brush, bool plg, const std::function<bool(const TBitmap&)>& step) {
  int best = 0, most = 0;
  for (int j = 0; j < 90; ++j) {
    const int a = 2 * j;
    const TBitmap trimmed = TurnAndTrimBrush(brush, a, plg);
    const int n = OpaquePixels(trimmed);
    if (n > most) {
      most = n;
      best = a;
    }
    if (step && !step(trimmed)) break;
  }
  return best;
}

std::string SvgPolygonLine(double cx, double cy, double width, double height, double angle, TColor colour,
                           int p3) {
  const double opacity = double(Round(double(255 - p3) / 255.0 * 100.0)) / 100.0;
  char number[32];
  // Shortest form that reads back as the same value, always with a point.
  const auto written = std::to_chars(number, number + sizeof number, opacity);
  const std::string o(number, written.ptr);

  const std::array<TPoint, 4> p = RotatedRectCorners(cx, cy, width, height, angle);
  std::string line = "<polygon points=\"";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) line += ',';
    line += std::to_string(p[std::size_t(i)].X) + ',' + std::to_string(p[std::size_t(i)].Y);
  }
  line += "\" style=\"fill:rgb(" + std::to_string(GetRValue(colour)) + ',' + std::to_string(GetGValue(colour)) +
          ',' + std::to_string(GetBValue(colour)) + ")\" fill-opacity=\"" + o + "\" />";
  return line;
}

void SvgRotatedRect(double cx, double cy, double width, double height, double angle, TColor colour) {
  Strokes().SvgLines.push_back(SvgPolygonLine(cx, cy, width, height, angle, colour, Host().Param(3)));
}
