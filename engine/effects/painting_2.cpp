#include "engine/effects/painting_2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;

constexpr int kPasses = 501;

// ---- The direction field ----

// Per pixel the edge strength (at most 255) and the stroke direction in radians.
struct Field {
  int W = 0, H = 0;
  std::vector<u8> magnitude;
  std::vector<float> angle;
  int Magnitude(int x, int y) const { return magnitude[std::size_t(y) * W + x]; }
  float Angle(int x, int y) const { return angle[std::size_t(y) * W + x]; }
};

// Gradients of every channel, the largest of each (signed) taken; flat pixels get a random
// direction between 0 and 0.627 radians, one draw each in row order; the border stays 0.
template <class G>
Field MakeField(const TBitmap& src, G& g) {
  Field f;
  f.W = src.Width();
  f.H = src.Height();
  const std::size_t n = std::size_t(f.W) * std::size_t(f.H);
  CheckAllocation(n * (1 + sizeof(float)));
  f.magnitude.assign(n, 0);
  f.angle.assign(n, 0.0f);
  for (int y = 1; y < f.H - 1; ++y) {
    if (y % kPumpRows == 0) {
      g.Give();
      Pump();
      g = G::Take();
    }
    const u8* up = src.ScanLine(y - 1);
    const u8* mid = src.ScanLine(y);
    const u8* down = src.ScanLine(y + 1);
    for (int x = 1; x < f.W - 1; ++x) {
      int GX = 0, GY = 0;
      for (int c = 0; c < 3; ++c) {
        const int l = 3 * (x - 1) + c, m = 3 * x + c, r = 3 * (x + 1) + c;
        const int gy = 3 * up[l] + 10 * up[m] + 3 * up[r] - 3 * down[l] - 10 * down[m] - 3 * down[r];
        const int gx = 3 * up[l] - 3 * up[r] + 10 * mid[l] - 10 * mid[r] + 3 * down[l] - 3 * down[r];
        GY = c == 0 ? gy : std::max(GY, gy);
        GX = c == 0 ? gx : std::max(GX, gx);
      }
      const std::size_t i = std::size_t(y) * f.W + x;
      const int mag = (std::abs(GX) + std::abs(GY)) / 32;
      f.magnitude[i] = u8(mag);
      if (mag < 1)
        f.angle[i] = float(double(g.Next(628)) / 1000.0);
      else
        f.angle[i] = float(std::atan2(double(GY), double(GX)) + 1.5707);
    }
  }
  return f;
}

// ---- The brush ----

// A simulated brush: the alpha of its picture is the stamp's mask, its colours are rewritten
// before each stroke (pixels that a stroke does not colour keep what they had, at first the
// picture's own colours). Kept in the form a stamp reads: per byte 255 - alpha and colour *
// alpha, and per row the columns that lay paint (alpha > 0); the colours themselves are kept too.
struct Brush {
  int w = 0, h = 0;
  std::vector<u8> alpha;    // w x h
  std::vector<u8> colour;   // w x h x 3
  std::vector<u8> inverse;  // w x h x 3
  std::vector<u16> paint;   // w x h x 3
  std::vector<int> first, last;

  void Load(const TBitmap& picture) {
    w = picture.Width();
    h = picture.Height();
    alpha.resize(std::size_t(w) * h);
    colour.resize(alpha.size() * 3);
    inverse.resize(alpha.size() * 3);
    paint.resize(alpha.size() * 3);
    first.assign(std::size_t(h), 0);
    last.assign(std::size_t(h), 0);
    const bool hasAlpha = picture.Format() == PixelFormat::pf32bit;
    for (int r = 0; r < h; ++r) {
      const u8* p = picture.ScanLine(r);
      int lo = w, hi = 0;
      for (int c = 0; c < w; ++c) {
        const std::size_t i = std::size_t(r) * w + c;
        const u8* q = p + std::size_t(c) * picture.BytesPerPixel();
        const u8 a = hasAlpha ? q[3] : 255;
        alpha[i] = a;
        for (int k = 0; k < 3; ++k) {
          colour[3 * i + k] = q[k];
          inverse[3 * i + k] = u8(255 - a);
          paint[3 * i + k] = u16(q[k] * a);
        }
        if (a > 0) {
          lo = std::min(lo, c);
          hi = c + 1;
        }
      }
      first[std::size_t(r)] = lo;
      last[std::size_t(r)] = std::max(lo, hi);
    }
  }

