#include "engine/operations/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/contract.h"
#include "engine/progress.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i64 = std::int64_t;

constexpr double kPi = 3.14159265358979323846;

inline u32 Load32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

template <int N>
using Bpp = std::integral_constant<int, N>;

// Calls f(Bpp<source bytes per pixel>, Bpp<destination bytes per pixel>), so that the pixel
// loops are compiled once per combination of formats.
template <class F>
void WithFormats(const TBitmap& src, const TBitmap& dst, F&& f) {
  bool s4 = src.BytesPerPixel() == 4, d4 = dst.BytesPerPixel() == 4;
  if (!s4 && !d4) f(Bpp<3>{}, Bpp<3>{});
  else if (!s4 && d4) f(Bpp<3>{}, Bpp<4>{});
  else if (s4 && !d4) f(Bpp<4>{}, Bpp<3>{});
  else f(Bpp<4>{}, Bpp<4>{});
}

// Copies one pixel between formats: colour always, alpha when both have it, 255 when only the
// destination has it.
template <int SB, int DB>
inline void CopyPixel(u8* d, const u8* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
  if constexpr (DB == 4) d[3] = SB == 4 ? s[3] : 255;
}

int CheckedSize(i64 v) {
  if (v > INT_MAX) throw EOutOfMemory();
  return int(std::max<i64>(v, 0));
}

// ---- Inverse-mapping rotations ----

enum class RotationKind { Into24, Into32, Sketch };

struct InverseMap {
  int W = 0, H = 0, dstW = 0, dstH = 0;
  int cx = 0, cy = 0, offX = 0, offY = 0;
  double c = 1, s = 0;
  // dx * cos and dx * sin for each destination column: the same products the per-pixel
  // formula forms, computed once per column instead of once per pixel.
  std::vector<double> dxc, dxs;
};

InverseMap MakeInverseMap(int W, int H, int dstW, int dstH, int angle) {
  InverseMap m;
  double theta = -double(angle) * kPi / 180.0;
  m.s = std::sin(theta);
  m.c = std::cos(theta);
  m.W = W;
  m.H = H;
  m.dstW = dstW;
  m.dstH = dstH;
  m.cx = W / 2;
  m.cy = H / 2;
  m.offX = (dstW - W) / 2;
  m.offY = (dstH - H) / 2;
  m.dxc.resize(std::size_t(dstW));
  m.dxs.resize(std::size_t(dstW));
  for (int x = 0; x < dstW; ++x) {
    i64 dx = 2 * (i64(x) - m.offX - m.cx) + 1;
    m.dxc[std::size_t(x)] = double(dx) * m.c;
    m.dxs[std::size_t(x)] = double(dx) * m.s;
  }
  return m;
}

// One destination row: every pixel takes the source pixel its doubled, centred coordinates map
// back to, or `outside`. The order of the columns does not change the result.
template <int SB, int DB>
void RotateRow(const TBitmap& src, u8* drow, const InverseMap& m, int y, const u8* outside) {
  i64 dy = 2 * (i64(y) - m.offY - m.cy) + 1;
  const double dys = double(dy) * m.s, dyc = double(dy) * m.c;
  // Locals, so that the byte stores (which may alias anything) do not force reloads.
  const u8* sbase = src.Bits();
  const std::size_t sstride = src.Stride();
  const unsigned W = unsigned(m.W), H = unsigned(m.H);
  const int cx = m.cx, cy = m.cy, dstW = m.dstW;
  const double* dxc = m.dxc.data();
  const double* dxs = m.dxs.data();
  for (int x = 0; x < dstW; ++x, drow += DB) {
    int u = int(Round(dxc[x] - dys));
    int v = int(Round(dxs[x] + dyc));
    int sx = cx + (u - 1) / 2;
    int sy = cy + (v - 1) / 2;
    if (unsigned(sx) < W && unsigned(sy) < H) {
      CopyPixel<SB, DB>(drow, sbase + std::size_t(sy) * sstride + std::size_t(sx) * SB);
    } else {
      drow[0] = outside[0];
      drow[1] = outside[1];
      drow[2] = outside[2];
      if constexpr (DB == 4) drow[3] = outside[3];
    }
  }
}

