#include "engine/effects/pencil_sketch_5.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/operations/colour.h"
#include "engine/contract.h"
#include "engine/operations/filters.h"
#include "engine/operations/histogram.h"
#include "engine/operations/outer_lines.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "engine/store/strip_tile.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;

constexpr int kTiles = 10;
constexpr int kTileW = 256, kTileH = 205;

// Takes `amount` from each channel of a pixel, stopping at 0.
inline void Lay(u8* p, int amount) {
  for (int c = 0; c < 3; ++c) p[c] = u8(std::max(p[c] - amount, 0));
}

// The destination as the strokes see it: rows fetched again after every pump.
struct Sheet {
  u8* bits = nullptr;
  std::size_t stride = 0;
  int w = 0, h = 0;
  // The strokes laid: the hatches, whose centres are every pixel, or the edge lines, centred
  // on the inner pixels only.
  bool edges = false;
  // The drawing as the strokes left it when they piled every point beyond a side on the outer
  // line: kept only so that the tone equalisation at the end measures the histogram it always
  // measured, and the drawing away from the border keeps its tones. Null when not needed.
  TBitmap* piled = nullptr;
  u8* piledBits = nullptr;
  // The two outer lines as they stood when an edge line's point was laid on itself alone (one
  // beyond a side on its mirror image): kept only for the contrast boost's pass over the
  // inside, which reads them, so that the drawing further in keeps its pixels. Null when not
  // needed.
  OuterLines* asBefore = nullptr;

  void Fetch(TBitmap& b) {
    bits = b.Bits();
    stride = b.Stride();
    w = b.Width();
    h = b.Height();
    if (piled) piledBits = piled->Bits();
  }
  // Takes `amount` from each channel of the point, stopping at 0. Near the sides a point also
  // stands for the points that the strokes of centres beyond a side would lay: mirror images
  // of the strokes inside, so the outer band is shaded like the inside (piling every point
  // beyond a side on the outer line drew a dark line there).
  // - Hatches: a point beyond a side darkens its mirror image about the line half a pixel
  //   outside the picture instead.
  // - Edge lines: the centres beyond a side are the mirror images, about the line half a pixel
  //   inside it, of the centres inside. A point is laid on itself and on its mirror image about
  //   that line, each where it falls inside: beyond a side only the image, and on either of the
  //   two outer lines on the other one as well (laid on itself alone, those lines took about
  //   half the points of the inside: a light line wherever edges are dense).
  void Darken(int x, int y, int amount) {
    if (piled)
      Lay(piledBits + std::size_t(std::clamp(y, 0, h - 1)) * stride + std::size_t(std::clamp(x, 0, w - 1)) * 3,
          amount);
    if (x >= 2 && x < w - 2 && y >= 2 && y < h - 2)
      Lay(bits + std::size_t(y) * stride + std::size_t(x) * 3, amount);
    else
      DarkenNearASide(x, y, amount);
  }

 private:
  // Out of line: the stroke loops inline Darken, and points near a side are few.
  [[gnu::noinline]] void DarkenNearASide(int x, int y, int amount) {
    if (!edges) {
      if (x < 0) x = -1 - x;
      else if (x >= w) x = 2 * w - 1 - x;
      if (y < 0) y = -1 - y;
      else if (y >= h) y = 2 * h - 1 - y;
      if (x < 0 || x >= w || y < 0 || y >= h) return;
      Lay(bits + std::size_t(y) * stride + std::size_t(x) * 3, amount);
      return;
    }
    if (asBefore) {
      const int bx = x < 0 ? 1 - x : (x >= w ? 2 * w - 3 - x : x);
      const int by = y < 0 ? 1 - y : (y >= h ? 2 * h - 3 - y : y);
      if (u8* p = asBefore->At(bx, by)) Lay(p, amount);
    }
    int xs[3], ys[3];
    const int nx = Images(x, w, xs), ny = Images(y, h, ys);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) Lay(bits + std::size_t(ys[j]) * stride + std::size_t(xs[i]) * 3, amount);
  }

  // The places of an edge line's point v on a line of n pixels: itself, and its mirror images
  // about the lines half a pixel inside each end (1 - v and 2n - 3 - v), where they fall
  // inside.
  static int Images(int v, int n, int out[3]) {
    int k = 0;
    if (v >= 0 && v < n) out[k++] = v;
    if (v <= 1 && 1 - v < n) out[k++] = 1 - v;
    if (v >= n - 2 && 2 * n - 3 - v >= 0) out[k++] = 2 * n - 3 - v;
    return k;
  }
};

