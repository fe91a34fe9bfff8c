#include "engine/operations/filters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "engine/contract.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/memory.h"

namespace {

inline std::uint8_t Clamp(std::int64_t v) { return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Runs body.operator()<3>() or <4>() for the picture's bytes per pixel, so that the pixel loops
// see a constant layout.
template <class Body>
void ByFormat(const TBitmap& picture, Body&& body) {
  if (picture.Format() == PixelFormat::pf24bit)
    body.template operator()<3>();
  else
    body.template operator()<4>();
}

// Sets every colour channel of every interior pixel to op(sum of its 3 x 3 window, v), reading
// the picture as it was before the pass. Working downwards in place, the pass keeps copies of
// the two rows above the one it writes; the row below is still untouched. The border rows and
// columns are not written.
template <int B, class Op>
void Interior3x3(TBitmap& picture, Op op, bool pumps = false) {
  const int w = picture.Width(), h = picture.Height();
  if (w < 3 || h < 3) return;
  const std::size_t n = std::size_t(w) * B;
  std::vector<std::uint8_t> rows(2 * n);
  std::vector<std::uint16_t> sums(n);
  std::uint8_t* above = rows.data();
  std::uint8_t* here = above + n;
  std::uint16_t* const column = sums.data();  // the three rows added up, per byte
  std::memcpy(above, picture.ScanLine(0), n);
  for (int y = 1; y < h - 1; ++y) {
    // The rows above are held as copies, so nothing points into the picture here.
    if (pumps) PumpAtRow(y);
    std::uint8_t* row = picture.ScanLine(y);
    const std::uint8_t* below = picture.ScanLine(y + 1);
    std::memcpy(here, row, n);
    for (std::size_t k = 0; k < n; ++k) column[k] = std::uint16_t(above[k] + here[k] + below[k]);
    for (int x = 1; x < w - 1; ++x) {
      const std::size_t k0 = std::size_t(x) * B;
      for (int c = 0; c < 3; ++c) {
        const std::size_t k = k0 + c;
        row[k] = op(int(column[k - B]) + column[k] + column[k + B], int(here[k]));
      }
    }
    std::swap(above, here);
  }
}

template <int B>
void SoftenEdgesOf(TBitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  // The softening runs on whole renders at their end: it pumps on the way.
  Interior3x3<B>(picture, [](int sum, int v) { return std::uint8_t((sum / 9 + v) / 2); }, true);
  // The interior pass left every border pixel as it was, so the border is averaged from the
  // original values, carrying the overwritten neighbour along.
  auto alongRow = [&](int y) {
    std::uint8_t* row = picture.ScanLine(y);
    for (int c = 0; c < 3; ++c) {
      int left = row[c];
      for (int x = 1; x < w - 1; ++x) {
        const std::size_t k = std::size_t(x) * B + c;
        const int v = row[k];
        row[k] = std::uint8_t((left + v + row[k + B]) / 3);
        left = v;
      }
    }
  };
  auto alongColumn = [&](int x) {
    const std::size_t k0 = std::size_t(x) * B;
    for (int c = 0; c < 3; ++c) {
      int up = picture.ScanLine(0)[k0 + c];
      for (int y = 1; y < h - 1; ++y) {
        std::uint8_t& p = picture.ScanLine(y)[k0 + c];
        const int v = p;
        p = std::uint8_t((up + v + picture.ScanLine(y + 1)[k0 + c]) / 3);
        up = v;
      }
    }
  };
  alongRow(0);
  if (h > 1) alongRow(h - 1);
  alongColumn(0);
  if (w > 1) alongColumn(w - 1);
}

template <int B>
void LocalContrastOf(TBitmap& picture, int percent, bool allSides) {
  EngineHost& host = Host();
  HourGlass hourglass;
  const int w = picture.Width(), h = picture.Height();
  // The padded copy: black, with the picture drawn at (0, 0), (9, 0), (0, 9) and (9, 9) in this
  // order. The picture ends up at (9, 9), the top and left margins repeat its edge region and
  // the right and bottom margins stay black. For all sides, the picture is first drawn at
  // (18, 18), (9, 18), (0, 18), (18, 9) and (18, 0), so that the right and bottom margins
  // repeat its edge region too.
  const int pw = w + 18, ph = h + 18;
  const std::size_t pstride = std::size_t(pw) * 3;
  CheckAllocation(pstride * std::size_t(ph));
  // A 12-megapixel copy takes the system a good tenth of a second to hand out: it is made black
  // and filled row by row, with the pumps of the pass below.
  auto pumpAt = [&](int y) {
    if (y > 0 && y % 25 == 0 && host.Busy) Pump();
  };
  std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>> padded(pstride * std::size_t(ph));
  for (int py = 0; py < ph; ++py) {
    pumpAt(py);
    std::memset(&padded[std::size_t(py) * pstride], 0, pstride);
  }
  const int offsets[9][2] = {{18, 18}, {9, 18}, {0, 18}, {18, 9}, {18, 0}, {0, 0}, {9, 0}, {0, 9}, {9, 9}};
  for (const auto& offset : std::span(offsets).subspan(allSides ? 0 : 5)) {
    for (int y = 0; y < h; ++y) {
      pumpAt(y);
      const std::uint8_t* s = picture.ScanLine(y);
      std::uint8_t* d = &padded[std::size_t(y + offset[1]) * pstride + std::size_t(offset[0]) * 3];
      if constexpr (B == 3) {
        std::memcpy(d, s, std::size_t(w) * 3);
      } else {
        for (int x = 0; x < w; ++x) std::memcpy(d + x * 3, s + x * B, 3);
      }
    }
  }

  // A new value depends on the channel's mean colour, the local mean (0..255) and the value
  // only: one table per channel, indexed [local][v].
  const std::int64_t means[3] = {host.MeanBlue, host.MeanGreen, host.MeanRed};
  std::vector<std::uint8_t> result(3 * 256 * 256);
  for (int c = 0; c < 3; ++c)
    for (int local = 0; local < 256; ++local) {
      const std::int64_t target = (means[c] + 2 * local) / 3;
      std::uint8_t* r = &result[(std::size_t(c) * 256 + local) * 256];
      for (int v = 0; v < 256; ++v) r[v] = Clamp(v + std::int64_t(percent) * (v - target) / 100);
    }

  // Integer sums are exact, so running sums give what summing each 9 x 9 window anew gives:
  // `column` holds, per padded byte, the sum over the nine padded rows of the current window.
  std::vector<std::int32_t> columnSums(pstride, 0);
  std::int32_t* const column = columnSums.data();
  const std::uint8_t* const table = result.data();
  auto addRow = [&](int py, int sign) {
    const std::uint8_t* r = &padded[std::size_t(py) * pstride];
    for (std::size_t k = 0; k < pstride; ++k) column[k] += sign * r[k];
  };
  for (int py = 5; py <= 13; ++py) addRow(py, 1);

  // Without the right and bottom margins' copies the last row and column are left as they are.
  const int last = allSides ? 1 : 2;
  for (int y = 0; y <= h - last; ++y) {
    pumpAt(y + 9);
    if (y > 0) {
      addRow(y + 13, 1);
      addRow(y + 4, -1);
    }
    std::uint8_t* row = picture.ScanLine(y);
    const std::uint8_t* centre = &padded[std::size_t(y + 9) * pstride + 9 * 3];
    int s0 = 0, s1 = 0, s2 = 0;
    for (int px = 5; px <= 13; ++px) {
      s0 += column[px * 3];
      s1 += column[px * 3 + 1];
      s2 += column[px * 3 + 2];
    }
    for (int x = 0; x <= w - last; ++x) {
      if (x > 0) {
        const std::int32_t* in = column + std::size_t(x + 13) * 3;
        const std::int32_t* out = column + std::size_t(x + 4) * 3;
        s0 += in[0] - out[0];
        s1 += in[1] - out[1];
        s2 += in[2] - out[2];
      }
      const std::uint8_t* v = centre + std::size_t(x) * 3;
      std::uint8_t* p = row + std::size_t(x) * B;
      p[0] = table[(std::size_t((s0 - v[0]) / 80) << 8) + v[0]];
      p[1] = table[((256 + std::size_t((s1 - v[1]) / 80)) << 8) + v[1]];
      p[2] = table[((512 + std::size_t((s2 - v[2]) / 80)) << 8) + v[2]];
    }
  }
}

// stretch[t * 256 + v]: the stretch of v around the level t (0..255).
using StretchTable = std::vector<std::uint8_t>;

// One block of the contrast stretch: the 10 x 10 block at (bx, by) as the 11 x 11 tile holds
// it, white where it reaches past the picture. Moves the running level t half-way to the
// block's mean, stretches the block's inside part around it and returns the new level.
template <int B>
int StretchBlock(TBitmap& picture, int bx, int by, int t, const StretchTable& stretch) {
  const int x0 = std::max(bx, 0), x1 = std::min(bx + 10, picture.Width());
  const int y0 = std::max(by, 0), y1 = std::min(by + 10, picture.Height());
  int sum = 0, inside = 0;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = picture.ScanLine(y);
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = row + std::size_t(x) * B;
      sum += p[0] + p[1] + p[2];
      ++inside;
    }
  }
  sum += (100 - inside) * 3 * 255;
  const int m = sum / 300;
  t = t + (m - t) / 2;
  const std::uint8_t* s = &stretch[std::size_t(t) * 256];
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = picture.ScanLine(y);
    for (int x = x0; x < x1; ++x) {
      std::uint8_t* p = row + std::size_t(x) * B;
      for (int c = 0; c < 3; ++c) p[c] = s[p[c]];
    }
  }
  return t;
}