// Rows from the bottom up, as the routines report their progress; checkpoints every 50 rows.
// Returns early when the stop flag is seen (the rows not yet visited keep their pixels), unless
// the turn is not `stoppable`.
// The turned rows first .. first + dst's height - 1 (all of them by default) into dst's rows.
void RotateRows(const TBitmap& src, TBitmap& dst, const InverseMap& m, int angle, RotationKind kind,
                bool pumps = false, bool stoppable = true, int first = 0) {
  static const u8 kWhite[4] = {255, 255, 255, 255};
  static const u8 kClear[4] = {0, 0, 0, 0};
  const u8* outside = kind == RotationKind::Into32 ? kClear : kWhite;
  WithFormats(src, dst, [&](auto sb, auto db) {
    constexpr int SB = decltype(sb)::value, DB = decltype(db)::value;
    for (int y = first + dst.Height() - 1; y >= first; --y) {
      if (kind == RotationKind::Into32 && pumps) PumpAtRow(y);
      if (kind != RotationKind::Into32) {
        if (y % 50 == 0) {
          if (kind == RotationKind::Into24) {
            Pump();
            if (!PreviewMode()) {
              if (angle > 0)
                ShowProgress(m.dstH - 1 - y, m.dstH - 1, 1, 3);
              else
                ShowProgress(int(i64(m.dstH - 1 - y) * 95 / 100), m.dstH - 1, 3, 3);
            }
          } else if (!PreviewMode()) {
            Pump();
            if (angle == 30 || angle == -30) {
              int current = int(m.dstH - i64(y) * 6 / 10);
              ShowProgress(current, m.dstH, angle == 30 ? 1 : 3, 3);
            }
          }
        }
        if (stoppable && Aborted()) return;
      }
      // Row addresses are fetched after the checkpoint: a pump may have run handlers.
      RotateRow<SB, DB>(src, dst.ScanLine(y - first), m, y, outside);
    }
  });
}

// ---- Resamplers ----

// Source column layout shared by the bilinear resamplers: left and right neighbour as byte
// offsets, and the fraction.
struct ColumnTaps {
  std::vector<std::size_t> left, right;
  std::vector<u32> frac;
};

// Per destination column: the byte offsets of the two source columns it blends and the
// fraction between them, from a fixed-point step with `shift` fraction bits. A rounded-up step
// can carry a very wide destination past the last column; it then repeats the last column
// instead of reading outside the picture.
ColumnTaps MakeColumnTaps(int dw, u64 step, int shift, int sw, int bytesPerPixel) {
  ColumnTaps t;
  t.left.resize(std::size_t(dw));
  t.right.resize(std::size_t(dw));
  t.frac.resize(std::size_t(dw));
  const u64 mask = (u64(1) << shift) - 1;
  for (int x = 0; x < dw; ++x) {
    u64 acc = u64(x) * step;
    u64 sx = std::min<u64>(acc >> shift, u64(sw - 1));
    u64 rx = std::min<u64>(sx + 1, u64(sw - 1));
    t.left[std::size_t(x)] = std::size_t(sx) * bytesPerPixel;
    t.right[std::size_t(x)] = std::size_t(rx) * bytesPerPixel;
    t.frac[std::size_t(x)] = u32(acc & mask);
  }
  return t;
}

}  // namespace

GrownSize RotatedBounds(int width, int height, int angle) {
  double theta = -double(angle) * kPi / 180.0;
  double s = std::sin(theta), c = std::cos(theta);
  i64 w = std::llabs(Round(height * s)) + std::llabs(Round(width * c));
  i64 h = std::llabs(Round(width * s)) + std::llabs(Round(height * c));
  return {CheckedSize(w), CheckedSize(h)};
}

void CropBitmap(TBitmap& bmp, int x1, int y1, int x2, int y2) {
  int w = CheckedSize(std::llabs(i64(x1) - x2));
  int h = CheckedSize(std::llabs(i64(y1) - y2));
  TBitmap out(w, h, PixelFormat::pf24bit);
  // Only the part of the rectangle that lies on the picture is copied; the rest stays white.
  i64 left = std::max<i64>(x1, 0), right = std::min<i64>(i64(x1) + w, bmp.Width());
  i64 top = std::max<i64>(y1, 0), bottom = std::min<i64>(i64(y1) + h, bmp.Height());
  if (left < right && top < bottom) {
    int sb = bmp.BytesPerPixel();
    for (i64 y = top; y < bottom; ++y) {
      const u8* s = bmp.ScanLine(int(y)) + std::size_t(left) * sb;
      u8* d = out.ScanLine(int(y - y1)) + std::size_t(left - x1) * 3;
      if (sb == 3) {
        std::memcpy(d, s, std::size_t(right - left) * 3);
      } else {
        for (i64 x = left; x < right; ++x, s += 4, d += 3) CopyPixel<4, 3>(d, s);
      }
    }
  }
  bmp = std::move(out);
}