// Shows the drawing so far in the result pane. Only the rows that may have changed since the
// last showing are copied (all of them the first time and after the whole-picture layers).
class ResultPainter {
 public:
  explicit ResultPainter(int height) : height_(height) { MarkAll(); }
  void MarkAll() {
    lo_ = 0;
    hi_ = height_;
  }
  // Row y's strokes reach at most kReach rows up or down.
  void MarkRow(int y) {
    lo_ = std::min(lo_, y - kReach);
    hi_ = std::max(hi_, y + kReach + 1);
  }
  void Paint(TBitmap& drawing) {
    EngineHost& h = Host();
    TBitmap& result = h.ResultPicture();
    int lo = std::max(lo_, 0), hi = std::min(hi_, drawing.Height());
    if (&result != &drawing && lo < hi)
      TCanvas(result).CopyRect(Rect(0, lo, drawing.Width(), hi), drawing, Rect(0, lo, drawing.Width(), hi));
    h.RefreshResult();
    lo_ = INT32_MAX;
    hi_ = INT32_MIN;
  }

 private:
  // Hatches reach 7 rows, edge lines up to 408 div 12 = 34.
  static constexpr int kReach = 40;
  int height_;
  int lo_ = 0, hi_ = 0;
};

// What every stage does at the end of each of its rows. Returns false when the stop flag is set;
// `pumped` tells the stage to read its sliders again.
bool RowEnd(int y, int stage, int H, TBitmap& dst, Sheet& sheet, ResultPainter& painter,
            bool& pumped) {
  EngineHost& h = Host();
  painter.MarkRow(y);
  pumped = false;
  if (y % 200 == 0) {
    Pump();
    if (!PreviewMode() && !h.RetouchMode) painter.Paint(dst);
    ShowProgress(y, H - 1, stage, 3);
    sheet.Fetch(dst);
    pumped = true;
  } else if (y % kPumpRows == 0) {
    // Between the checkpoints: events only, the stop flag is read where it always was.
    Pump();
    sheet.Fetch(dst);
    pumped = true;
  }
  return !Aborted();
}

// Sine and cosine of the hatch angles, and the point offsets Floor(t sin a), Floor(t cos a) for
// the up to 7 steps of a hatch. Angles 0..99 are -(r + 700) / 1000, 100..199 the same plus 1.8,
// and 200 is -0.65.
struct HatchAngles {
  static constexpr int kSteps = 8;
  int dx[201][kSteps];
  int dy[201][kSteps];
  HatchAngles() {
    for (int i = 0; i <= 200; ++i) {
      double a;
      if (i < 100) {
        a = -double(i + 700) / 1000;
      } else if (i < 200) {
        a = -double(i - 100 + 700) / 1000;
        a = a + 1.8;
      } else {
        a = -0.65;
      }
      const double s = std::sin(a), c = std::cos(a);
      for (int t = 0; t < kSteps; ++t) {
        dx[i][t] = int(Floor(t * s));
        dy[i][t] = int(Floor(t * c));
      }
    }
  }
};
const HatchAngles kHatch;