template <int B>
void AdaptiveBlockContrastOf(TBitmap& picture, int amount) {
  const int w = picture.Width(), h = picture.Height();
  const int percent = amount / 2;
  // The level starts at 127 and moves half-way toward means of 0..255, so it stays in 0..255.
  StretchTable stretch(256 * 256);
  for (int t = 0; t < 256; ++t)
    for (int v = 0; v < 256; ++v) stretch[t * 256 + v] = Clamp(v + (v - t) * percent / 100);
  // A degenerate picture computes a progress maximum of 0; it reports out of 1 instead.
  const int rows1 = (h - 10) / 10, cols1 = (w - 10) / 10;
  for (int i = 0; i <= rows1; ++i) {
    int t = 127;
    for (int j = 0; j <= cols1; ++j) t = StretchBlock<B>(picture, 10 * j, 10 * i, t, stretch);
    // Events and the stop flag only outside preview mode: the preview's crop is short.
    if (!PreviewMode()) {
      if (amount == 20) ShowProgress(i, std::max(rows1, 1), 1, 2);
      Pump();
      if (Aborted()) return;
    }
  }
  const int rows2 = (h - 15) / 10, cols2 = (w - 15) / 10;
  for (int i = 0; i <= rows2; ++i) {
    int t = 127;
    for (int j = 0; j <= cols2; ++j) {
      t = StretchBlock<B>(picture, 10 * j + 5, 10 * i + 5, t, stretch);
      if (Aborted()) return;
    }
    if (!PreviewMode()) {
      if (amount == 20) ShowProgress(i, std::max(rows2, 1), 2, 2);
      Pump();
      if (Aborted()) return;
    }
  }
}

}  // namespace

