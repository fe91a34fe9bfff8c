#include "engine/effects/pen_and_ink.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/operations/colour.h"
#include "engine/contract.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "engine/store/strip_tile.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

constexpr int kTileWidth = 100, kTileHeight = 200, kTileCount = 9;

// A row of white paper as wide as a hatch tile: the level beyond the lightest tile.
const std::array<std::uint8_t, kTileWidth * 3>& WhiteTileRow() {
  static const auto row = [] {
    std::array<std::uint8_t, kTileWidth * 3> r;
    r.fill(255);
    return r;
  }();
  return row;
}

// The nine hatch tiles, dense to sparse, cut from the store's tile sheet for one call.
struct HatchTiles {
  std::array<TBitmap, kTileCount> tile;
  HatchTiles() {
    const TBitmap& sheet = Host().Repository().Form1ImageList1;
    for (int k = 0; k < kTileCount; ++k)
      CopyStripTile(sheet, tile[k], kTileWidth, kTileHeight, k % 3, k / 3);
  }
  const std::uint8_t* Row(int k, int y) const { return tile[k].ScanLine(y % kTileHeight); }
};

// dst := a white 24-bit picture of w x h.
void MakeWhite(TBitmap& dst, int w, int h) {
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(w, h);
  dst.Fill(clWhite);
}

// The finishing of both sketch 1 routines: "Soften edges", then the paper tile with the
// routine's own strengths for the three items of the strength list. Unlike the common
// finishing step, the tile repeats with its full size.
void FinishHatching(TBitmap& dst, const std::array<int, 3>& strengths) {
  EngineHost& host = Host();
  if (host.SoftenEdges()) SoftenBlur(dst);
  TBitmap& tile = host.Repository().Image4;
  tile.SetPixelFormat(PixelFormat::pf24bit);
  if (!host.TextureOn()) return;
  const int item = host.TextureItem();
  // No strength item chosen: no texture to apply.
  if (item < 0 || item > 2 || tile.Empty()) return;
  const int s = strengths[item];
  const int e = s * 10 / 128;
  const int tw = tile.Width(), th = tile.Height();
  // What each tile byte adds to a channel.
  std::vector<std::int16_t> delta(std::size_t(tw) * th * 3);
  for (int ty = 0; ty < th; ++ty) {
    const std::uint8_t* t = tile.ScanLine(ty);
    std::int16_t* d = &delta[std::size_t(ty) * tw * 3];
    for (int k = 0; k < tw * 3; ++k) d[k] = std::int16_t(s - e * t[k] / 10);
  }
  const int w = dst.Width(), h = dst.Height();
  for (int y = 1; y < h; ++y) {
    PumpAtRowOutsidePreview(y);
    std::uint8_t* row = dst.ScanLine(y);
    const std::int16_t* tileRow = &delta[std::size_t(y % th) * tw * 3];
    int x = 1, tx = 1 % tw;
    while (x < w) {
      const int run = std::min(w - x, tw - tx);
      std::uint8_t* p = row + std::size_t(x) * 3;
      const std::int16_t* d = tileRow + std::size_t(tx) * 3;
      for (int k = 0; k < run * 3; ++k) p[k] = std::uint8_t(ClampByte(p[k] + d[k]));
      x += run;
      tx = 0;
    }
  }
}

// Progress of the speck cleaning, measured in rows of ten passes. Pictures so tall that ten
// times their height leaves the integer range report at a coarser scale.
void ReportCleaning(std::int64_t current, std::int64_t maximum) {
  while (maximum > INT32_MAX) {
    current /= 2;
    maximum /= 2;
  }
  ShowProgress(int(current), int(maximum), 2, 2);
}