// One hatch of stage 1 at (x, y) with darkness d and angle index `angle`.
inline void Hatch(Sheet& sheet, int x, int y, int d, int angle, int p3) {
  int w = d / 6 - Random(10) - p3 / 8;
  if (w <= 0) return;
  if (Random(256 - d / 2) > 150) return;
  const int n = Random(d / 35);
  for (int t = 0; t <= n; ++t) {
    w = std::max(w - 1, 1);
    const int ox = kHatch.dx[angle][t], oy = kHatch.dy[angle][t];
    sheet.Darken(x + ox, y + oy, w);
    sheet.Darken(x - ox, y - oy, w);
  }
}

// Stage 1: short hatch strokes whose density follows the darkness of the picture.
bool HatchStage(const TBitmap& work, TBitmap& dst, Sheet& sheet, ResultPainter& painter) {
  EngineHost& h = Host();
  const int W = work.Width(), H = work.Height();
  sheet.edges = false;
  int p3 = h.Param(3);
  bool pumped = false;
  for (int y = 0; y < H; ++y) {
    const u8* p = work.ScanLine(y);
    for (int x = 0; x < W; ++x, p += 3) {
      const int d = 255 - (p[0] + p[1] + p[2]) / 3;
      int angle = Random(100);
      if (Random(d / 20 + 100) >= 95) angle += 100;
      Hatch(sheet, x, y, d, angle, p3);
      if (Random(d / 20 + 100) >= 99) angle = 200;
      Hatch(sheet, x, y, d, angle, p3);
    }
    if (!RowEnd(y, 1, H, dst, sheet, painter, pumped)) return false;
    if (pumped) p3 = h.Param(3);
  }
  return true;
}

// Stages 2 and 3: pencil lines across the edges of the work copy.
bool EdgeStage(const TBitmap& work, TBitmap& dst, Sheet& sheet, ResultPainter& painter, int stage,
               int strengthDiv, int lengthDiv) {
  EngineHost& h = Host();
  const int W = work.Width(), H = work.Height();
  sheet.edges = true;
  int p0 = h.Param(0), p1 = h.Param(1);
  bool pumped = false;
  for (int y = 1; y <= H - 2; ++y) {
    const u8* r0 = work.ScanLine(y - 1);
    const u8* r1 = work.ScanLine(y);
    const u8* r2 = work.ScanLine(y + 1);
    const int lighten = (135 - p1) / 8;
    for (int x = 1; x <= W - 2; ++x) {
      const std::size_t l = std::size_t(x - 1) * 3, c = std::size_t(x) * 3, r = std::size_t(x + 1) * 3;
      int V = INT32_MIN, Hz = INT32_MIN;
      for (int ch = 0; ch < 3; ++ch) {
        const int v = 3 * r0[l + ch] + 10 * r0[c + ch] + 3 * r0[r + ch] - 3 * r2[l + ch] - 10 * r2[c + ch] -
                      3 * r2[r + ch];
        const int hz = 3 * r0[l + ch] - 3 * r0[r + ch] + 10 * r1[l + ch] - 10 * r1[r + ch] + 3 * r2[l + ch] -
                       3 * r2[r + ch];
        V = std::max(V, v);
        Hz = std::max(Hz, hz);
      }
      V /= 4;
      Hz /= 4;
      const int m = (std::abs(Hz) + std::abs(V)) / strengthDiv;
      if (m < p0) continue;
      const int d = 255 - (r1[c] + r1[c + 1] + r1[c + 2]) / 3;
      // The angle is kept in single precision, as the drawing is designed; its cosine and sine
      // are then taken of that single value in double precision. Single-precision cosf and
      // sinf would move some t * cos a across a whole number and shift the Floor by a pixel.
      const float a = std::atan2(float(V), float(Hz)) + 1.5707f;
      const double ca = std::cos(double(a)), sa = std::sin(double(a));
      const int n = m / lengthDiv;
      for (int t = 0; t <= n; ++t) {
        int w = std::min(255, (n - t) / 8 + d / 20) - lighten;
        w = std::max(w, 1);
        const int ox = int(Floor(t * ca)), oy = int(Floor(t * sa));
        sheet.Darken(x + ox, y + oy, w);
        sheet.Darken(x - ox, y - oy, w);
      }
    }
    if (!RowEnd(y, stage, H, dst, sheet, painter, pumped)) return false;
    if (pumped) {
      p0 = h.Param(0);
      p1 = h.Param(1);
    }
  }
  return true;
}

