#include "engine/effects/cartoon_2.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/colour_cache.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;

// A copy of `picture` after checking that memory allows it.
TBitmap CheckedCopy(const TBitmap& picture) {
  CheckAllocation(picture.Stride() * std::size_t(picture.Height()));
  return picture;
}

void TextureIfTicked(TBitmap& picture) {
  EngineHost& h = Host();
  if (h.TextureOn()) ApplyPaperTexture(picture, h.Repository().Image4, TextureStrength(h.TextureItem()));
}

// Flat areas take the brightness offset, edges a slightly darkened copy of `blurred`.
void Shade(const TBitmap& blurred, TBitmap& dst, int limit, int offset) {
  const int w = dst.Width(), h = dst.Height();
  for (int y = 1; y < h; ++y) {
    PumpAtRow(y);
    const u8* up = blurred.ScanLine(y - 1);
    const u8* row = blurred.ScanLine(y);
    u8* out = dst.ScanLine(y);
    for (int x = 1; x < w; ++x) {
      const u8* p = row + 3 * x;
      const u8* left = p - 3;
      const u8* above = up + 3 * x;
      const int across = std::abs(p[0] - left[0]) + std::abs(p[1] - left[1]) + std::abs(p[2] - left[2]);
      const int down = std::abs(p[0] - above[0]) + std::abs(p[1] - above[1]) + std::abs(p[2] - above[2]);
      u8* q = out + 3 * x;
      if (across < limit && down < limit) {
        for (int c = 0; c < 3; ++c) q[c] = u8(ClampByte(q[c] + offset));
      } else {
        for (int c = 0; c < 3; ++c) q[c] = u8(p[c] * 98 / 100);
      }
    }
  }
}

}  // namespace

void ColourInkSmoothingPass(const TBitmap& in, const TBitmap& keep, TBitmap& out, int limit) {
  const int w = in.Width(), h = in.Height();
  if (w < 5 || h < 4) return;
  // Per channel, the sums of five neighbours along a row, for the three rows of the window.
  std::vector<int> ring[3];
  auto rowSums = [&](int y, std::vector<int>& sums) {
    sums.assign(std::size_t(w) * 3, 0);
    const u8* r = in.ScanLine(y);
    for (int c = 0; c < 3; ++c) {
      int s = r[c] + r[3 + c] + r[6 + c] + r[9 + c] + r[12 + c];
      sums[6 + c] = s;
      for (int x = 3; x <= w - 3; ++x) {
        s += r[3 * (x + 2) + c] - r[3 * (x - 3) + c];
        sums[3 * x + c] = s;
      }
    }
  };
  rowSums(1, ring[1 % 3]);
  rowSums(2, ring[2 % 3]);
  for (int y = 2; y <= h - 2; ++y) {
    PumpAtRow(y);
    rowSums(y + 1, ring[(y + 1) % 3]);
    const std::vector<int>& a = ring[(y - 1) % 3];
    const std::vector<int>& b = ring[y % 3];
    const std::vector<int>& c3 = ring[(y + 1) % 3];
    const u8* centre = in.ScanLine(y);
    const u8* kept = keep.ScanLine(y);
    u8* o = out.ScanLine(y);
    for (int x = 2; x <= w - 3; ++x) {
      const std::size_t k = std::size_t(x) * 3;
      int mean[3], d = 0;
      for (int c = 0; c < 3; ++c) {
        mean[c] = (a[k + c] + b[k + c] + c3[k + c] - centre[k + c]) / 14;
        d = std::max(d, std::abs(mean[c] - centre[k + c]));
      }
      for (int c = 0; c < 3; ++c) o[k + c] = d > limit ? kept[k + c] : u8(mean[c]);
    }
  }
}

TColor ColourInkLift(TColor colour) {
  int hue, lum, sat;
  ColorRGBToHLS(colour, hue, lum, sat);
  lum = std::max(std::min(lum - sat / 10 + 25, 255), 10);
  return ColorHLSToRGB(hue, lum, sat);
}

