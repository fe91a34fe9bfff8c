#include "engine/effects/emergence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/distances.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;
using i64 = std::int64_t;

// Pixel (x, y) of a 24-bit picture.
inline const u8* At(const TBitmap& b, int x, int y) { return b.ScanLine(y) + std::size_t(x) * 3; }
inline u8* At(TBitmap& b, int x, int y) { return b.ScanLine(y) + std::size_t(x) * 3; }

inline int Distance(const u8* a, const u8* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// One side of a triangle as the fill walks it down: position and colour, and their steps per row.
struct Side {
  float x, r, g, b, dx, dr, dg, db;
  Side(const TTriangleCorner& from, const TTriangleCorner& to, float rows)
      : x(float(from.X)), r(from.R), g(from.G), b(from.B), dx(float(to.X - from.X) / rows),
        dr((to.R - from.R) / rows), dg((to.G - from.G) / rows), db((to.B - from.B) / rows) {}
  void Advance() {
    x += dx;
    r += dr;
    g += dg;
    b += db;
  }
};

inline float NonZero(float v) { return v == 0 ? 0.001f : v; }

// The colours along one row of a shaded triangle: the first pixel's and their steps per pixel.
struct Shading {
  float r, g, b, ir, ig, ib;
};

// Calls pixel(k, blue, green, red) for the first `count` pixels of a row: each colour is taken
// toward zero and held to 0..255, then the colours advance by their steps. Single precision
// throughout, the three channels side by side in one vector where the processor has them: the
// same additions, so the same colours.
template <class Pixel>
inline void ShadePixels(const Shading& s, int count, Pixel&& pixel) {
#if defined(__SSE2__)
  __m128 c = _mm_set_ps(0.f, s.r, s.g, s.b);
  const __m128 step = _mm_set_ps(0.f, s.ir, s.ig, s.ib);
  for (int k = 0; k < count; ++k) {
    const __m128i whole = _mm_cvttps_epi32(c);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), _mm_setzero_si128());
    const std::uint32_t bgr = std::uint32_t(_mm_cvtsi128_si32(bytes));
    pixel(k, u8(bgr), u8(bgr >> 8), u8(bgr >> 16));
    c = _mm_add_ps(c, step);
  }
#else
  auto byte = [](float v) {
    const i64 t = i64(v);
    return u8(t < 0 ? 0 : (t > 255 ? 255 : t));
  };
  float r = s.r, g = s.g, b = s.b;
  for (int k = 0; k < count; ++k) {
    pixel(k, byte(b), byte(g), byte(r));
    r += s.ir;
    g += s.ig;
    b += s.ib;
  }
#endif
}

// The triangle's rows on a width x height picture: span(y, x0, x1, shading) for each row with
// pixels, x0..x1 inclusive and inside the picture, the shading starting at column x0.
template <class Span>
void ShadeTriangleOn(int width, int height, TTriangleCorner c[3], Span&& span) {
  // The lowest corner (largest Y) to position 2, the first of equals kept; then the top one
  // to position 0.
  int lowest = 0;
  if (c[1].Y > c[lowest].Y) lowest = 1;
  if (c[2].Y > c[lowest].Y) lowest = 2;
  std::swap(c[lowest], c[2]);
  if (!(c[1].Y > c[0].Y)) std::swap(c[0], c[1]);

  const float h02 = NonZero(float(c[2].Y - c[0].Y)), h01 = NonZero(float(c[1].Y - c[0].Y));
  const bool middleRight =
      double(c[1].X) > double(c[0].X) + double(c[2].X - c[0].X) * double(h01) / double(h02);

  auto row = [&](int y, const Side& l, const Side& r) {
    const float xl = l.x, xr = r.x;
    const float w = NonZero(xr - xl + 1);
    Shading s{l.r, l.g, l.b, (r.r - l.r) / w, (r.g - l.g) / w, (r.b - l.b) / w};
    i64 start;
    if (xl < 0) {
      // The row is clipped at column 0: the colours there are those one step per pixel on.
      start = 0;
      const float skipped = std::fabs(xl);
      s.r = l.r + s.ir * skipped;
      s.g = l.g + s.ig * skipped;
      s.b = l.b + s.ib * skipped;
    } else {
      start = i64(std::nearbyint(xl));
    }
    i64 end = xr - 1 > float(width - 1) ? width - 1 : i64(std::nearbyint(xr)) - 1;
    end = std::min<i64>(end, width - 1);
    if (start <= end) span(y, int(start), int(end), s);
  };
  auto half = [&](int y0, int y1, Side& l, Side& r) {
    for (int y = y0; y < y1; ++y) {
      if (y > height - 1) return;
      if (y >= 0) row(y, l, r);
      l.Advance();
      r.Advance();
    }
  };

  Side longSide(c[0], c[2], h02);
  Side upper(c[0], c[1], h01);
  if (middleRight)
    half(c[0].Y, c[1].Y, longSide, upper);
  else
    half(c[0].Y, c[1].Y, upper, longSide);
  Side lower(c[1], c[2], NonZero(float(c[2].Y - c[1].Y)));
  if (middleRight)
    half(c[1].Y, c[2].Y, longSide, lower);
  else
    half(c[1].Y, c[2].Y, lower, longSide);
}