// The colour wash: each channel moves toward the screen blend of source and drawing by P4. The
// pixels of `also` (lines held apart from `dst`) take it with their rows.
void ColourWash(const TBitmap& work, TBitmap& dst, OuterLines* also = nullptr) {
  const int W = work.Width(), H = work.Height();
  int p4 = Host().Param(4);
  auto wash = [&p4](int s, int d) {
    const int sc = ((255 - s) * (255 - d)) / 256;
    return u8(((255 - sc) * p4 + (255 - p4) * d) / 255);
  };
  for (int y = 0; y < H; ++y) {
    if (PumpAtRow(y)) p4 = Host().Param(4);
    const u8* s = work.ScanLine(y);
    u8* d = dst.ScanLine(y);
    for (int i = 0; i < W * 3; ++i) d[i] = wash(s[i], d[i]);
    if (also)
      also->ForRow(y, [&](int x, u8* p) {
        for (int c = 0; c < 3; ++c) p[c] = wash(s[std::size_t(x) * 3 + c], p[c]);
      });
  }
}

// The engine's own paper texture: strength 128, 200 or 400; row 0 and column 0 stay as they are.
void PaperTexture(TBitmap& dst, const TBitmap& tile, int strength) {
  const int tw = tile.Width(), th = tile.Height();
  if (tw <= 0 || th <= 0) return;
  const int e = strength * 10 / 128;
  for (int y = 1; y < dst.Height(); ++y) {
    PumpAtRow(y);
    u8* d = dst.ScanLine(y);
    const u8* t = tile.ScanLine(y % th);
    for (int x = 1; x < dst.Width(); ++x) {
      const u8* tp = t + std::size_t(x % tw) * 3;
      u8* dp = d + std::size_t(x) * 3;
      for (int c = 0; c < 3; ++c) dp[c] = u8(ClampByte(dp[c] + strength - e * tp[c] / 10));
    }
  }
}

// The pencil-texture layer; the pixels of `also` (lines held apart from `dst`) take it with
// their rows.
void ShadeLayer(const TBitmap& source, TBitmap& dst, OuterLines* also) {
  EngineHost& h = Host();
  RandSeed = 1969;
  const int W = source.Width(), H = source.Height();
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(W, H);

  std::array<TBitmap, kTiles> tiles;
  const TBitmap& strip = h.Repository().RepositoryPencilImageList;
  for (int k = 0; k < kTiles; ++k) {
    CopyStripTile(strip, tiles[std::size_t(k)], kTileW, kTileH, k % 5, k / 5);
    if (k >= 2 && k <= 7) Sharpen3x3(tiles[std::size_t(k)]);
  }
  int p2 = 0, p3 = 0, keep = 0, blend = 0;
  auto readSliders = [&] {
    p2 = h.Param(2);
    p3 = h.Param(3);
    keep = 255 - 2 * p2;
    blend = 2 * p2;
  };
  readSliders();

  // Tile numbers 10 and 11 (the lightest tones) read as white.
  std::array<const u8*, kTiles + 2> rows{};
  // Source pixel s and drawing pixel d at column x of the current row (inlined in both loops).
  auto shade = [&](const u8* s, u8* d, int x) __attribute__((always_inline)) {
    const int g = std::min(255, (d[2] + d[1] + 2 * d[0]) / 3);
    int T = (s[2] + s[1] + s[0]) / 3 + p3 / 2 - 120;
    if (s[0] >= s[2] && s[0] >= s[1]) T -= ((s[0] - s[2]) + (s[0] - s[1])) / 3;
    T = std::clamp(T, 0, 255);
    const int Q = T / 24, f = T - 24 * Q;
    const std::size_t tx = std::size_t(x % kTileW) * 3;
    const u8* A = rows[std::size_t(Q)];
    const u8* B = rows[std::size_t(Q + 1)];
    for (int c = 0; c < 3; ++c) {
      const int a = A ? A[tx + c] : 255;
      const int b = B ? B[tx + c] : 255;
      const int tex = b * f / 24 + (24 - f) * a / 24;
      const int D = d[c];
      const int mix = ((255 - g) * D + g * tex) / 255;
      d[c] = u8((keep * D + blend * mix) / 255);
    }
  };
  for (int y = 0; y < H; ++y) {
    if (PumpAtRow(y)) readSliders();
    for (int k = 0; k < kTiles; ++k) rows[std::size_t(k)] = tiles[std::size_t(k)].ScanLine(y % kTileH);
    const u8* s = source.ScanLine(y);
    u8* d = dst.ScanLine(y);
    for (int x = 0; x < W; ++x) shade(s + std::size_t(x) * 3, d + std::size_t(x) * 3, x);
    if (also) also->ForRow(y, [&](int x, u8* p) { shade(s + std::size_t(x) * 3, p, x); });
  }
}

}  // namespace

