// The drawing pass of pencil sketch 1: flat pixels get a grain from the pencil strip at a
// column chosen by their brightness, edge pixels a darker stroke coloured like their left
// neighbour. A random 8 % of the pixels, and every edge pixel, move to another strip row, so the
// grain changes in short random runs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/contract.h"
#include "engine/operations/filters.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;

// Grain of the pencil strip: for each strip row, the mean of the three channels of the pixel
// at column 2 L, for every brightness L.
struct Grain {
  int height = 0;  // the strip's height, which the row choices are computed from
  std::vector<int> mean;
  const int* Row(int row) const { return &mean[std::size_t(row) * 256]; }
};

Grain ReadGrain(const TBitmap& strip) {
  Grain g;
  // A strip without the rows the drawing reads cannot give a grain: the drawing then runs on
  // plain white paper of the built-in strip's height.
  if (strip.Width() < 1 || strip.Height() < 3) {
    g.height = 166;
    g.mean.assign(std::size_t(g.height) * 256, 255);
    return g;
  }
  g.height = strip.Height();
  g.mean.resize(std::size_t(g.height) * 256);
  const int bpp = strip.BytesPerPixel();
  for (int r = 0; r < g.height; ++r) {
    const u8* row = strip.ScanLine(r);
    for (int l = 0; l < 256; ++l) {
      const u8* p = row + std::size_t(std::min(2 * l, strip.Width() - 1)) * bpp;
      g.mean[std::size_t(r) * 256 + l] = (p[0] + p[2] + p[1]) / 3;
    }
  }
  return g;
}

inline int Quant(int v) { return v / 10 * 10; }

inline int AbsDiff3(const u8* a, const u8* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// In place, in raster order: the pixels above and to the left are already softened when a
// pixel is reached. Only nearly white pixels (and those of mean 1) are touched.
void SoftenWhites(TBitmap& dst) {
  const int W = dst.Width(), H = dst.Height();
  for (int y = 1; y <= H - 2; ++y) {
    PumpAtRowOutsidePreview(y);
    u8* up = dst.ScanLine(y - 1);
    u8* row = dst.ScanLine(y);
    u8* down = dst.ScanLine(y + 1);
    for (int x = 1; x <= W - 2; ++x) {
      u8* c = row + std::size_t(x) * 3;
      const int mean = (c[0] + c[1] + c[2]) / 3;
      if (mean != 1 && mean <= 253) continue;
      for (int k = 0; k < 3; ++k) {
        const std::size_t l = std::size_t(x - 1) * 3 + k, m = std::size_t(x) * 3 + k,
                          r = std::size_t(x + 1) * 3 + k;
        const int sum = up[l] + up[m] + up[r] + row[l] + row[r] + down[l] + down[m] + down[r];
        c[k] = u8((2 * c[k] + sum) / 10);
      }
    }
  }
}

// The paper tile repeats with its full size here; row 0 and column 0 stay as they are.
void TexturePaper(TBitmap& dst, const TBitmap& tile, int strength) {
  const int tw = tile.Width(), th = tile.Height();
  if (strength == 0 || tw < 1 || th < 1) return;
  const int e = strength * 10 / 128;
  const int tb = tile.BytesPerPixel();
  const int W = dst.Width(), H = dst.Height();
  for (int y = 1; y < H; ++y) {
    PumpAtRowOutsidePreview(y);
    u8* p = dst.ScanLine(y) + 3;
    const u8* trow = tile.ScanLine(y % th);
    int tx = 1 % tw;
    for (int x = 1; x < W; ++x, p += 3) {
      const u8* t = trow + std::size_t(tx) * tb;
      for (int k = 0; k < 3; ++k) p[k] = u8(ClampByte(p[k] + strength - (e * t[k]) / 10));
      if (++tx == tw) tx = 0;
    }
  }
}

}  // namespace

