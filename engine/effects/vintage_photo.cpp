// Vintage photo: vignette, softening, old paper, sepia toning and a colour mix.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/photo_effects.h"
#include "engine/operations/colour.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;

// q[sum] = sum div divisor for every sum of `neighbours` pixels and the centre weighted by w.
std::vector<u8> QuotientTable(int neighbours, int w) {
  const int divisor = w + neighbours;
  std::vector<u8> q(std::size_t(neighbours * 255 + w * 255 + 1));
  for (std::size_t s = 0; s < q.size(); ++s) q[s] = u8(int(s) / divisor);
  return q;
}

// One softening pass in place, in the order the effect has always used: the interior row by
// row, then the inner pixels of the top row, the bottom row, the left and the right column.
// Every value is written back at once, so a pixel sees the softened pixels before it. Pictures
// one pixel high or wide have no neighbour row or column to read: those edge steps are skipped.
void SoftenPass(TBitmap& p, int w) {
  const int W = p.Width(), H = p.Height();
  const std::vector<u8> inner = QuotientTable(8, w), edge = QuotientTable(5, w);
  const u8* qi = inner.data();
  const u8* qe = edge.data();

  for (int y = 1; y + 1 < H; ++y) {
    PumpAtRow(y);
    const u8* up = p.ScanLine(y - 1);
    u8* cur = p.ScanLine(y);
    const u8* dn = p.ScanLine(y + 1);
    for (int i = 3; i < (W - 1) * 3; ++i) {
      const int sum = up[i - 3] + up[i] + up[i + 3] + cur[i - 3] + cur[i + 3] + dn[i - 3] + dn[i] + dn[i + 3];
      cur[i] = qi[sum + w * cur[i]];
    }
  }
  if (H >= 2) {
    // Top row against row 1, bottom row against row H - 2.
    for (int rowIndex : {0, H - 1}) {
      u8* row = p.ScanLine(rowIndex);
      const u8* next = p.ScanLine(rowIndex == 0 ? 1 : H - 2);
      for (int i = 3; i < (W - 1) * 3; ++i) {
        const int sum = row[i - 3] + row[i + 3] + next[i - 3] + next[i] + next[i + 3];
        row[i] = qe[sum + w * row[i]];
      }
    }
  }
  if (W >= 2) {
    // Left column against column 1, right column against column W - 2.
    for (int col : {0, W - 1}) {
      const int o = col * 3, n = (col == 0 ? 1 : W - 2) * 3;
      for (int y = 1; y + 1 < H; ++y) {
        const u8* up = p.ScanLine(y - 1);
        u8* cur = p.ScanLine(y);
        const u8* dn = p.ScanLine(y + 1);
        for (int c = 0; c < 3; ++c) {
          const int sum = up[o + c] + dn[o + c] + up[n + c] + cur[n + c] + dn[n + c];
          cur[o + c] = qe[sum + w * cur[o + c]];
        }
      }
    }
  }
}

}  // namespace

void ApplyVignette(TBitmap& picture) {
  picture.SetPixelFormat(PixelFormat::pf24bit);
  const int W = picture.Width(), H = picture.Height();
  TBitmap mask(W, H);
  const int h = std::max(W, H) / 2;
  // A 1 x 1 picture has no rings (h = 0); its mask stays white.
  if (h > 0) {
    TCanvas canvas(mask);
    canvas.PenWidth = 2;
    canvas.BrushClear = true;
    for (int i = 0; i <= h; ++i) {
      if (i % 16 == 0) Pump();
      const int a = std::max(0, (h - i * 16 / 10) * 255 / h);
      canvas.PenColor = RGB(a, a, a);
      canvas.Ellipse(Rect(-i, -i, W + i, H + i));
    }
  }
  for (int y = 0; y < H; ++y) {
    PumpAtRow(y);
    const u8* m = mask.ScanLine(y);
    u8* p = picture.ScanLine(y);
    for (int i = 0; i < W * 3; ++i) p[i] = u8(p[i] * m[i] / 256);
  }
}

void RenderSepia(TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  h.Busy = true;
  src.SetPixelFormat(PixelFormat::pf24bit);
  // The retouch brush's patches get no vignette: it would darken every stroke's edges.
  if (!PreviewMode() && !h.RetouchMode) ApplyVignette(src);
  const int W = src.Width(), H = src.Height();
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(W, H);

  const int w = 255 - h.Param(1), passes = h.Param(1) / 10 + 1;
  if (!PreviewMode()) ShowProgress(0, passes, 1, 2);
  for (int k = 0; k < passes; ++k) {
    if (!PreviewMode()) ShowProgress(k, passes, 1, 2);
    Pump();
    SoftenPass(src, w);
  }

  if (!PreviewMode()) ShowProgress(0, H - 1, 2, 2);
  const int p0 = h.Param(0), p2 = h.Param(2), p3 = h.Param(3), p4 = h.Param(4);
  // What a paper value adds to every channel, and the mixing weights as tables.
  int lift[256];
  for (int t = 0; t < 256; ++t) lift[t] = (190 - t) * p2 / 50;
  const TMixTables tone(p0), colour(p3);
  const TBitmap& paper = h.Repository().Image1;
  const int pw = std::max(paper.Width() - 1, 1), ph = std::max(paper.Height() - 1, 1);
  // Each pixel depends only on itself and the paper, so rows give what the columns gave.
  for (int y = 0; y < H; ++y) {
    const u8* s = src.ScanLine(y);
    u8* d = dst.ScanLine(y);
    const u8* paperRow = paper.Empty() ? nullptr : paper.ScanLine(y % ph);
    for (int x = 0, px = 0; x < W; ++x, s += 3, d += 3) {
      const int e = paperRow ? lift[paperRow[px * 3 + 2]] : 0;
      if (++px == pw) px = 0;
      const int f = ClampByte(s[2] + e), g = ClampByte(s[1] + e), b = ClampByte(s[0] + e);
      const int sr = std::min(255, (420 * f + 769 * g + 189 * b) / 1000);
      const int sg = std::min(255, (349 * f + 686 * g + 168 * b) / 1000);
      const int sb = std::min(255, (272 * f + 534 * g + 131 * b) / 1000);
      const int m = colour.Rest[(f + g + b) / 3] + p4 - 127;
      d[2] = u8(ClampByte(colour.Part[tone.Part[sr] + tone.Rest[s[2]]] + m));
      d[1] = u8(ClampByte(colour.Part[tone.Part[sg] + tone.Rest[s[1]]] + m));
      d[0] = u8(ClampByte(colour.Part[tone.Part[sb] + tone.Rest[s[0]]] + m));
    }
    Pump();
    if (!PreviewMode()) ShowProgress(y, H - 1, 2, 2);
  }
  if (!PreviewMode()) ShowProgress(100, 100, 2, 2);
  h.Busy = false;
}
