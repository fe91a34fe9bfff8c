#include "engine/effects/linear_halftoning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/contract.h"
#include "engine/progress.h"

namespace {

using u8 = std::uint8_t;

// Writes one pixel of `dst` (blue, green, red); rows and columns outside are left out.
inline void Plot(TBitmap& dst, int x, int y, const int bgr[3]) {
  if (x < 0 || y < 0 || x >= dst.Width() || y >= dst.Height()) return;
  u8* p = dst.ScanLine(y) + std::size_t(x) * 3;
  p[0] = u8(bgr[0]);
  p[1] = u8(bgr[1]);
  p[2] = u8(bgr[2]);
}

}  // namespace

void RenderHalfToneLines(const TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  dst.SetPixelFormat(PixelFormat::pf24bit);
  const int W = src.Width(), H = src.Height(), sb = src.BytesPerPixel();
  const int n = h.Param(0) / 2 + 4, half = n / 2;
  if (!PreviewMode()) ShowProgress(0, H, 2, 3);
  // A cell reads columns up to x0 + half + n - 1: none fits in pictures narrower than n + half.
  const int lastX0 = W - n - half;
  if (lastX0 < 0) return;

  // The line's width c and its step d (reals), and the edge colour of the previous column,
  // which runs on from band to band.
  double c = 0, d = 0.2;
  int previous[3] = {255, 255, 255};
  int y0 = 0;
  while (y0 < H - n - half - 1) {
    for (int x0 = 0;;) {
      // Brightness of the n x n cell offset by half a cell, red counted twice.
      std::int64_t sum = 0;
      for (int y = y0 + half; y < y0 + half + n; ++y) {
        const u8* p = src.ScanLine(y) + std::size_t(x0 + half) * sb;
        for (int x = 0; x < n; ++x, p += sb) sum += 2 * p[2] + p[1] + p[0];
      }
      const int m = int(sum / (4 * n * n));
      const int target = (255 - m) / (255 / n);
      const int p2 = h.Param(2);
      const u8* sample = src.ScanLine(y0 + n) + std::size_t(x0 + n) * sb;
      int line[3];
      for (int k = 0; k < 3; ++k) line[k] = sample[k] * p2 / 100 + m * (100 - p2) / 165;

      const int yc = y0 + n + half;
      for (int x = x0; x < x0 + n; ++x) {
        // The solid core, end point excluded.
        const int core = int(std::floor(c / 2));
        for (int y = std::max(yc - core, 0); y < std::min(yc + core, dst.Height()); ++y) Plot(dst, x, y, line);
        // One softened pixel at each end: the line colour blended with white by the fractional
        // part of c, averaged with the colour of the column before.
        const int f = int(std::floor((c - std::floor(c)) * 255));
        int edge[3], soft[3];
        for (int k = 0; k < 3; ++k) {
          edge[k] = (line[k] * f + 255 * (255 - f)) / 255;
          soft[k] = (line[k] + edge[k] + previous[k]) / 3;
          previous[k] = edge[k];
        }
        const int reach = int(std::ceil(c / 2));
        Plot(dst, x, yc - reach, soft);
        Plot(dst, x, yc + reach - 1, soft);
        // The width eases toward the target, faster while it is far away.
        if (target - d > std::floor(c)) {
          c += d;
          d += 0.07;
        } else if (std::floor(c) > target + d) {
          c -= d;
          d += 0.07;
        } else {
          d = 0.2;
        }
        if (d > 2.5) d = 2.5;
        if (n > 15 && c > n - 1.5) c = n - 1.5;
        if (c < 1.1) c = 1.1;
      }

      x0 += n;
      const bool bandEnds = x0 > lastX0;
      if (bandEnds) {
        y0 += n;
        c = 0;
        d = 0.2;
      }
      if (y0 % 50 == 0 && !PreviewMode()) ShowProgress(y0, H, 2, 3);
      Pump();
      if (bandEnds) break;
    }
  }
}