// Shades x0..x1 of row y of dst (within it) and marks the pixels painted.
void ShadeSpan(TBitmap& dst, int y, int x0, int x1, const Shading& s, std::vector<u8>* painted) {
  u8* d = dst.ScanLine(y) + std::size_t(x0) * 3;
  ShadePixels(s, x1 - x0 + 1, [d](int k, u8 b, u8 g, u8 r) {
    d[3 * k] = b;
    d[3 * k + 1] = g;
    d[3 * k + 2] = r;
  });
  if (painted) {
    u8* m = painted->data() + std::size_t(y) * std::size_t(dst.Width());
    std::fill(m + x0, m + x1 + 1, u8(1));
  }
}

// A run of one row, columns x0 to x1 inclusive.
struct Run {
  int y, x0, x1;
};

// A flat colour ready to fill runs and to be compared with them.
RunColour Paint(TColor colour) {
  const int bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  return RunColour(bgr);
}

// Fills a run with the paint, clipped to dst, and marks it painted.
void PaintRun(TBitmap& dst, const Run& r, const RunColour& paint, std::vector<u8>* painted) {
  if (r.y >= dst.Height() || r.x0 >= dst.Width()) return;
  const int x1 = std::min(r.x1, dst.Width() - 1);
  u8* d = At(dst, r.x0, r.y);
  int x = r.x0;
  for (; x + 16 <= x1 + 1; x += 16, d += 48) std::memcpy(d, paint.bytes, 48);
  std::memcpy(d, paint.bytes, std::size_t(x1 + 1 - x) * 3);
  if (painted) {
    u8* m = painted->data() + std::size_t(r.y) * std::size_t(dst.Width());
    std::fill(m + r.x0, m + x1 + 1, u8(1));
  }
}

inline bool InBox(const TRect& box, int x, int y) {
  return x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
}

// Emergence's differences from one another.
struct Variant {
  int effect;
  int startSteps;  // S = 128 * P1 + startSteps
  bool shaded;
};
constexpr Variant kPolygons{22, 4000, false};
constexpr Variant kTriangles{25, 5000, true};

enum class Ending { Finished, Converged, Stopped };