int TextureStrength(int item) {
  switch (item) {
    case 0: return 64;
    case 1: return 128;
    case 2: return 256;
    default: return 0;
  }
}

void ApplyPaperTexture(TBitmap& picture, const TBitmap& tile, int strength) {
  // The tile repeats every (size - 1) pixels; a tile of one pixel or less has no period.
  const int px = tile.Width() - 1, py = tile.Height() - 1;
  if (strength == 0 || px < 1 || py < 1 || picture.Empty()) return;
  const int e = strength * 10 / 128;
  const int tb = tile.BytesPerPixel();
  // What each tile byte adds, laid out like a 24-bit tile of period x period pixels.
  std::vector<std::int16_t> delta(std::size_t(px) * py * 3);
  for (int ty = 0; ty < py; ++ty) {
    const std::uint8_t* t = tile.ScanLine(ty);
    std::int16_t* d = &delta[std::size_t(ty) * px * 3];
    for (int tx = 0; tx < px; ++tx)
      for (int c = 0; c < 3; ++c) d[tx * 3 + c] = std::int16_t(strength - e * t[tx * tb + c] / 10);
  }
  const int w = picture.Width(), h = picture.Height();
  ByFormat(picture, [&]<int B>() {
    for (int y = 1; y < h; ++y) {
      PumpAtRow(y);
      std::uint8_t* row = picture.ScanLine(y);
      const std::int16_t* tileRow = &delta[std::size_t(y % py) * px * 3];
      // Column 0 stays as it is; from column 1 on, runs of pixels up to the tile's wrap.
      int x = 1, tx = 1 % px;
      while (x < w) {
        const int run = std::min(w - x, px - tx);
        std::uint8_t* p = row + std::size_t(x) * B;
        const std::int16_t* d = tileRow + std::size_t(tx) * 3;
        for (int i = 0; i < run; ++i)
          for (int c = 0; c < 3; ++c) p[i * B + c] = Clamp(p[i * B + c] + d[i * 3 + c]);
        x += run;
        tx = 0;
      }
    }
  });
}