  // Pixel (c, r) takes the colour blue, green, red.
  void SetColour(int c, int r, int b, int g, int red) {
    const std::size_t i = std::size_t(r) * w + c;
    const u16 a = alpha[i];
    u8* k = colour.data() + 3 * i;
    k[0] = u8(b);
    k[1] = u8(g);
    k[2] = u8(red);
    u16* q = paint.data() + 3 * i;
    q[0] = u16(b * a);
    q[1] = u16(g * a);
    q[2] = u16(red * a);
  }

  // Pixel (c, r) takes the colour of pixel (fc, fr).
  void CopyColour(int c, int r, int fc, int fr) {
    const u8* k = colour.data() + 3 * (std::size_t(fr) * w + fc);
    SetColour(c, r, k[0], k[1], k[2]);
  }
};

typedef std::uint8_t V8 __attribute__((vector_size(16)));
typedef std::uint16_t V16 __attribute__((vector_size(32)));

// x div 255 for 0 <= x <= 65025, without a division.
inline u32 Div255(u32 x) { return (x + 1 + (x >> 8)) >> 8; }
inline void Div255(V16& x) { x = (x + 1 + (x >> 8)) >> 8; }

struct Box {
  int left, top, right, bottom;  // inclusive for the sums; the copies leave out right and bottom
};

// The two inner loops of the passes, compiled once for every processor and once for those with
// 32-byte vectors.
struct Kernels {
  // The brush with its top-left corner at (x, y), clipped to the target: per byte m := (t (255
  // - A) + c A) div 255, then t := (keep t + opacity m) div 255; alpha 0 keeps the byte.
  void (*stamp)(TBitmap& target, const Brush& b, int x, int y, int opacity);
  // 32 times the sum of |picture - source| over the box's bytes, its right column and bottom
  // row included.
  i64 (*boxError)(const TBitmap& picture, const TBitmap& src, const Box& box);
};