inline int AbsDiff3(const std::uint8_t* a, const std::uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Sketch 1's colour pass: tints the hatching with the source's hue and part of its saturation,
// weighted by P4 (read again after every pump).
void TintHatching(const TBitmap& src, TBitmap& dst, int weight) {
  const int w = dst.Width(), h = dst.Height(), sb = src.BytesPerPixel();
  for (int y = 0; y < h; ++y) {
    if (PumpAtRowOutsidePreview(y)) weight = Host().Param(4);
    const std::uint8_t* s = src.ScanLine(y);
    std::uint8_t* d = dst.ScanLine(y);
    for (int x = 0; x < w; ++x, s += sb, d += 3) {
      int hue, l, sat;
      ColorRGBToHLS(RGB(s[2], s[1], s[0]), hue, l, sat);
      sat = std::min(240, sat * 9 / 10);
      if (l < 30) sat = sat * l / 30;
      int hue2, l2, sat2;
      ColorRGBToHLS(RGB(d[2], d[1], d[0]), hue2, l2, sat2);
      const TColor c = ColorHLSToRGB(hue, std::min(240, l2 + sat / 10), sat);
      const int cc[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
      for (int k = 0; k < 3; ++k) d[k] = std::uint8_t(ClampByte(((255 - weight) * d[k] + weight * cc[k]) / 255));
    }
  }
}

}  // namespace

void RenderPenAndInk1(TBitmap& src, TBitmap& dst) {
  EngineHost& host = Host();
  RandSeed = 1969;
  ShowProgress(0, 1, 1, 3);
  const int contrast = host.Param(2);
  if (contrast > 0) AdaptiveBlockContrast(src, contrast);
  ShowProgress(0, 1, 2, 3);

  const int w = src.Width(), h = src.Height(), sb = src.BytesPerPixel();
  MakeWhite(dst, w, h);
  const HatchTiles tiles;
  // Level L (tone div 26) and the level after it: tiles 0..7, then 7 again, 8, and white paper.
  const int levelTile[11] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 8, -1};

  for (int y = 0; y < h; ++y) {
    ShowProgress(y - 1, h - 2, 3, 3);
    if (!PreviewMode()) Pump();
    if (Aborted()) return;
    const int threshold = host.Param(0), intensity = host.Param(1), offset = host.Param(3) - 128;

    const std::uint8_t* levelRow[11];
    for (int l = 0; l < 11; ++l)
      levelRow[l] = levelTile[l] < 0 ? WhiteTileRow().data() : tiles.Row(levelTile[l], y);
    const std::uint8_t* row = src.ScanLine(y);
    const std::uint8_t* above = src.ScanLine(y > 0 ? y - 1 : 0);
    std::uint8_t* out = dst.ScanLine(y);
    int tx = 0;
    for (int x = 0; x < w; ++x, out += 3) {
      const std::uint8_t* p = row + std::size_t(x) * sb;
      int e = 0;
      if (x > 0) {
        e = (AbsDiff3(above + std::size_t(x) * sb, p) + AbsDiff3(p - sb, p)) / 2;
        if (e < threshold) e = 0;
      }
      const int tone = ClampByte((p[0] + p[1] + p[2]) / 3 - e * intensity / 128 + offset);
      const int level = tone / 26, f = tone - 26 * level;
      const std::uint8_t* a = levelRow[level] + tx * 3;
      const std::uint8_t* n = levelRow[level + 1] + tx * 3;
      for (int c = 0; c < 3; ++c) out[c] = std::uint8_t(n[c] * f / 26 + (26 - f) * a[c] / 26);
      if (++tx == kTileWidth) tx = 0;
    }
  }

  const int tint = host.Param(4);
  if (tint > 0) TintHatching(src, dst, tint);
  FinishHatching(dst, {128, 200, 400});
}

