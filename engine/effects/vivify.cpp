// Vivify photo: ink-dark edges, lifted flat areas, then saturation.
#include <cstdint>
#include <cstdlib>

#include "engine/contract.h"
#include "engine/effects/photo_effects.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/raster.h"

namespace {
using u8 = std::uint8_t;
}  // namespace

void RenderVivify(TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  if (h.Busy && !h.RetouchMode) {
    h.ResultPicture().Fill(clWhite);
    h.RefreshResult();
  }
  src.SetPixelFormat(PixelFormat::pf24bit);
  const int W = src.Width(), H = src.Height();
  // Every pixel of the drawing is written below; an edge pixel reads the white it would have
  // had as 255.
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(W, H);
  ShowProgress(0, H, 1, 1);
  Pump();  // after whole-picture steps; the stop flag is not read

  const int p4 = h.Param(4);
  if (p4 > 1) LocalContrast(src, p4 / 2);

  const int p0 = h.Param(0), divisor = 256 - h.Param(1), lift = h.Param(3) - 127;
  u8 flat[256];
  for (int v = 0; v < 256; ++v) flat[v] = u8(ClampByte(v + lift));

  // Each drawing pixel depends on the source alone (its right and lower neighbours), so rows
  // give the same picture as the columns the description walks.
  for (int y = 0; y + 1 < H; ++y) {
    PumpAtRow(y);
    const u8* s = src.ScanLine(y);
    const u8* below = src.ScanLine(y + 1);
    u8* d = dst.ScanLine(y);
    for (int x = 0; x + 1 < W; ++x, s += 3, below += 3, d += 3) {
      const int b = s[0], g = s[1], r = s[2];
      const int grad = (std::abs(r - s[5]) + std::abs(r - below[2]) + std::abs(g - s[4]) +
                        std::abs(g - below[1]) + std::abs(b - s[3]) + std::abs(b - below[0])) / 4;
      const int k = (r + g + b) / 3;
      const int m = grad * (256 - k) / divisor;
      if (m < p0) {
        d[0] = flat[b];
        d[1] = flat[g];
        d[2] = flat[r];
      } else {
        const int ink = m < 255 ? 255 - m : 0;
        d[0] = u8(ink * b / 255);
        d[1] = u8(ink * g / 255);
        d[2] = u8(ink * r / 255);
      }
    }
    // The last column has no right neighbour: the flat-area rule.
    for (int c = 0; c < 3; ++c) d[c] = flat[s[c]];
    if (y % 20 == 0) ShowProgress(y, H, 1, 1);
  }
  if (H > 0) {
    const u8* s = src.ScanLine(H - 1);
    u8* d = dst.ScanLine(H - 1);
    for (int i = 0; i < W * 3; ++i) d[i] = flat[s[i]];
  }

  // The closing saturation runs to its end like the rest of the effect.
  AdjustSaturationToEnd(dst, (h.Param(2) - 50) * 2);
  if (h.Param(2) > 50) BoostSaturationAndLightness(dst, dst);

  ShowProgress(100, 100, 1, 1);
  if (h.Busy && !h.RetouchMode) {
    TCanvas(h.ResultPicture()).Draw(0, 0, dst);
    h.RefreshResult();
  }
  h.SetCursor(TCursor::Default);
  h.Busy = false;
}