void FinishEffect(const TBitmap& work, TBitmap& result) {
  if (&work != &result) {
    // A result of another size or format needs new memory for the copy.
    if (result.Width() != work.Width() || result.Height() != work.Height() ||
        result.Format() != work.Format())
      CheckAllocation(work.Stride() * std::size_t(work.Height()));
    result.Assign(work);
  }
  EngineHost& host = Host();
  if (host.SoftenEdges()) SoftenBlur(result);
  if (host.TextureOn())
    ApplyPaperTexture(result, host.Repository().Image4, TextureStrength(host.TextureItem()));
}

void SoftenBlur(TBitmap& picture) {
  if (picture.Empty()) return;
  ByFormat(picture, [&]<int B>() { SoftenEdgesOf<B>(picture); });
}

namespace {
void BoxBlurRows(TBitmap& picture, bool pumps) {
  ByFormat(picture, [&]<int B>() {
    Interior3x3<B>(picture, [](int sum, int) { return std::uint8_t(sum / 9); }, pumps);
  });
}

void SharpenRows(TBitmap& picture, bool pumps) {
  ByFormat(picture, [&]<int B>() {
    Interior3x3<B>(picture, [](int sum, int v) {
      const int x = 5 * v - ((sum - v) >> 3);
      return std::uint8_t(x < 0 ? 0 : (x >= 1024 ? 255 : x >> 2));
    }, pumps);
  });
}
}  // namespace

void BoxBlur3x3(TBitmap& picture) { BoxBlurRows(picture, false); }
void Sharpen3x3(TBitmap& picture) { SharpenRows(picture, false); }
void BoxBlur3x3Pumping(TBitmap& picture) { BoxBlurRows(picture, true); }
void Sharpen3x3Pumping(TBitmap& picture) { SharpenRows(picture, true); }

void RepeatInnerEdge(TBitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  const std::size_t b = std::size_t(picture.BytesPerPixel());
  if (h >= 2) std::memcpy(picture.ScanLine(h - 1), picture.ScanLine(h - 2), std::size_t(w) * b);
  if (w >= 2)
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = picture.ScanLine(y);
      std::memcpy(row + std::size_t(w - 1) * b, row + std::size_t(w - 2) * b, b);
    }
}

void LocalContrast(TBitmap& picture, int percent) {
  // Only pixels with a right and a lower neighbour change.
  if (picture.Width() < 2 || picture.Height() < 2) return;
  ByFormat(picture, [&]<int B>() { LocalContrastOf<B>(picture, percent, false); });
}

void LocalContrastToTheSides(TBitmap& picture, int percent) {
  if (picture.Empty()) return;
  ByFormat(picture, [&]<int B>() { LocalContrastOf<B>(picture, percent, true); });
}

void AdaptiveBlockContrast(TBitmap& picture, int amount) {
  if (picture.Empty()) return;
  ByFormat(picture, [&]<int B>() { AdaptiveBlockContrastOf<B>(picture, amount); });
}