TBitmap PadWithEdges(const TBitmap& src, int margin) {
  const int w = src.Width(), h = src.Height();
  if (w <= 0 || h <= 0) return TBitmap();
  const int pw = CheckedSize(i64(w) + 2 * i64(margin)), ph = CheckedSize(i64(h) + 2 * i64(margin));
  CheckAllocation(std::size_t(pw) * 3 * std::size_t(ph));
  TBitmap out(pw, ph, PixelFormat::pf24bit);
  const int sb = src.BytesPerPixel();
  for (int y = 0; y < ph; ++y) {
    const u8* s = src.ScanLine(std::clamp(y - margin, 0, h - 1));
    u8* d = out.ScanLine(y);
    for (int x = 0; x < pw; ++x, d += 3) {
      const u8* p = s + std::size_t(std::clamp(x - margin, 0, w - 1)) * sb;
      d[0] = p[0];
      d[1] = p[1];
      d[2] = p[2];
    }
  }
  return out;
}

void SmoothResize(TBitmap& src, TBitmap& dst) {
  src.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetPixelFormat(PixelFormat::pf24bit);
  if (src.Width() == dst.Width() && src.Height() == dst.Height()) {
    if (&src != &dst) dst = src;
    return;
  }
  const int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // 16.16 steps rounded half away from zero, as a 64-bit multiply-divide; 64-bit accumulators
  // keep sources wider than 32767 or 65536 pixels exact.
  auto step = [](int srcSize, int dstSize) {
    return (u64(srcSize - 1) * 65536u + u64(dstSize) / 2) / u64(dstSize);
  };
  const u64 xStep = step(sw, dw), yStep = step(sh, dh);
  const ColumnTaps t = MakeColumnTaps(dw, xStep, 16, sw, 3);
  // Plain pointers: the byte stores below may alias anything, and would force reloads.
  const std::size_t* left = t.left.data();
  const std::size_t* right = t.right.data();
  const u32* frac = t.frac.data();
  for (int y = 0; y < dh; ++y) {
    u64 acc = u64(y) * yStep;
    u64 sy = std::min<u64>(acc >> 16, u64(sh - 1));
    u64 ly = std::min<u64>(sy + 1, u64(sh - 1));
    const u32 fy = u32(acc & 65535u);
    const u32 a = 65536u - fy, b = fy + 1u;
    const u8* up = src.ScanLine(int(sy));
    const u8* lo = src.ScanLine(int(ly));
    u8* d = dst.ScanLine(y);
    for (int x = 0; x < dw; ++x, d += 3) {
      const u32 fx = frac[x];
      // MulDiv(fx, a, 65536) and MulDiv(fx, b, 65536): non-negative, so half away from zero is
      // adding half the divisor before the shift.
      const u32 wTR = (fx * a + 32768u) >> 16, wTL = a - wTR;
      const u32 wBR = (fx * b + 32768u) >> 16, wBL = b - wBR;
      const u8* tl = up + left[x];
      const u8* tr = up + right[x];
      const u8* bl = lo + left[x];
      const u8* br = lo + right[x];
      for (int ch = 0; ch < 3; ++ch)
        d[ch] = u8((tl[ch] * wTL + tr[ch] * wTR + bl[ch] * wBL + br[ch] * wBR) >> 16);
    }
  }
}

