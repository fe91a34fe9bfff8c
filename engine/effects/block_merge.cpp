#include "engine/effects/block_merge.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
using u8 = std::uint8_t;

// The six bytes of two pixels as one number.
inline std::uint64_t TwoPixels(const u8* p) {
  std::uint32_t low;
  std::uint16_t high;
  std::memcpy(&low, p, 4);
  std::memcpy(&high, p + 4, 2);
  return low | std::uint64_t(high) << 32;
}

inline int Distance(const u8* a, const u8* q) {
  return std::max({2 * std::abs(q[2] - a[2]), std::abs(q[1] - a[1]), std::abs(q[0] - a[0])});
}

// Rounded means of n = 2, 3, 4 values by their sum: sum div n, one up when the remainder
// exceeds half of n.
struct MeanTable {
  u8 of[5][4 * 255 + 1];
  MeanTable() {
    for (int n = 2; n <= 4; ++n)
      for (int sum = 0; sum <= n * 255; ++sum) of[n][sum] = u8(sum / n + (sum % n > n / 2 ? 1 : 0));
  }
};
const MeanTable kMeans;
}  // namespace

void MergeBlockRow(TBitmap& picture, int row, int offset, int bias) {
  const int blocks = picture.Width() / 2 - 1;
  u8* top = picture.ScanLine(row) + std::size_t(offset) * 3;
  u8* bottom = picture.ScanLine(row + 1) + std::size_t(offset) * 3;
  // Blocks never overlap, so each one reads only its own four pixels; the work is written
  // without branches on the colours. Four equal pixels stay as they are whether they merge or
  // not, and flat patches are made of such blocks: they are passed over.
  for (int j = 0; j < blocks; ++j, top += 6, bottom += 6) {
    const std::uint64_t upper = TwoPixels(top), lower = TwoPixels(bottom);
    if (upper == lower && (upper & 0xFFFFFF) == (upper >> 24)) continue;
    u8* const a = top;
    u8* const b = top + 3;
    u8* const e = bottom;
    u8* const f = bottom + 3;
    const int limit = bias + (a[0] + a[1] + a[2]) / 30;
    const int jb = Distance(a, b) < limit, je = Distance(a, e) < limit, jf = Distance(a, f) < limit;
    const int n = 1 + jb + je + jf;
    if (n == 1) continue;
    const u8* means = kMeans.of[n];
    u8 mean[3];
    for (int c = 0; c < 3; ++c) mean[c] = means[a[c] + jb * b[c] + je * e[c] + jf * f[c]];
    for (int c = 0; c < 3; ++c) {
      a[c] = mean[c];
      b[c] = jb ? mean[c] : b[c];
      e[c] = je ? mean[c] : e[c];
      f[c] = jf ? mean[c] : f[c];
    }
  }
}

void MergeBlockPass(TBitmap& picture, int offset, int bias) {
  const int rows = picture.Height() / 2 - 1;
  for (int i = 0; i < rows; ++i) MergeBlockRow(picture, 2 * i + offset, offset, bias);
}