// Set-up steps 7 and 8 and the steps themselves. Marks every pixel a shape paints.
Ending LayShapes(TBitmap& src, TBitmap& dst, const Variant& v, const std::vector<u8>& edges,
                 std::vector<u8>& painted) {
  EngineHost& h = Host();
  const int W = src.Width(), H = src.Height();
  const int S = 128 * h.Param(1) + v.startSteps;
  const int f = PreviewMode() ? 0 : (W / 102 + H / 77) / 20 + 2;
  const int many = h.ParamIsMax(1) ? 3 : 1;
  int k = 0;
  int rejections = 0;
  // Set when 800 shapes in a row were refused: the drawing is done.
  bool converged = false;
  ShowProgress(0, S, 1, 1);

  for (int step = S; step >= 0; --step) {
    if (step < 7000) k = (7000 - step) / (1315 - 5 * h.Param(1));
    if (step % 300 == 0) Pump();
    if (step % 100 == 0) {
      if (step % 500 == 0) ShowProgress(S - step, S, 1, 1);
      Pump();
      if (Aborted()) return Ending::Stopped;
      if (converged) return Ending::Converged;
    }
    const int attempts = many * k * f + 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
      // Shapes of size 1000 until the last 128 * P1 + 2000 steps.
      const int a = step > 128 * h.Param(1) + 2000
                        ? 1000
                        : std::min(step / 128 + 2 * h.Param(3) + 20, 2 * h.Param(4) + 20);
      const int half = a / 2;

      // Search for a spot far from the source or on an edge; the draws are spent either way.
      const int threshold = h.Param(0) - step / 256;
      int x = 0, y = 0, tries = 0;
      bool hit = false;
      while (tries < 76) {
        ++tries;
        x = Random(W);
        y = Random(H);
        const int e = Distance(At(src, x, y), At(dst, x, y)) + edges[std::size_t(y) * W + x];
        if (e > threshold) {
          hit = true;
          break;
        }
      }
      const bool found = hit && tries <= 74;

      if (found) {
        auto clampX = [&](int value) { return std::clamp(value, 0, W - 1); };
        auto clampY = [&](int value) { return std::clamp(value, 0, H - 1); };
        const TRect box = TrialBox(x, y, a, W, H);
        bool trial = a <= 500, kept = false;
        if (!v.shaded) {
          TPoint q[4];
          q[0] = {x, y};
          for (int i = 1; i <= 3; ++i) q[i].X = clampX(x + Random(a) - half);
          q[1].Y = clampY(y + Random(a - 7) - half);
          for (int i = 2; i <= 3; ++i) q[i].Y = clampY(y + Random(a) - half);
          int sum[3] = {0, 0, 0};
          for (const TPoint& p : q)
            for (int ch = 0; ch < 3; ++ch) sum[ch] += At(src, p.X, p.Y)[ch];
          const TColor colour = RGB(sum[2] / 4, sum[1] / 4, sum[0] / 4);
          if (trial) {
            kept = TryQuadrilateral(src, dst, q, colour, a, box, &painted);
          } else {
            // The polygon fill with its one-pixel outline, in one colour.
            const RunColour paint = Paint(colour);
            static std::vector<TRowRun> runs;
            PolygonRuns(q, W, H, 1, runs);
            for (const TRowRun& r : runs) PaintRun(dst, {r.Y, r.X0, r.X1}, paint, &painted);
          }
        } else {
          const int inset = a / 16;
          TTriangleCorner t[3];
          t[0].X = x;
          t[0].Y = y;
          for (int i = 1; i <= 2; ++i) t[i].X = clampX(x + inset + Random(a - inset) - half);
          for (int i = 1; i <= 2; ++i) t[i].Y = clampY(y + inset + Random(a - inset) - half);
          for (TTriangleCorner& c : t) {
            const u8* p = At(src, c.X, c.Y);
            c.B = p[0];
            c.G = p[1];
            c.R = p[2];
          }
          if (trial) {
            kept = TryTriangle(src, dst, t, a, box, (h.Param(0) / 8) * a, &painted);
          } else {
            ShadeTriangleOn(W, H, t, [&](int ry, int x0, int x1, const Shading& shading) {
              ShadeSpan(dst, ry, x0, x1, shading, &painted);
            });
          }
        }
        if (trial) {
          rejections = kept ? 0 : rejections + 1;
          if (rejections >= 800) converged = true;
        }
      }

      if (attempt % 50 == 0) {
        if (found && step % 250 == 0) {
          ShowProgress(S - step, S, 1, 1);
          if (!PreviewMode() && !h.RetouchMode) {
            TBitmap& pane = h.ResultPicture();
            if (!v.shaded || (pane.Width() == W && pane.Height() == H)) {
              TCanvas(pane).Draw(0, 0, dst);
              h.RefreshResult();
            }
          }
          if (PreviewMode() && !h.RetouchMode && step % 1000 == 0) ShowPreviewProgress(dst, -1);
        }
        Pump();
        if (Aborted()) return Ending::Stopped;
        if (converged) return Ending::Converged;
      }
    }
  }
  return Ending::Finished;
}

void RenderEmergence(TBitmap& src, TBitmap& dst, const Variant& v) {
  EngineHost& h = Host();
  // Set-up.
  if (h.Param(4) < h.Param(3)) h.SetParam(4, h.Param(3), ParamChange::Correction);
  src.SetPixelFormat(PixelFormat::pf24bit);
  const int W = src.Width(), H = src.Height();
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(W, H);
  dst.Fill(clBlack);
  h.SetEffectIndex(v.effect);
  RandSeed = 1969;

  // Edge strength of the source as given: the channels' distance to their neighbours' mean.
  const std::size_t pixels = std::size_t(W) * std::size_t(H);
  // The edge map and the marks of painted pixels, one byte per pixel each.
  CheckAllocation(2 * pixels);
  std::vector<u8> edges(pixels, 0);
  for (int y = 1; y + 1 < H; ++y) {
    PumpAtRow(y);
    const u8* up = src.ScanLine(y - 1);
    const u8* cur = src.ScanLine(y);
    const u8* dn = src.ScanLine(y + 1);
    for (int x = 1; x + 1 < W; ++x) {
      int sum = 0;
      for (int k = 0; k < 3; ++k) {
        const int i = x * 3 + k;
        const int around =
            up[i - 3] + up[i] + up[i + 3] + cur[i - 3] + cur[i + 3] + dn[i - 3] + dn[i] + dn[i + 3];
        sum += std::abs(cur[i] - around / 8);
      }
      edges[std::size_t(y) * W + x] = u8(sum / 3);
    }
  }
  LocalContrast(src, 2 * h.Param(2));
  AdjustBrightness(src, h.Param(2) / 8);
  std::vector<u8> painted(pixels, 0);
  const Ending ending = LayShapes(src, dst, v, edges, painted);
  if (ending != Ending::Finished) ShowProgress(110, 100, 1, 1);
  if (ending == Ending::Stopped) return;
  // A finished drawing leaves no black canvas showing: the pixels no shape reached (a shaded
  // triangle never fills its lowest row nor its right edge's column, and corners stay inside the
  // picture, so Emergence 2 never reaches the last row and column) take the source's colour.
  for (int y = 0; y < H; ++y) {
    PumpAtRow(y);
    const u8* m = painted.data() + std::size_t(y) * std::size_t(W);
    const u8* s = src.ScanLine(y);
    u8* d = dst.ScanLine(y);
    for (int x = 0; x < W; ++x)
      if (!m[x]) std::copy(s + x * 3, s + x * 3 + 3, d + x * 3);
  }
}

}  // namespace