void ResizeBilinear15(const TBitmap& src, TBitmap& dst, bool pumps) {
  if (&src == &dst) {  // rows would be read after they were written
    TBitmap copy = src;
    ResizeBilinear15(copy, dst, pumps);
    return;
  }
  const int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // 64-bit steps: (srcW - 1) shl 15 leaves 32 bits for sources wider than 65536 pixels.
  const u64 xStep = (u64(sw - 1) << 15) / u64(dw), yStep = (u64(sh - 1) << 15) / u64(dh);
  // Events come about as often for a very wide picture as for one 4096 pixels wide.
  const int rowsPerPump = std::clamp(int(i64(kPumpRows) * 4096 / dw), 1, kPumpRows);
  WithFormats(src, dst, [&](auto sbpp, auto dbpp) {
    constexpr int SB = decltype(sbpp)::value, DB = decltype(dbpp)::value;
    const ColumnTaps t = MakeColumnTaps(dw, xStep, 15, sw, SB);
    const std::size_t* left = t.left.data();
    const std::size_t* right = t.right.data();
    const u32* frac = t.frac.data();
    // The columns whose taps can be read four bytes at a time within the row (the taps only
    // move right from column to column).
    int vectorColumns = 0;
    while (vectorColumns < dw && t.right[std::size_t(vectorColumns)] + 4 <= std::size_t(sw) * SB) ++vectorColumns;
    for (int y = 0; y < dh; ++y) {
      if (pumps && y > 0 && y % rowsPerPump == 0) Pump();
      u64 acc = u64(y) * yStep;
      u64 sy = std::min<u64>(acc >> 15, u64(sh - 1));
      u64 ly = std::min<u64>(sy + 1, u64(sh - 1));
      const u32 fy = u32(acc & 32767u), gy = 32768u - fy;
      const u8* up = src.ScanLine(int(sy));
      const u8* lo = src.ScanLine(int(ly));
      u8* d = dst.ScanLine(y);
      int x = 0;
#if defined(__SSE2__)
      // Four channels at once (the fourth is left alone): each channel's two products of a row
      // of taps summed by one 16-bit multiply-add, exact since every channel is at most 255 and
      // every weight at most 32767. The one weight of 32768 (no fraction across or down) leaves
      // the top-left pixel as it is. The columns whose 4-byte reads stay within the row, and a
      // 3-byte target's columns but its last, whose 4-byte write reaches the next pixel only.
      const int wide = DB == 3 ? std::min(vectorColumns, dw - 1) : vectorColumns;
      const __m128i zero = _mm_setzero_si128();
      for (; x < wide; ++x, d += DB) {
        const u32 fx = frac[x];
        const u32 wTR = (fx * gy) >> 15, wTL = gy - wTR;
        const u32 wBR = (fx * fy) >> 15, wBL = fy - wBR;
        u32 out;
        if (wTL == 32768u) {
          out = Load32(up + left[x]);
        } else {
          const __m128i top = _mm_unpacklo_epi8(
              _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Load32(up + left[x]))), _mm_cvtsi32_si128(int(Load32(up + right[x])))),
              zero);
          const __m128i bottom = _mm_unpacklo_epi8(
              _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Load32(lo + left[x]))), _mm_cvtsi32_si128(int(Load32(lo + right[x])))),
              zero);
          __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, _mm_set1_epi32(int(wTL | wTR << 16))),
                                      _mm_madd_epi16(bottom, _mm_set1_epi32(int(wBL | wBR << 16))));
          sum = _mm_srli_epi32(sum, 15);
          out = u32(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sum, sum), zero)));
        }
        if constexpr (DB == 3) {
          std::memcpy(d, &out, 4);
        } else {
          const u32 kept = (Load32(d) & 0xFF000000u) | (out & 0x00FFFFFFu);
          std::memcpy(d, &kept, 4);
        }
      }
#endif
      for (; x < dw; ++x, d += DB) {
        const u32 fx = frac[x];
        const u32 wTR = (fx * gy) >> 15, wTL = gy - wTR;
        const u32 wBR = (fx * fy) >> 15, wBL = fy - wBR;
        const u8* tl = up + left[x];
        const u8* tr = up + right[x];
        const u8* bl = lo + left[x];
        const u8* br = lo + right[x];
        for (int ch = 0; ch < 3; ++ch)
          d[ch] = u8((tl[ch] * wTL + tr[ch] * wTR + bl[ch] * wBL + br[ch] * wBR) >> 15);
      }
    }
  });
}

void MeanOfSamples(const TBitmap& src, TBitmap& dst, const std::vector<int>& columns, const std::vector<int>& rows) {
  const int dw = dst.Width(), dh = dst.Height();
  dst.SetPixelFormat(PixelFormat::pf24bit);
  if (dw <= 0 || dh <= 0 || src.Empty()) return;
  const std::size_t n = columns.size() / std::size_t(dw), m = rows.size() / std::size_t(dh);
  if (n == 0 || m == 0) return;
  const u64 count = u64(n * m);
  const std::size_t bpp = std::size_t(src.BytesPerPixel());
  for (int y = 0; y < dh; ++y) {
    u8* d = dst.ScanLine(y);
    for (int x = 0; x < dw; ++x, d += 3) {
      u64 sum[3] = {0, 0, 0};
      for (std::size_t j = 0; j < m; ++j) {
        const u8* row = src.ScanLine(rows[std::size_t(y) * m + j]);
        for (std::size_t i = 0; i < n; ++i) {
          const u8* s = row + std::size_t(columns[std::size_t(x) * n + i]) * bpp;
          sum[0] += s[0], sum[1] += s[1], sum[2] += s[2];
        }
      }
      d[0] = u8(sum[0] / count), d[1] = u8(sum[1] / count), d[2] = u8(sum[2] / count);
    }
  }
}

void ReduceByMeans(const TBitmap& src, TBitmap& dst) {
  const int dw = dst.Width(), dh = dst.Height();
  if (dw <= 0 || dh <= 0 || src.Empty()) return;
  auto samples = [](int from, int to) {
    std::vector<int> at(std::size_t(to) * 4);
    for (int k = 0; k < to * 4; ++k) at[std::size_t(k)] = int(i64(k) * from / (i64(to) * 4));
    return at;
  };
  MeanOfSamples(src, dst, samples(src.Width(), dw), samples(src.Height(), dh));
}