void ShadeWithPencilTextures(const TBitmap& source, TBitmap& dst) { ShadeLayer(source, dst, nullptr); }

void RenderPencilSketch5(const TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  const int W = src.Width(), H = src.Height();
  TBitmap work = src;
  work.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(W, H);
  dst.Fill(clWhite);
  ShowProgress(0, H - 1, 1, 3);

  Sheet sheet;
  TBitmap piled;
  if (h.Param(4) > 50) {
    CheckAllocation(dst.Stride() * std::size_t(H));
    piled = dst;
    sheet.piled = &piled;
  }
  sheet.Fetch(dst);
  ResultPainter painter(H);

  if (!HatchStage(work, dst, sheet, painter)) return;
  // The contrast boost's pass over the inside reads the two outer lines (in pictures of 5 lines
  // and more): they are also kept as the edge lines used to leave them, through every layer up
  // to the boost.
  OuterLines asBefore;
  if (W >= 5 && H >= 5) {
    asBefore = OuterLines(dst, 2);
    sheet.asBefore = &asBefore;
  }
  if (!EdgeStage(work, dst, sheet, painter, 2, 5, 12)) return;

  if (!h.RetouchMode) h.RefreshResult();
  ShadeLayer(work, dst, sheet.asBefore);
  ColourWash(work, dst, sheet.asBefore);
  if (sheet.piled) {
    ShadeWithPencilTextures(work, piled);
    ColourWash(work, piled);
  }
  painter.MarkAll();
  sheet.Fetch(dst);

  if (!EdgeStage(work, dst, sheet, painter, 3, 8, 14)) return;

  work = TBitmap();
  const int p4 = h.Param(4);
  if (p4 > 50) {
    AdjustSaturation(dst, p4 / 2);
    if (sheet.piled) AdjustSaturation(piled, p4 / 2);
    if (sheet.asBefore) AdjustSaturationToEnd(sheet.asBefore->Pixels(), p4 / 2);
  }
  BoostLocalContrastToTheSides(dst, 15, sheet.asBefore);
  if (h.Param(4) > 50) {
    if (sheet.piled) BoostLocalContrast(piled, piled, 15);
    EqualizeHistogram(dst, 0.2f, sheet.piled ? piled : dst);
  }
  piled = TBitmap();
  if (h.SoftenEdges()) SoftenBlur(dst);
  TBitmap& tile = h.Repository().Image4;
  tile.SetPixelFormat(PixelFormat::pf24bit);
  if (h.TextureOn()) {
    static const int kStrength[3] = {128, 200, 400};
    const int item = h.TextureItem();
    if (item >= 0 && item <= 2) PaperTexture(dst, tile, kStrength[item]);
  }
  ShowProgress(101, 100, 3, 3);
}