__attribute__((always_inline)) inline void StampBody(TBitmap& target, const Brush& b, int x, int y,
                                                     int opacity) {
  const int W = target.Width(), H = target.Height();
  const u16 keep = u16(255 - opacity), op = u16(opacity);
  const int r0 = std::max(0, -y), r1 = std::min(b.h, H - y);
  for (int r = r0; r < r1; ++r) {
    const int c0 = std::max(b.first[std::size_t(r)], -x), c1 = std::min(b.last[std::size_t(r)], W - x);
    if (c0 >= c1) continue;
    const std::size_t o = (std::size_t(r) * b.w + c0) * 3;
    u8* t = target.ScanLine(y + r) + std::size_t(x + c0) * 3;
    const u8* inverse = b.inverse.data() + o;
    const u16* paint = b.paint.data() + o;
    const int n = (c1 - c0) * 3;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
      V8 tv, iv;
      V16 pv;
      std::memcpy(&tv, t + i, 16);
      std::memcpy(&iv, inverse + i, 16);
      std::memcpy(&pv, paint + i, 32);
      const V16 T = __builtin_convertvector(tv, V16);
      V16 m = T * __builtin_convertvector(iv, V16) + pv;
      Div255(m);
      V16 mixed = T * keep + m * op;
      Div255(mixed);
      const V8 out = __builtin_convertvector(mixed, V8);
      std::memcpy(t + i, &out, 16);
    }
    for (; i < n; ++i) {
      const u32 T = t[i];
      const u32 m = Div255(T * inverse[i] + paint[i]);
      t[i] = u8(Div255(T * keep + m * op));
    }
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ATV_HAVE_WIDE_STROKES 1
#endif

// Sum of |a - b| over n bytes.
__attribute__((always_inline)) inline u32 AbsDiffBody(const u8* a, const u8* b, int n) {
  u32 sum = 0;
  int i = 0;
#ifdef ATV_HAVE_WIDE_STROKES
  __m128i acc = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16)
    acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
  sum = u32(_mm_cvtsi128_si64(acc) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
#else
  while (i + 16 <= n) {
    // Up to 256 blocks of 16 bytes fit the 16-bit lanes.
    V16 acc = {};
    const int end = std::min(n, i + 256 * 16);
    for (; i + 16 <= end; i += 16) {
      V8 av, bv;
      std::memcpy(&av, a + i, 16);
      std::memcpy(&bv, b + i, 16);
      const V8 d = (av > bv) ? av - bv : bv - av;
      acc += __builtin_convertvector(d, V16);
    }
    for (int k = 0; k < 16; ++k) sum += acc[k];
  }
#endif
  for (; i < n; ++i) sum += u32(std::abs(a[i] - b[i]));
  return sum;
}

__attribute__((always_inline)) inline i64 BoxErrorBody(const TBitmap& picture, const TBitmap& src, const Box& b) {
  i64 sum = 0;
  const int n = (b.right - b.left + 1) * 3;
  for (int y = b.top; y <= b.bottom; ++y)
    sum += AbsDiffBody(picture.ScanLine(y) + std::size_t(b.left) * 3, src.ScanLine(y) + std::size_t(b.left) * 3, n);
  return 32 * sum;
}

void StampPlain(TBitmap& target, const Brush& b, int x, int y, int opacity) { StampBody(target, b, x, y, opacity); }
i64 BoxErrorPlain(const TBitmap& picture, const TBitmap& src, const Box& box) {
  return BoxErrorBody(picture, src, box);
}

#ifdef ATV_HAVE_WIDE_STROKES
__attribute__((target("avx2"))) void StampAvx2(TBitmap& target, const Brush& b, int x, int y, int opacity) {
  StampBody(target, b, x, y, opacity);
}
__attribute__((target("avx2"))) i64 BoxErrorAvx2(const TBitmap& picture, const TBitmap& src, const Box& box) {
  return BoxErrorBody(picture, src, box);
}
#endif

bool g_plainKernels = false;

Kernels PickKernels() {
#ifdef ATV_HAVE_WIDE_STROKES
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !g_plainKernels) return {StampAvx2, BoxErrorAvx2};
#endif
  return {StampPlain, BoxErrorPlain};
}

// The box without its right column and bottom row, from one picture to the other (same size).
void CopyBox(const TBitmap& from, TBitmap& to, const Box& b) {
  const std::size_t n = std::size_t(b.right - b.left) * 3;
  if (b.right <= b.left) return;
  for (int y = b.top; y < b.bottom; ++y)
    std::memcpy(to.ScanLine(y) + std::size_t(b.left) * 3, from.ScanLine(y) + std::size_t(b.left) * 3, n);
}

// The offset of step s along a stroke at `angle` (single precision, widened).
inline int StepX(int s, float angle) { return int(Floor(double(s) * std::cos(double(angle)))); }
inline int StepY(int s, float angle) { return int(Floor(double(s) * std::sin(double(angle)))); }

// ---- The painting ----

struct Settings {
  int P1, P2, P3, P4;
  int margin, lengthDivisor, strokeThreshold, density;
  float acceptance;
};