namespace {
// ResizeNearest32 of a 32-bit src over the columns span(j) of each row j of dst.
template <class Span>
void NearestInto32(const TBitmap& src, TBitmap& dst, const Span& span) {
  dst.SetPixelFormat(PixelFormat::pf32bit);
  const int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (&src == &dst) return;
  const double rx = double(sw) / double(dw), ry = double(sh) / double(dh);
  std::vector<std::size_t> col(static_cast<std::size_t>(dw));
  for (int i = 0; i < dw; ++i)
    col[std::size_t(i)] = std::size_t(std::min<i64>(Floor(i * rx), sw - 1)) * 4;
  for (int j = 0; j < dh; ++j) {
    const ColumnSpan c = span(j);
    const int first = std::max(c.First, 0), last = std::min(c.Last, dw - 1);
    if (first > last) continue;
    const u8* s = src.ScanLine(int(std::min<i64>(Floor(j * ry), sh - 1)));
    u8* d = dst.ScanLine(j) + std::size_t(first) * 4;
    for (int i = first; i <= last; ++i, d += 4) std::memcpy(d, s + col[std::size_t(i)], 4);
  }
}
}  // namespace

void ResizeNearest32(TBitmap& src, TBitmap& dst) {
  src.SetPixelFormat(PixelFormat::pf32bit);
  const int last = dst.Width() - 1;
  NearestInto32(src, dst, [last](int) { return ColumnSpan{0, last}; });
}

void ResizeNearest32Spans(const TBitmap& src, TBitmap& dst, const std::vector<ColumnSpan>& spans) {
  if (src.Format() != PixelFormat::pf32bit) {
    TBitmap copy = src;
    copy.SetPixelFormat(PixelFormat::pf32bit);
    ResizeNearest32Spans(copy, dst, spans);
    return;
  }
  NearestInto32(src, dst, [&spans](int j) { return std::size_t(j) < spans.size() ? spans[std::size_t(j)] : ColumnSpan{}; });
}

void RotateInto24(const TBitmap& src, TBitmap& dst, int angle, bool stoppable) {
  GrownSize g = RotatedBounds(src.Width(), src.Height(), angle);
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(g.Width, g.Height);
  InverseMap m = MakeInverseMap(src.Width(), src.Height(), g.Width, g.Height, angle);
  RotateRows(src, dst, m, angle, RotationKind::Into24, false, stoppable);
}

void RotateInto32(const TBitmap& src, TBitmap& dst, int angle, bool pumps) {
  GrownSize g = RotatedBounds(src.Width(), src.Height(), angle);
  RotateRowsInto32(src, dst, angle, 0, g.Height, pumps);
}

void RotateRowsInto32(const TBitmap& src, TBitmap& dst, int angle, int first, int count, bool pumps) {
  GrownSize g = RotatedBounds(src.Width(), src.Height(), angle);
  dst.SetPixelFormat(PixelFormat::pf32bit);
  dst.SetSize(g.Width, count);
  InverseMap m = MakeInverseMap(src.Width(), src.Height(), g.Width, g.Height, angle);
  RotateRows(src, dst, m, angle, RotationKind::Into32, pumps, true, first);
}

namespace {
struct PointD {
  double X = 0, Y = 0;
};
// Reads a turn makes lie within `margin` pixels of the parallelogram `p` (its corners in order
// around it, in the source's pixels: x and y as continuous coordinates, pixel (c, r) covering
// [c, c + 1) x [r, r + 1)). For each source row, the columns of the parallelogram's part within
// `margin` rows of it, widened by `margin` and kept inside the picture.
std::vector<ColumnSpan> SpansOfParallelogram(const PointD (&p)[4], int width, int height, int margin) {
  std::vector<ColumnSpan> spans(std::size_t(std::max(height, 0)));
  double top = p[0].Y, bottom = p[0].Y;
  for (const PointD& q : p) top = std::min(top, q.Y), bottom = std::max(bottom, q.Y);
  const int r0 = int(std::max<i64>(Floor(top) - margin, 0));
  const int r1 = int(std::min<i64>(Floor(bottom) + margin, i64(height) - 1));
  for (int r = r0; r <= r1; ++r) {
    // The parallelogram's part between these two lines: its sides hold its leftmost and
    // rightmost points there.
    const double lo = double(r) - margin, hi = double(r) + 1 + margin;
    double left = 0, right = 0;
    bool any = false;
    for (int k = 0; k < 4; ++k) {
      const PointD a = p[k], b = p[(k + 1) % 4];
      if ((a.Y < lo && b.Y < lo) || (a.Y > hi && b.Y > hi)) continue;
      double x0 = a.X, x1 = b.X;
      if (a.Y != b.Y) {
        const double t0 = std::clamp((lo - a.Y) / (b.Y - a.Y), 0.0, 1.0);
        const double t1 = std::clamp((hi - a.Y) / (b.Y - a.Y), 0.0, 1.0);
        x0 = a.X + (b.X - a.X) * t0;
        x1 = a.X + (b.X - a.X) * t1;
      }
      if (!any) left = right = x0;
      left = std::min({left, x0, x1});
      right = std::max({right, x0, x1});
      any = true;
    }
    if (!any) continue;
    const i64 first = std::max<i64>(Floor(left) - margin, 0), last = std::min<i64>(Floor(right) + margin, i64(width) - 1);
    if (first <= last) spans[std::size_t(r)] = {int(first), int(last)};
  }
  return spans;
}
}  // namespace