void RenderPenAndInk1Retouch(TBitmap& src, TBitmap& dst) {
  EngineHost& host = Host();
  RandSeed = 1969;
  const int w = src.Width(), h = src.Height();
  MakeWhite(dst, w, h);
  const HatchTiles tiles;

  BoxBlur3x3(src);
  AdjustBrightness(src, 10);  // also makes src 24-bit
  AdjustSaturation(src, 25);

  for (int y = 1; y < h; ++y) {
    ShowProgress(y - 1, h - 2, 1, 1);
    if (!PreviewMode()) Pump();
    if (Aborted()) return;
    const int threshold = host.Param(0), intensity = host.Param(1), offset = host.Param(3) - 127;

    const std::uint8_t* row = src.ScanLine(y);
    const std::uint8_t* above = src.ScanLine(y - 1);
    std::uint8_t* out = dst.ScanLine(y);
    const std::uint8_t* tileRow[kTileCount];
    for (int k = 0; k < kTileCount; ++k) tileRow[k] = tiles.Row(k, y);
    int tx = 1;
    for (int x = 1; x < w; ++x) {
      const std::uint8_t* p = row + std::size_t(x) * 3;
      const int level = ClampByte((p[0] + p[1] + p[2]) / 3 + offset) / 25;
      const int dv = AbsDiff3(above + std::size_t(x) * 3, p), dh = AbsDiff3(p - 3, p);
      std::uint8_t* o = out + std::size_t(x) * 3;
      if (dv <= threshold && dh <= threshold) {
        // The two lightest levels stay white paper.
        if (level <= 8) std::memcpy(o, tileRow[level] + tx * 3, 3);
      } else {
        const std::uint8_t ink = std::uint8_t(ClampByte(level - (dv + dh) - intensity + 255));
        o[0] = o[1] = o[2] = ink;
      }
      if (++tx == kTileWidth) tx = 0;
    }
  }
  FinishHatching(dst, {128, 256, 512});
}

void RenderPenAndInk2(TBitmap& bmp) {
  EngineHost& host = Host();
  HourGlass hourglass;
  const int w = bmp.Width(), h = bmp.Height(), bb = bmp.BytesPerPixel();
  if (!PreviewMode()) ShowProgress(0, h - 1, 1, 2);

  // The contours look at a softened copy of the picture as it came in.
  CheckAllocation(bmp.Stride() * std::size_t(h));
  TBitmap blurred = bmp;
  SoftenBlur(blurred);

  // The picture at (9, 9) of a frame 18 pixels larger whose margins hold copies of its edge
  // regions in their own order: the first nine columns and rows on the left and top, the last
  // nine on the right and bottom. A margin of another colour would move the neighbourhood means
  // near the edges and draw a black stripe along them. Corners first, then the sides, then the
  // picture itself, each draw covering the margins that the earlier ones filled wrongly.
  const int pw = w + 18;
  TBitmap padded(pw, h + 18);
  {
    TCanvas canvas(padded);
    // Each copy is a whole picture: pump between them, but, as the row loops do, not for a
    // picture shorter than a block of rows.
    const int at[9][2] = {{0, 0}, {18, 0}, {0, 18}, {18, 18}, {9, 0}, {9, 18}, {0, 9}, {18, 9}, {9, 9}};
    for (int i = 0; i < 9; ++i) {
      if (i > 0 && h >= kPumpRows) Pump();
      canvas.Draw(at[i][0], at[i][1], bmp);
    }
  }
  SoftenBlur(padded);

  // Threshold against the 9 x 9 neighbourhood. `column` holds, per padded byte, the sum over
  // the nine padded rows of the current window.
  const std::size_t pn = std::size_t(pw) * 3;
  std::vector<std::int32_t> column(pn, 0);
  auto addRow = [&](int py, int sign) {
    const std::uint8_t* r = padded.ScanLine(py);
    for (std::size_t k = 0; k < pn; ++k) column[k] += sign * r[k];
  };
  for (int py = 5; py <= 13; ++py) addRow(py, 1);
  for (int y = 0; y < h; ++y) {
    if (y > 0) {
      addRow(y + 13, 1);
      addRow(y + 4, -1);
    }
    const std::int64_t lift = 192 - host.Param(1);
    const std::int64_t base[3] = {host.MeanBlue + lift, host.MeanGreen + lift, host.MeanRed + lift};
    const std::uint8_t* centre = padded.ScanLine(y + 9) + 9 * 3;
    std::uint8_t* out = bmp.ScanLine(y);
    std::int32_t s[3] = {0, 0, 0};
    for (int px = 5; px <= 13; ++px)
      for (int c = 0; c < 3; ++c) s[c] += column[std::size_t(px) * 3 + c];
    for (int x = 0; x < w; ++x, out += bb) {
      if (x > 0) {
        const std::int32_t* in = &column[std::size_t(x + 13) * 3];
        const std::int32_t* gone = &column[std::size_t(x + 4) * 3];
        for (int c = 0; c < 3; ++c) s[c] += in[c] - gone[c];
      }
      const std::uint8_t* v = centre + std::size_t(x) * 3;
      std::int64_t t = 0;
      for (int c = 0; c < 3; ++c) t += (base[c] + (s[c] - v[c]) / 20) / 6;
      const std::uint8_t level = v[0] + v[1] + v[2] > t ? 255 : 0;
      out[0] = out[1] = out[2] = level;
    }
    const int r = y + 5;
    if (r % 50 == 0 && host.Busy) Pump();
    if (r % 25 == 0 && !PreviewMode()) ShowProgress(r, h - 1, 1, 2);
    if (Aborted()) return;
  }

  // Contours: the 5 x 5 kernel of -1 with +30 at the centre and -5 two rows below it, on the
  // channel sums g of the softened copy, is 31 g(x, y) - (5 x 5 sum of g) - 4 g(x, y + 2).
  if (w < 5 || h < 5) return;
  const int limit = 5 * host.Param(0) - 75;
  const int gb = blurred.BytesPerPixel();
  auto greyRow = [&](int y, std::int32_t* g) {
    const std::uint8_t* p = blurred.ScanLine(y);
    for (int x = 0; x < w; ++x, p += gb) g[x] = p[0] + p[1] + p[2];
  };
  std::vector<std::int32_t> grey(std::size_t(w) * 5), box(w, 0);
  auto greyOf = [&](int y) { return &grey[std::size_t(y % 5) * w]; };
  for (int y = 0; y < 5; ++y) {
    greyRow(y, greyOf(y));
    for (int x = 0; x < w; ++x) box[x] += greyOf(y)[x];
  }
  for (int y = 2; y <= h - 3; ++y) {
    PumpAtRow(y);
    if (y > 2) {
      // The window moves down a row: row y + 2 replaces row y - 3 in the ring.
      std::int32_t* g = greyOf(y + 2);
      for (int x = 0; x < w; ++x) box[x] -= g[x];
      greyRow(y + 2, g);
      for (int x = 0; x < w; ++x) box[x] += g[x];
    }
    const std::int32_t* g = greyOf(y);
    const std::int32_t* below = greyOf(y + 2);
    std::uint8_t* out = bmp.ScanLine(y);
    std::int32_t sum = box[0] + box[1] + box[2] + box[3] + box[4];
    for (int x = 2; x <= w - 3; ++x) {
      if (x > 2) sum += box[x + 2] - box[x - 3];
      if (31 * g[x] - sum - 4 * below[x] < limit) {
        std::uint8_t* o = out + std::size_t(x) * bb;
        o[0] = o[1] = o[2] = 0;
      }
    }
  }
}