// Stage 2: the underpainting at half size with the large brush. Returns false when stopped
// (the canvas is still white then).
template <class G>
bool Underpaint(const TBitmap& src, TBitmap& canvas, Brush& brush, const Field& field, const Settings& s, G& g) {
  EngineHost& h = Host();
  const int W = canvas.Width(), H = canvas.Height();
  const int hw = W / 2, hh = H / 2;
  CheckAllocation(std::size_t(hw) * std::size_t(hh) * 3);
  TBitmap half(hw, hh);
  brush.Load(h.Repository().PaintBrushSim);
  const int bw = brush.w, bh = brush.h;
  const Kernels kernels = PickKernels();
  auto pump = [&] {
    g.Give();
    Pump();
    g = G::Take();
  };
  std::vector<int> noise(std::size_t(bw) * bh);  // the block's colour noise per brush pixel
  std::vector<std::pair<int, int>> path;         // the block's stroke, offsets from its corner
  for (int by = 0; by <= hh / 40; ++by) {
    if (by % 4 == 0 && !PreviewMode()) {
      if (by % 8 == 0 && h.Busy && !h.RetouchMode) {
        TCanvas(h.ResultPicture()).StretchDraw(Rect(0, 0, W, H), half);
        h.RefreshResult();
      }
      pump();
    }
    for (int bx = 0; bx <= hw / 40; ++bx) {
      const int ox = 40 * bx, oy = 40 * by;
      if (h.AbortRender) {
        g.Give();
        ShowProgress(101, 100, 1, 1);
        return false;
      }
      // One source pixel gives the whole brush its colour, with a little noise per pixel.
      const bool coloured = bw / 2 + ox <= hw - 1 && bh / 2 + oy <= hh - 1;
      if (coloured)
        for (std::size_t i = 0; i < noise.size(); ++i) {
          const int c = int(i % std::size_t(bw)), r = int(i / std::size_t(bw));
          noise[i] = g.Next(c + r) % 3 == 0 ? -g.Next(10) : 15;
        }
      const int cx = bw / 2 + ox / 2, cy = bh / 2 + oy / 2;
      float angle;
      if (cx > 1 && cx < hw - 1 && cy > 1 && cy < hh - 1)
        angle = field.Angle(cx, cy);
      else
        angle = float(g.Real() * 6.28);
      double drift = g.Real() * 0.005 - 0.0025;
      const int opacity = g.Next(s.P4 / 10) + 15;
      const int n = g.Next((hw + hh) / 128);
      const int p = g.Next(20);
      path.clear();
      for (int step = 0; step <= n + p + 10; ++step) {
        path.push_back({StepX(step, angle), StepY(step, angle)});
        if (g.Next(100) >= 75) drift += g.Real() * 0.003 - 0.0015;
        angle = float(double(angle) + drift);
      }
      // A block's strokes land right of and below its corner, so inside the picture every
      // pixel is painted by the blocks above and left of it as well as its own; the first
      // block row and column have no such neighbours and would leave the paper bare along the
      // top and left. Their strokes are laid once more, first, one block further out, coloured
      // at that block's own centre (on the picture's side): the blocks the picture would have
      // there.
      auto lay = [&](int dx, int dy) {
        if (coloured) {
          const int ux = std::max(0, bw / 2 + ox + dx), uy = std::max(0, bh / 2 + oy + dy);
          const u8* sp = src.ScanLine(2 * uy) + std::size_t(2 * ux) * 3;
          for (std::size_t i = 0; i < noise.size(); ++i) {
            const int v = noise[i];
            brush.SetColour(int(i % std::size_t(bw)), int(i / std::size_t(bw)), std::clamp(sp[0] + v, 0, 255),
                            std::clamp(sp[1] + v, 0, 255), std::clamp(sp[2] + v, 0, 255));
          }
        }
        for (const auto& [x, y] : path) kernels.stamp(half, brush, ox + dx + x, oy + dy + y, opacity);
      };
      if (bx == 0 && by == 0) lay(-40, -40);
      if (by == 0) lay(0, -40);
      if (bx == 0) lay(-40, 0);
      lay(0, 0);
      pump();
    }
  }
  // Back to full size, nearest pixel both ways.
  TCanvas(canvas).StretchDraw(Rect(0, 0, W, H), half);
  if (!PreviewMode()) {
    if (h.Busy && !h.RetouchMode) {
      TCanvas(h.ResultPicture()).Draw(0, 0, canvas);
      h.RefreshResult();
    }
    pump();
  }
  return true;
}