std::vector<ColumnSpan> SourceSpansOfRotatedRows(int width, int height, int angle, int first, int count) {
  const GrownSize g = RotatedBounds(width, height, angle);
  const InverseMap m = MakeInverseMap(width, height, g.Width, g.Height, angle);
  // RotateRow's pixel (x, y) reads about (cx - 1/2 + X c - Y s, cy - 1/2 + X s + Y c), X and Y
  // its centre less the turned picture's middle; the rounding of the doubled coordinates and
  // the halving toward zero move a read by less than a pixel.
  const auto at = [&](double x, double y) {
    const double X = x - m.offX - m.cx, Y = y - m.offY - m.cy;
    return PointD{m.cx - 0.5 + X * m.c - Y * m.s, m.cy - 0.5 + X * m.s + Y * m.c};
  };
  const PointD p[4] = {at(0, first), at(g.Width, first), at(g.Width, first + count), at(0, first + count)};
  return SpansOfParallelogram(p, width, height, 2);
}

void RotateForSketch(const TBitmap& src, TBitmap& dst, int angle) {
  try {
    int w = src.Width(), h = src.Height();
    if (angle == 30) {
      GrownSize g = RotatedBounds(w, h, angle);
      w = g.Width;
      h = g.Height;
    }
    // Every other angle turns within the source's size; a destination of another size is
    // given that size, so that no row or column is written outside it.
    dst.SetSize(w, h);
    InverseMap m = MakeInverseMap(src.Width(), src.Height(), w, h, angle);
    RotateRows(src, dst, m, angle, RotationKind::Sketch);
  } catch (const std::exception&) {
    EngineHost& host = Host();
    host.ShowMessage(kNotEnoughMemoryMessage);
    host.AbortRender = true;
    host.BatchCancelled = true;
    ShowProgress(101, 100, 1, 1);
    host.SetResultVisible(true);
  }
}

namespace {
// Fills with `colour`; a 32-bit picture gets alpha 0, so that what lies outside a turned brush
// stays transparent.
void FillBackground(TBitmap& bmp, TColor colour) {
  bmp.Fill(colour);
  if (bmp.Format() != PixelFormat::pf32bit) return;
  for (int y = 0; y < bmp.Height(); ++y) {
    u8* p = bmp.ScanLine(y);
    for (int x = 0; x < bmp.Width(); ++x, p += 4) p[3] = 0;
  }
}
}  // namespace

namespace {
// Where RotatePlg puts a W x H picture turned by `angle`: the turned picture's size and the
// parallelogram's three corners in it.
struct PlgTurn {
  int Width = 0, Height = 0;
  TPoint Corners[3];
};
PlgTurn PlgTurnOf(int W, int H, float angle, bool grow) {
  // Single precision for the radians and for sine and cosine, as the corners are placed with.
  const float rad = float(double(angle) * kPi / 180.0);
  const float c = float(std::cos(double(rad))), s = float(std::sin(double(rad)));
  const double dc = c, ds = s;
  PlgTurn t;
  t.Width = W;
  t.Height = H;
  if (grow) {
    t.Width = CheckedSize(Round(W * std::fabs(dc) + H * std::fabs(ds)));
    t.Height = CheckedSize(Round(W * std::fabs(ds) + H * std::fabs(dc)));
  }
  const float x0 = float((t.Width - W * dc + H * ds) / 2);
  const float y0 = float((t.Height - W * ds - H * dc) / 2);
  const double fx0 = x0, fy0 = y0;
  t.Corners[0] = {int(Round(fx0)), int(Round(fy0))};
  t.Corners[1] = {int(Round(fx0 + W * dc)), int(Round(fy0 + W * ds))};
  t.Corners[2] = {int(Round(fx0 - H * ds)), int(Round(fy0 + H * dc))};
  return t;
}

// The turned rows first .. first + work's height - 1 into `work` (of the turned width).
// The transfer fills bands of kPumpRows rows, each a picture of its own with the corners moved
// up by the band's top. Where a target pixel lands in the parallelogram depends only on its
// position relative to the corners, and a band clips to its own rows, so the bands put
// together hold what one transfer into the whole picture gives.
void PlgRows(const TBitmap& bmp, const PlgTurn& t, TColor background, PlgTransfer transfer, bool pumps, int first,
             TBitmap& work) {
  const int W = bmp.Width(), H = bmp.Height(), tW = work.Width(), count = work.Height();
  auto moved = [&](int top, TPoint (&p)[3]) {
    for (int i = 0; i < 3; ++i) p[i] = {t.Corners[i].X, t.Corners[i].Y - top};
  };
  if (pumps) Pump();  // after the large allocation
  if (count <= kPumpRows) {  // one band: the picture itself
    FillBackground(work, background);
    TPoint corners[3];
    moved(first, corners);
    transfer(work, corners, bmp, Rect(0, 0, W, H));
    if (pumps) Pump();
    return;
  }
  TBitmap band(0, 0, bmp.Format());
  const std::size_t rowBytes = std::size_t(tW) * std::size_t(bmp.BytesPerPixel());
  for (int top = 0; top < count; top += kPumpRows) {
    const int rows = std::min(kPumpRows, count - top);
    if (band.Width() != tW || band.Height() != rows) band.SetSize(tW, rows);
    FillBackground(band, background);
    TPoint corners[3];
    moved(first + top, corners);
    transfer(band, corners, bmp, Rect(0, 0, W, H));
    for (int y = 0; y < rows; ++y) std::memcpy(work.ScanLine(top + y), band.ScanLine(y), rowBytes);
    // Nothing is held across the pump: every band fetches its rows anew.
    if (pumps) Pump();
  }
}
}  // namespace