TRect TrialBox(int x, int y, int a, int width, int height) {
  const int half = a / 2;
  return Rect(std::max(x - half, 0), std::max(y - half, 0), std::min(x + half, width), std::min(y + half, height));
}

void ShadeTriangle(TBitmap& picture, const TTriangleCorner (&triangle)[3]) {
  picture.SetPixelFormat(PixelFormat::pf24bit);
  TTriangleCorner c[3] = {triangle[0], triangle[1], triangle[2]};
  ShadeTriangleOn(picture.Width(), picture.Height(), c,
                  [&](int y, int x0, int x1, const Shading& s) { ShadeSpan(picture, y, x0, x1, s, nullptr); });
}

bool TryQuadrilateral(const TBitmap& src, TBitmap& dst, const TPoint (&corners)[4], TColor colour, int a,
                      const TRect& box, std::vector<u8>* painted) {
  const RunColour paint = Paint(colour);
  TPoint shifted[4];
  for (int i = 0; i < 4; ++i) shifted[i] = {corners[i].X - box.Left, corners[i].Y - box.Top};
  // Each pixel once, row by row, on the patch.
  static std::vector<TRowRun> runs;
  PolygonRuns(shifted, a, a, 1, runs);
  // after - before over the box: only the painted pixels differ between the two.
  const int right = box.Right - box.Left, bottom = box.Bottom - box.Top;
  i64 change = 0;
  for (const TRowRun& r : runs) {
    if (r.Y >= bottom) break;
    if (r.X0 >= right) continue;
    const int x = r.X0 + box.Left, y = r.Y + box.Top;
    change += RowDistanceChange(At(src, x, y), At(dst, x, y), std::min(r.X1, right - 1) - r.X0 + 1, paint);
  }
  if (change >= 0) return false;
  for (const TRowRun& r : runs) PaintRun(dst, {r.Y + box.Top, r.X0 + box.Left, r.X1 + box.Left}, paint, painted);
  return true;
}

bool TryTriangle(const TBitmap& src, TBitmap& dst, const TTriangleCorner (&corners)[3], int a, const TRect& box,
                 int margin, std::vector<u8>* painted) {
  auto moved = [&] {
    std::array<TTriangleCorner, 3> c = {corners[0], corners[1], corners[2]};
    for (TTriangleCorner& corner : c) {
      corner.X -= box.Left;
      corner.Y -= box.Top;
    }
    return c;
  };
  i64 change = 0;
  ShadeTriangleOn(a, a, moved().data(), [&](int py, int px0, int px1, const Shading& shading) {
    const int y = py + box.Top, x0 = px0 + box.Left, x1 = std::min(px1 + box.Left, box.Right - 1);
    if (y >= box.Bottom || x0 > x1) return;
    const u8* s = At(src, x0, y);
    const u8* d = At(dst, x0, y);
    ShadePixels(shading, x1 - x0 + 1, [&](int k, u8 b, u8 g, u8 r) {
      const u8* sk = s + 3 * k;
      change += std::abs(sk[0] - b) + std::abs(sk[1] - g) + std::abs(sk[2] - r) - Distance(sk, d + 3 * k);
    });
  });
  if (change >= -i64(margin)) return false;
  // Kept: the same triangle again, onto dst this time (what the patch held beyond dst is left
  // out).
  ShadeTriangleOn(a, a, moved().data(), [&](int py, int px0, int px1, const Shading& shading) {
    const int y = py + box.Top, x0 = px0 + box.Left, x1 = std::min(px1 + box.Left, dst.Width() - 1);
    if (y < dst.Height() && x0 <= x1) ShadeSpan(dst, y, x0, x1, shading, painted);
  });
  return true;
}

void RenderRandomPolygons(TBitmap& src, TBitmap& dst) { RenderEmergence(src, dst, kPolygons); }

void RenderShadedTriangles(TBitmap& src, TBitmap& dst) { RenderEmergence(src, dst, kTriangles); }