// Stage 3: the passes. Returns false when stopped.
template <class G>
bool PaintPasses(const TBitmap& src, TBitmap& canvas, Brush& brush, const Field& field, const Settings& s, G& g) {
  EngineHost& h = Host();
  TRepository& store = h.Repository();
  const int W = canvas.Width(), H = canvas.Height();
  CheckAllocation(std::size_t(W) * std::size_t(H) * 3);
  TBitmap reference = canvas;
  const Kernels kernels = PickKernels();
  auto pump = [&] {
    g.Give();
    Pump();
    g = G::Take();
  };
  bool trial = false;
  int scale = 1;
  const int colourLimit = s.P2 / 5 + 80;
  for (int k = 0; k < kPasses; ++k) {
    const i64 strokes = i64(scale) * ((i64(s.density) * W * H) / 40000);
    for (i64 l = 0; l <= strokes; ++l) {
      if (l % 25 == 0) pump();
      if (l == 0) {
        if (k == 15) trial = true;
        if (k == 50) brush.Load(store.PaintBrushSim2);
        if (k == 400) {
          scale = 8;
          brush.Load(store.PaintBrushSim3);
        }
      }
      const int bw = brush.w, bh = brush.h;
      const int rx = g.Next(W - 1), ry = g.Next(H - 1);
      const int x0 = rx - bw / 2, y0 = ry - bh / 2;
      bool drew = false;
      if (g.Next(290) >= s.strokeThreshold && !(k > 50 && field.Magnitude(rx, ry) < g.Next(k / 4))) {
        drew = true;
        float angle = field.Angle(rx, ry);
        const int bump = g.Next(100) < 70 ? -50 : 100;
        // The brush takes the colours under it, or now and then the colour at its centre.
        const u8* centre = src.ScanLine(ry) + std::size_t(rx) * 3;
        for (int r = 0; r < bh; ++r) {
          const int sy = y0 + r;
          if (sy < 0 || sy >= H) continue;
          const u8* row = src.ScanLine(sy);
          for (int c = 0; c < bw; ++c) {
            const int sx = x0 + c;
            if (sx < 0 || sx >= W) continue;
            const int v = g.Next(c + r) % 3 == 0 ? -g.Next(20) : 25;
            const u8* from = g.Next(150) + bump < colourLimit ? centre : row + std::size_t(sx) * 3;
            brush.SetColour(c, r, std::clamp(from[0] + v, 0, 255), std::clamp(from[1] + v, 0, 255),
                            std::clamp(from[2] + v, 0, 255));
          }
        }
        // The brush pixels that start beyond a side got no colour and would keep the last
        // stroke's, taken anywhere in the picture, while the stroke carries them inside: they
        // take the colour of the nearest brush pixel over the picture, as if the picture ran on
        // past its side. The centre always lies over the picture.
        const int rIn0 = std::max(0, -y0), rIn1 = std::min(bh, H - y0) - 1;
        const int cIn0 = std::max(0, -x0), cIn1 = std::min(bw, W - x0) - 1;
        if (rIn0 > 0 || rIn1 < bh - 1 || cIn0 > 0 || cIn1 < bw - 1)
          for (int r = 0; r < bh; ++r) {
            const int fr = std::clamp(r, rIn0, rIn1);
            const bool rowIn = fr == r;
            for (int c = 0; c < bw; ++c) {
              const int fc = std::clamp(c, cIn0, cIn1);
              if (!rowIn || fc != c) brush.CopyColour(c, r, fc, fr);
            }
          }
        double drift = g.Real() * 0.009 - 0.0045;
        const int length = std::min(g.Next((500 - k) / s.lengthDivisor), 150) +
                           field.Magnitude(rx, ry) * 2 / s.lengthDivisor;
        const int n = std::max(length, 10);
        Box box{};
        i64 before = 0;
        if (trial) {
          const int ex = x0 + StepX(n, angle), ey = y0 + StepY(n, angle);
          box.left = std::clamp(std::min(x0, ex) - bw - s.margin, 0, W - 1);
          box.right = std::clamp(std::max(x0, ex) + bw + s.margin, 0, W - 1);
          box.top = std::clamp(std::min(y0, ey) - bh - s.margin, 0, H - 1);
          box.bottom = std::clamp(std::max(y0, ey) + bh + s.margin, 0, H - 1);
          CopyBox(canvas, reference, box);
          before = kernels.boxError(canvas, src, box);
        }
        const int opacity = g.Next(s.P4 / 4 + k / 30) + s.P4 / 25;
        TBitmap& target = trial ? reference : canvas;
        for (int step = 0; step <= n; ++step) {
          const int x = x0 + StepX(step, angle), y = y0 + StepY(step, angle);
          if (trial) {
            if (g.Next(100) > 80) drift += g.Real() * 0.003 - 0.0015;
          } else if (g.Next(100) > 85) {
            drift += g.Real() * 0.002 - 0.001;
          }
          angle = float(double(angle) + drift);
          kernels.stamp(target, brush, x, y, opacity);
        }
        if (trial) {
          // Kept only when it brings the box closer to the source by the acceptance factor.
          const i64 after = kernels.boxError(reference, src, box);
          if (double(before) > double(after) * double(s.acceptance)) CopyBox(reference, canvas, box);
        }
      }
      if (drew && h.AbortRender) {
        g.Give();
        ShowProgress(101, 100, 1, 1);
        return false;
      }
      if (l == 0 && (k < 5 || k % 5 == 0)) {
        g.Give();
        if (PreviewMode()) {
          if (k % 10 == 0) ShowPreviewProgress(canvas, -1);
        } else if ((k < 5 || k % 10 == 0) && h.Busy && !h.RetouchMode) {
          TCanvas(h.ResultPicture()).Draw(0, 0, canvas);
          h.RefreshResult();
          ShowProgress(k, 500, 1, 1);
        }
        Pump();
        g = G::Take();
      }
    }
  }
  return true;
}