void RotatePlg(TBitmap& bmp, float angle, bool grow, TColor background, PlgTransfer transfer, bool pumps) {
  const int W = bmp.Width(), H = bmp.Height();
  if (W <= 0 || H <= 0) return;
  const PlgTurn t = PlgTurnOf(W, H, angle, grow);
  TBitmap work(0, 0, bmp.Format());
  work.SetSize(t.Width, t.Height);
  PlgRows(bmp, t, background, transfer, pumps, 0, work);
  bmp = std::move(work);
}

GrownSize PlgTurnedSize(int width, int height, float angle) {
  const PlgTurn t = PlgTurnOf(width, height, angle, true);
  return {t.Width, t.Height};
}

void RotatePlgRows(const TBitmap& bmp, TBitmap& rows, float angle, TColor background, int first, int count,
                   PlgTransfer transfer, bool pumps) {
  const int W = bmp.Width(), H = bmp.Height();
  if (W <= 0 || H <= 0) return;
  const PlgTurn t = PlgTurnOf(W, H, angle, true);
  rows = TBitmap(0, 0, bmp.Format());
  rows.SetSize(t.Width, count);
  PlgRows(bmp, t, background, transfer, pumps, first, rows);
}

std::vector<ColumnSpan> SourceSpansOfPlgRows(int width, int height, float angle, int first, int count) {
  if (width <= 0 || height <= 0) return std::vector<ColumnSpan>(std::size_t(std::max(height, 0)));
  const PlgTurn t = PlgTurnOf(width, height, angle, true);
  // The transfer's pixel centred on q reads (Floor(a W), Floor(b H)) for q = p0 + a e1 + b e2.
  const double px = t.Corners[0].X, py = t.Corners[0].Y;
  const double e1x = t.Corners[1].X - px, e1y = t.Corners[1].Y - py;
  const double e2x = t.Corners[2].X - px, e2y = t.Corners[2].Y - py;
  const double det = e1x * e2y - e1y * e2x;
  if (det == 0) return std::vector<ColumnSpan>(std::size_t(height));
  const auto at = [&](double x, double y) {
    const double dx = x - px, dy = y - py;
    return PointD{(dx * e2y - dy * e2x) / det * width, (e1x * dy - e1y * dx) / det * height};
  };
  const PointD p[4] = {at(0, first), at(t.Width, first), at(t.Width, first + count), at(0, first + count)};
  return SpansOfParallelogram(p, width, height, 1);
}