void ColourInkContours(const TBitmap& src, TBitmap& dst, int threshold) {
  const int w = src.Width(), h = src.Height();
  if (w < 5 || h < 5) return;
  // The kernel is -1 everywhere plus 31 at the centre and -4 two rows below, so the sum over the
  // channels is 31 g(x, y) - 4 g(x, y + 2) - (the 5 x 5 box sum of g), with g = red + green + blue.
  std::vector<int> grey(std::size_t(w) * 5);  // rows y - 2 .. y + 2 of g, by row mod 5
  auto greyRow = [&](int y) -> int* { return grey.data() + std::size_t(y % 5) * w; };
  auto loadGrey = [&](int y) {
    const u8* r = src.ScanLine(y);
    int* g = greyRow(y);
    for (int x = 0; x < w; ++x) g[x] = r[3 * x] + r[3 * x + 1] + r[3 * x + 2];
  };
  std::vector<int> column(w, 0);  // per column, the sum of g over rows y - 2 .. y + 2
  for (int y = 0; y < 5; ++y) {
    loadGrey(y);
    for (int x = 0; x < w; ++x) column[x] += greyRow(y)[x];
  }
  ColourCache cache;
  for (int y = 2; y <= h - 3; ++y) {
    PumpAtRow(y);
    if (y > 2) {
      // Slide the window down one row: y - 3 leaves, y + 2 enters.
      const int* leaving = greyRow(y - 3);
      for (int x = 0; x < w; ++x) column[x] -= leaving[x];
      loadGrey(y + 2);
      const int* entering = greyRow(y + 2);
      for (int x = 0; x < w; ++x) column[x] += entering[x];
    }
    const int* g = greyRow(y);
    const int* below = greyRow(y + 2);
    u8* out = dst.ScanLine(y);
    int box = column[0] + column[1] + column[2] + column[3] + column[4];
    for (int x = 2; x <= w - 3; ++x) {
      if (x > 2) box += column[x + 2] - column[x - 3];
      const int v = (31 * g[x] - 4 * below[x] - box) / 3;
      u8* q = out + 3 * x;
      if (v < threshold) {
        q[0] = q[1] = q[2] = 0;
      } else {
        const TColor lifted = cache.Get(RGB(q[2], q[1], q[0]), ColourInkLift);
        q[0] = u8(GetBValue(lifted));
        q[1] = u8(GetGValue(lifted));
        q[2] = u8(GetRValue(lifted));
      }
    }
  }
}

void ColourInkCore(TBitmap& work, TBitmap& dst) {
  EngineHost& host = Host();
  RandSeed = 1969;
  SoftenBlur(work);
  TBitmap keep = CheckedCopy(work);  // the twice-blurred source, kept for edge pixels
  dst = CheckedCopy(work);
  SoftenBlur(work);
  AdjustSaturation(work, 15);
  AdjustSaturation(work, 15);
  LocalContrast(work, 100);
  AdjustBrightness(work, 25);

  // Each pass smooths the result of the one before. The first reads the enhanced picture and
  // writes dst; from then on the two pictures take turns, both with the kept border.
  const int passes = host.Param(2);
  TBitmap* in = &work;
  TBitmap* out = &dst;
  TBitmap* latest = &dst;  // before the first pass: the twice-blurred source
  bool stopped = false;
  for (int pass = 0; pass <= passes; ++pass) {
    if (!PreviewMode()) {
      ShowProgress(pass, passes, 1, 1);
      Pump();
    }
    if (Aborted()) {
      stopped = true;
      break;
    }
    ColourInkSmoothingPass(*in, keep, *out, host.Param(0) / 2);
    latest = out;
    if (pass == 0) {
      work = dst;
      in = &dst;
      out = &work;
    } else {
      std::swap(in, out);
    }
  }
  if (latest == &work) std::swap(work, dst);
  if (stopped) return;

  // Shading against the source blurred three times, without the enhancements above.
  work = std::move(keep);
  SoftenBlur(work);
  Shade(work, dst, 255 - host.Param(1), host.Param(3) - 127);
  SoftenBlur(dst);
  TextureIfTicked(dst);
}

void RenderColourInk(TBitmap& src, TBitmap& dst) {
  EngineHost& host = Host();
  RandSeed = 1969;
  src.SetPixelFormat(PixelFormat::pf24bit);
  SoftenBlur(src);
  TBitmap work = CheckedCopy(src);
  // The core makes dst a copy of the blurred picture itself.
  ColourInkCore(work, dst);
  work = TBitmap();
  AdjustBrightness(dst, host.Param(3) - 127);
  ColourInkContours(src, dst, host.Param(1) - 64);
  TextureIfTicked(dst);
}