void SmoothInkSpecks(TBitmap& bmp) {
  EngineHost& host = Host();
  const int amount = host.Param(2);
  if (amount == 0 || Aborted()) {
    ShowProgress(101, 100, 2, 2);
    return;
  }
  const int w = bmp.Width(), h = bmp.Height(), bb = bmp.BytesPerPixel();
  if (!PreviewMode()) ReportCleaning(0, 10 * std::int64_t(h));
  const int low = 175 * amount, high = 175 * (255 - amount);

  // Each pass weighs the 7 x 7 neighbourhood of every pixel's red value in a white frame with
  // the pyramid 7 - |dx| - |dy| (1 in the corners, 7 in the middle, 175 in all). The weighted
  // sums (0..44625) are computed once and then kept up to date flip by flip, which gives the
  // sums of a fresh copy of the picture at the start of every pass.
  CheckAllocation(std::size_t(w) * h * sizeof(std::uint16_t));
  std::vector<std::uint16_t> sums(std::size_t(w) * h);
  {
    // Twice the pyramid is (7 - 2|dx|) + (7 - 2|dy|): a horizontal triangle added up over seven
    // rows plus a horizontal box weighted by a vertical triangle.
    std::vector<std::int32_t> tri(std::size_t(w) * 7), flat(std::size_t(w) * 7);
    std::vector<std::uint8_t> red(std::size_t(w) + 6, 255);
    auto frameRow = [&](int py) {
      const int y = py - 3;
      std::int32_t* t = &tri[std::size_t(py % 7) * w];
      std::int32_t* f = &flat[std::size_t(py % 7) * w];
      if (y < 0 || y >= h) {
        std::fill(t, t + w, 25 * 255);
        std::fill(f, f + w, 7 * 255);
        return;
      }
      const std::uint8_t* p = bmp.ScanLine(y) + 2;
      for (int x = 0; x < w; ++x) red[std::size_t(x) + 3] = p[std::size_t(x) * bb];
      const std::uint8_t* r = red.data();
      for (int x = 0; x < w; ++x, ++r) {
        t[x] = r[0] + 3 * r[1] + 5 * r[2] + 7 * r[3] + 5 * r[4] + 3 * r[5] + r[6];
        f[x] = r[0] + r[1] + r[2] + r[3] + r[4] + r[5] + r[6];
      }
    };
    for (int py = 0; py < 6; ++py) frameRow(py);
    for (int y = 0; y < h; ++y) {
      PumpAtRow(y);
      frameRow(y + 6);
      std::uint16_t* out = &sums[std::size_t(y) * w];
      const std::int32_t* t[7];
      const std::int32_t* f[7];
      for (int k = 0; k < 7; ++k) {
        t[k] = &tri[std::size_t((y + k) % 7) * w];
        f[k] = &flat[std::size_t((y + k) % 7) * w];
      }
      for (int x = 0; x < w; ++x) {
        const std::int32_t twice = t[0][x] + t[1][x] + t[2][x] + t[3][x] + t[4][x] + t[5][x] +
                                   t[6][x] + f[0][x] + 3 * f[1][x] + 5 * f[2][x] + 7 * f[3][x] +
                                   5 * f[4][x] + 3 * f[5][x] + f[6][x];
        out[x] = std::uint16_t(twice / 2);
      }
    }
  }

  // A flip of row y changes the sums of rows y - 3 to y + 3, so it is added in once the pass
  // has decided row y + 3; the columns flipped in the last four rows wait here.
  std::array<std::vector<int>, 4> flipped;
  int weight[7][7];
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) weight[dy + 3][dx + 3] = 255 * (7 - std::abs(dx) - std::abs(dy));
  auto addFlips = [&](int y0) {
    const std::vector<int>& xs = flipped[std::size_t(y0) % 4];
    if (xs.empty()) return;
    const std::uint8_t* row = bmp.ScanLine(y0);
    for (int x0 : xs) {
      const int sign = row[std::size_t(x0) * bb + 2] == 0 ? -1 : 1;
      for (int dy = -3; dy <= 3; ++dy) {
        const int y = y0 + dy;
        if (y < 0 || y >= h) continue;
        std::uint16_t* s = &sums[std::size_t(y) * w];
        const int* wt = weight[dy + 3];
        for (int dx = std::max(-3, -x0); dx <= std::min(3, w - 1 - x0); ++dx)
          s[x0 + dx] = std::uint16_t(s[x0 + dx] + sign * wt[dx + 3]);
      }
    }
  };
  auto greyFromRed = [&] {
    for (int y = 0; y < h; ++y) {
      PumpAtRow(y);
      std::uint8_t* p = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x, p += bb) p[0] = p[1] = p[2];
    }
  };

  for (int pass = 0; pass < 11; ++pass) {
    std::int64_t flips = 0;
    for (int y = 0; y < h; ++y) {
      std::vector<int>& xs = flipped[std::size_t(y) % 4];
      xs.clear();
      std::uint8_t* r = bmp.ScanLine(y) + 2;
      const std::uint16_t* s = &sums[std::size_t(y) * w];
      for (int x = 0; x < w; ++x, r += bb) {
        if (s[x] <= low && *r == 255) {
          *r = 0;
          xs.push_back(x);
        } else if (s[x] >= high && *r == 0) {
          *r = 255;
          xs.push_back(x);
        }
      }
      flips += std::int64_t(xs.size());
      if (y >= 3) addFlips(y - 3);
      if (y % 50 == 0 && host.Busy) {
        ReportCleaning(std::int64_t(h) * pass + y, 10 * std::int64_t(h));
        Pump();
      }
      if (Aborted()) {
        greyFromRed();
        ShowProgress(101, 100, 2, 2);
        return;
      }
    }
    if (flips <= 19 || pass == 10) break;
    for (int y = std::max(0, h - 3); y < h; ++y) addFlips(y);
  }
  greyFromRed();
  ShowProgress(101, 100, 2, 2);
}