void RenderPencilSketch1(const TBitmap& srcIn, TBitmap& dst) {
  EngineHost& h = Host();
  RandSeed = 1969;
  bool flag = false;

  TBitmap own;
  const TBitmap* srcp = &srcIn;
  if (&srcIn == &dst || srcIn.Format() != PixelFormat::pf24bit) {
    CheckAllocation(srcIn.Stride() * std::size_t(srcIn.Height()));
    own = srcIn;
    own.SetPixelFormat(PixelFormat::pf24bit);
    srcp = &own;
  }
  const TBitmap& src = *srcp;
  const int W = src.Width(), H = src.Height();
  if (dst.Width() != W || dst.Height() != H || dst.Format() != PixelFormat::pf24bit)
    dst = TBitmap(W, H);
  else
    dst.Fill(clWhite);

  const Grain grain = ReadGrain(h.Repository().Image3);
  const int stripH = grain.height;
  int texRow = 0;

  for (int y = 1; y <= H - 2; ++y) {
    if (h.Busy) {
      ShowProgress(y - 1, H - 3, 2, 3);
      Pump();
    }
    if (Aborted()) return;
    // Sliders and options as they stand for this row; nothing runs events inside it.
    const int p0 = h.Param(0), p1 = h.Param(1), p2 = h.Param(2), p3 = h.Param(3), p4 = h.Param(4);
    const bool soften = h.SoftenEdges();
    const int lift = 2 * (p3 - 127);

    texRow = y % (stripH - 2) + 1;
    const u8* up = src.ScanLine(y - 1);
    const u8* row = src.ScanLine(y);
    const u8* down = src.ScanLine(y + 1);
    u8* out = dst.ScanLine(y - 1);

    for (int x = 1; x <= W - 2; ++x) {
      const u8* c = row + std::size_t(x) * 3;
      const u8* n = c - 3;  // the left neighbour
      const int L = (3 * c[2] + 6 * c[1] + c[0]) / 10;
      if (Random(100) >= 92) {
        texRow = Random(stripH - 3) + 1;
        flag = Random(100) > 50;
      }
      const int d1 = (AbsDiff3(c, n) + AbsDiff3(c, up + std::size_t(x - 1) * 3)) / 4;
      const int d2 = (AbsDiff3(c, up + std::size_t(x) * 3) + AbsDiff3(c, down + std::size_t(x - 1) * 3)) / 4;
      u8* o = out + std::size_t(x - 1) * 3;
      if (d1 < p0 && d2 < p0) {
        // The texture column offsets: always 0, but they are drawn.
        Random(1);
        Random(1);
        Random(1);
        const int t = grain.Row(std::clamp(texRow, 0, stripH - 1))[L];
        const int qb = Quant(n[0]), qg = Quant(n[1]), qr = Quant(n[2]);
        int s = L - t + lift;
        if (flag && !soften) s += L / 2;
        s += (L * p4) / 64 - p4;
        const int grey = ClampByte((qr + qg + qb) / 3 + s);
        const int greyPart = grey * (100 - p2);
        o[2] = u8(ClampByte((ClampByte(qr + s) * p2 + greyPart) / 100));
        o[1] = u8(ClampByte((ClampByte(qg + s) * p2 + greyPart) / 100));
        o[0] = u8(ClampByte((ClampByte(qb + s) * p2 + greyPart) / 100));
      } else {
        flag = Random(100) > 50;
        texRow = Random(stripH - 3) + 1;
        const int base = 255 - 2 * p1 - d1 - d2;
        const int vr = ClampByte(n[2] + base), vg = ClampByte(n[1] + base), vb = ClampByte(n[0] + base);
        const int m = (100 - p2) * (vr + vg + vb) / 3;
        o[2] = u8(ClampByte((p2 * vr + m) / 100));
        o[1] = u8(ClampByte((p2 * vg + m) / 100));
        o[0] = u8(ClampByte((p2 * vb + m) / 100));
      }
    }
  }

  if (h.SoftenEdges()) SoftenWhites(dst);
  if (h.TextureOn()) TexturePaper(dst, h.Repository().Image4, TextureStrength(h.TextureItem()));
}