void RotateBitmapFixedPoint(TBitmap& src, TBitmap& dst, double angle, TColor background) {
  while (angle > 180) angle -= 360;
  while (angle < -180) angle += 360;
  const i64 S = Trunc(std::sin(-angle * kPi / 180) * 65536);
  const i64 C = Trunc(std::cos(-angle * kPi / 180) * 65536);
  src.SetPixelFormat(PixelFormat::pf32bit);
  const int W = src.Width(), H = src.Height();
  // 64-bit products: the shifted sums outgrow 32 bits from about 32768 pixels on.
  const int dstW = CheckedSize((i64(W) * std::llabs(C) + i64(H) * std::llabs(S)) >> 16);
  const int dstH = CheckedSize((i64(W) * std::llabs(S) + i64(H) * std::llabs(C)) >> 16);
  i64 i0 = dstW / 2, j0 = dstH / 2;
  if ((angle == 0 || angle == -90) && dstW % 2 == 0) --i0;
  if ((angle == 0 || angle == 90) && dstH % 2 == 0) --j0;
  // A new picture starts white, so only another background needs a fill.
  dst = TBitmap(dstW, dstH, PixelFormat::pf32bit);
  if (background != clWhite) dst.Fill(background);
  for (int k = 0; k < dstH; ++k) {
    const i64 j = j0 - k;
    // i * C - j * S and i * S + j * C, stepped by C and S from column to column (exact).
    const i64 iFirst = i0 - (dstW - 1);
    i64 p = iFirst * C - j * S, q = iFirst * S + j * C;
    u8* d = dst.ScanLine(k);
    for (int mcol = 0; mcol < dstW; ++mcol, d += 4, p += C, q += S) {
      const i64 sx = (p >> 16) + W / 2;
      const i64 sy = (q >> 16) + H / 2;
      if (sx >= 0 && sx < W && sy >= 0 && sy < H)
        std::memcpy(d, src.ScanLine(int(H - 1 - sy)) + std::size_t(sx) * 4, 4);
    }
  }
}

bool TestPlgBlt(PlgTransfer transfer) {
  TBitmap a(200, 200, PixelFormat::pf32bit);
  TCanvas canvas(a);
  canvas.BrushColor = RGB(255, 0, 0);
  canvas.FillRect(Rect(10, 50, 190, 150));
  TBitmap b(200, 200, PixelFormat::pf32bit);
  RotateBitmapFixedPoint(a, b, 45.0, clWhite);
  RotatePlg(a, -45.0f, true, clWhite, transfer);
  PumpNow();
  if (std::abs(a.Width() - b.Width()) > 5) return false;
  int differing = 0;
  for (int k = 0; k < 100; ++k) {
    const int x = Random(a.Width() - 1);
    const int y = Random(a.Height() - 1);
    // A sample that falls outside the smaller picture counts as a difference.
    if (x >= b.Width() || y >= b.Height() || y >= a.Height()) {
      ++differing;
      continue;
    }
    if (a.ScanLine(y)[std::size_t(x) * 4] != b.ScanLine(y)[std::size_t(x) * 4]) ++differing;
  }
  return differing <= 5;
}

namespace {
// Quarter turn of `src` into `dst`, already sized srcH x srcW. Walks the destination in square
// tiles so that the source rows a tile reads stay in the cache.
template <int SB, int DB>
void QuarterTurn(const TBitmap& src, TBitmap& dst, bool clockwise) {
  constexpr int kTile = 64;
  const int W = src.Width(), H = src.Height();  // the destination is H wide and W high
  const u8* sbase = src.Bits();
  const std::size_t sstride = src.Stride();
  for (int r0 = 0; r0 < W; r0 += kTile) {
    const int r1 = std::min(r0 + kTile, W);
    for (int c0 = 0; c0 < H; c0 += kTile) {
      const int c1 = std::min(c0 + kTile, H);
      for (int r = r0; r < r1; ++r) {
        u8* d = dst.ScanLine(r) + std::size_t(c0) * DB;
        if (clockwise) {
          // new (c, r) = old (r, H - 1 - c)
          const std::size_t col = std::size_t(r) * SB;
          for (int c = c0; c < c1; ++c, d += DB)
            CopyPixel<SB, DB>(d, sbase + std::size_t(H - 1 - c) * sstride + col);
        } else {
          // new (c, r) = old (W - 1 - r, c)
          const std::size_t col = std::size_t(W - 1 - r) * SB;
          for (int c = c0; c < c1; ++c, d += DB) CopyPixel<SB, DB>(d, sbase + std::size_t(c) * sstride + col);
        }
      }
    }
  }
}

void QuarterTurnInto(const TBitmap& src, TBitmap& dst, bool clockwise) {
  WithFormats(src, dst, [&](auto sb, auto db) {
    QuarterTurn<decltype(sb)::value, decltype(db)::value>(src, dst, clockwise);
  });
}
}  // namespace

void Rotate90Into(int direction, const TBitmap& src, TBitmap& dst) {
  if (&src == &dst) {
    TBitmap copy = src;
    Rotate90Into(direction, copy, dst);
    return;
  }
  dst.SetSize(src.Height(), src.Width());
  QuarterTurnInto(src, dst, direction > 0);
}

void Rotate90InPlace(TBitmap& bmp, int angle) {
  TBitmap turned(0, 0, bmp.Format());
  turned.SetSize(bmp.Height(), bmp.Width());
  QuarterTurnInto(bmp, turned, angle == 90);
  bmp = std::move(turned);
}