template <class G>
void Paint(const TBitmap& src, TBitmap& dst, const Settings& s) {
  G g = G::Take();
  Field field = MakeField(src, g);
  Brush brush;
  bool done = Underpaint(src, dst, brush, field, s, g) && PaintPasses(src, dst, brush, field, s, g);
  g.Give();
  if (!done) return;
  field = Field();
  Pump();  // the sharpening has no checkpoint of its own
  // The trial strokes' box copies never reach the last row and column, which keep the early
  // strokes and show as a light line: they take the strokes of the line inside them.
  RepeatInnerEdge(dst);
  Sharpen3x3(dst);
  AdjustSaturation(dst, (s.P3 - 128) * 100 / 128);
  if (!PreviewMode()) ShowProgress(101, 100, 1, 1);
}

}  // namespace

void UsePlainPainting2Kernels(bool on) { g_plainKernels = on; }

void RenderPainting2(const TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4) {
  EngineHost& h = Host();
  RandSeed = 1969;
  Settings s{};
  s.P1 = P1;
  s.P2 = P2;
  s.P3 = P3;
  s.P4 = P4;
  s.margin = P0 / 4;
  s.lengthDivisor = std::max(28 - P0 / 10, 1);  // 3..28 for the slider's range
  s.strokeThreshold = 255 - P1;
  s.density = P1 / 25 + 1;
  s.acceptance = float(1.0 + double(P2) / 4000.0);
  if (PreviewMode()) {
    TCanvas preview(h.PreviewImage());
    preview.BrushColor = clWhite;
    preview.FillRect(Rect(0, 0, 220, 220));
    h.RefreshPreview();
    Pump();
  } else {
    ShowProgress(0, 100, 1, 1);
  }
  CheckAllocation(std::size_t(src.Width()) * std::size_t(src.Height()) * 3);
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(src.Width(), src.Height());
  dst.Fill(clWhite);
  if (RandomLogger)
    Paint<GlobalRandom>(src, dst, s);
  else
    Paint<LocalRandom>(src, dst, s);
}
