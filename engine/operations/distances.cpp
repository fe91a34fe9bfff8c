#include "engine/operations/distances.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using u8 = std::uint8_t;

#if defined(__SSE2__)
// Sixteen pixels are 48 bytes: byte j of their k-th 16 bytes belongs to channel (16k + j) mod 3,
// so a vector that starts at byte 16k of a run has phase k. Sums of absolute differences
// against zero (or against a colour laid out with the same phase) add up whole channels at once.
// Shorter steps load 8 or 4 bytes into the low end of a vector (the rest zero, which adds
// nothing): 8 pixels are 16 bytes of phase 0 and 8 of phase 1, 4 pixels 8 bytes of phase 0 and
// 4 of phase 2.
struct ChannelLayout {
  __m128i mask[3][3];  // [phase][channel]: 0xff on the channel's bytes
  ChannelLayout() {
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) {
        alignas(16) u8 bytes[16];
        for (int j = 0; j < 16; ++j) bytes[j] = (16 * k + j) % 3 == c ? 0xff : 0;
        mask[k][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
      }
  }
};
const ChannelLayout& Layout() {
  static const ChannelLayout layout;
  return layout;
}
inline __m128i Load16(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load8(const u8* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load4(const u8* p) {
  int v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}
// The two 64-bit halves of a sum of absolute differences, added.
inline int Total(__m128i v) { return _mm_cvtsi128_si32(v) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)); }

// Calls step(vector, phase, byte offset) over the run's vectors and returns the pixels covered.
template <class Step>
int ForVectors(int pixels, Step&& step) {
  int x = 0, offset = 0;
  for (; x + 16 <= pixels; x += 16, offset += 48)
    for (int k = 0; k < 3; ++k) step(Load16, k, offset + 16 * k);
  if (x + 8 <= pixels) {
    step(Load16, 0, offset);
    step(Load8, 1, offset + 16);
    x += 8;
    offset += 24;
  }
  if (x + 4 <= pixels) {
    step(Load8, 0, offset);
    step(Load4, 2, offset + 8);
    x += 4;
  }
  return x;
}
#endif

}  // namespace

int RowDistance(const u8* a, const u8* b, int pixels) {
  int sum = 0, x = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  x = ForVectors(pixels, [&](auto load, int, int at) { acc = _mm_add_epi64(acc, _mm_sad_epu8(load(a + at), load(b + at))); });
  sum = Total(acc);
#endif
  for (a += 3 * x, b += 3 * x; x < pixels; ++x, a += 3, b += 3)
    sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
  return sum;
}

RunColour::RunColour(const int colour[3]) : bgr{colour[0], colour[1], colour[2]} {
  for (int j = 0; j < 48; j += 3) {
    bytes[j] = u8(bgr[0]);
    bytes[j + 1] = u8(bgr[1]);
    bytes[j + 2] = u8(bgr[2]);
  }
}

int RowDistanceToColour(const u8* a, int pixels, const int bgr[3]) {
  int sum = 0, x = 0;
#if defined(__SSE2__)
  if (pixels >= 4) {
    const RunColour colour(bgr);
    // The colour at each phase, as many bytes as the step loads (the rest zero, like the data).
    __m128i acc = _mm_setzero_si128();
    x = ForVectors(pixels, [&](auto load, int k, int at) {
      acc = _mm_add_epi64(acc, _mm_sad_epu8(load(a + at), load(colour.bytes + 16 * k)));
    });
    sum = Total(acc);
  }
#endif
  for (a += 3 * x; x < pixels; ++x, a += 3)
    sum += std::abs(a[0] - bgr[0]) + std::abs(a[1] - bgr[1]) + std::abs(a[2] - bgr[2]);
  return sum;
}

int RowDistanceChange(const u8* a, const u8* b, int pixels, const RunColour& colour) {
  const int* bgr = colour.bgr;
#if defined(__SSE2__)
  const int bytes = 3 * pixels;
  if (bytes >= 16) {
    // Both sums side by side, each vector of a read once. The colour's bytes from offset k on
    // have the phase of a vector starting at 16k; a run's last bytes are read as the vector
    // ending with them, masked to the bytes not yet counted.
    const __m128i c0 = Load16(colour.bytes), c1 = Load16(colour.bytes + 1), c2 = Load16(colour.bytes + 2);
    __m128i after = _mm_setzero_si128(), before = _mm_setzero_si128();
    auto add = [&](int at, __m128i c) {
      const __m128i va = Load16(a + at);
      after = _mm_add_epi64(after, _mm_sad_epu8(va, c));
      before = _mm_add_epi64(before, _mm_sad_epu8(va, Load16(b + at)));
    };
    int at = 0;
    for (; at + 48 <= bytes; at += 48) {
      add(at, c0);
      add(at + 16, c1);
      add(at + 32, c2);
    }
    if (at + 16 <= bytes) {
      add(at, c0);
      at += 16;
      if (at + 16 <= bytes) {
        add(at, c1);
        at += 16;
      }
    }
    if (at < bytes) {
      // 0xff on the last n bytes of the vector loaded from kLast + n.
      alignas(16) static constexpr u8 kLast[32] = {
          0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
      const int start = bytes - 16;
      const __m128i mask = Load16(kLast + (bytes - at));
      const __m128i va = _mm_and_si128(Load16(a + start), mask);
      const __m128i vc = _mm_and_si128(Load16(colour.bytes + start % 3), mask);
      after = _mm_add_epi64(after, _mm_sad_epu8(va, vc));
      before = _mm_add_epi64(before, _mm_sad_epu8(va, _mm_and_si128(Load16(b + start), mask)));
    }
    return Total(after) - Total(before);
  }
#endif
  int sum = 0;
  for (int x = 0; x < pixels; ++x, a += 3, b += 3)
    sum += std::abs(a[0] - bgr[0]) + std::abs(a[1] - bgr[1]) + std::abs(a[2] - bgr[2]) -
           (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]));
  return sum;
}

WindowSums WindowSumsAndDistance(const TBitmap& a, const TBitmap& b, int x0, int y0, int x1, int y1) {
  WindowSums r;
  const int pixels = x1 - x0 + 1;
  if (pixels <= 0 || y1 < y0) return r;
  int x = 0;
#if defined(__SSE2__)
  // Vector sums of 64-bit halves over every row, reduced once at the end.
  const ChannelLayout& layout = Layout();
  const __m128i zero = _mm_setzero_si128();
  __m128i sa[3] = {zero, zero, zero}, sb[3] = {zero, zero, zero}, d = zero;
  for (int y = y0; y <= y1; ++y) {
    const u8* pa = a.ScanLine(y) + std::size_t(x0) * 3;
    const u8* pb = b.ScanLine(y) + std::size_t(x0) * 3;
    x = ForVectors(pixels, [&](auto load, int k, int at) {
      const __m128i va = load(pa + at), vb = load(pb + at);
      d = _mm_add_epi64(d, _mm_sad_epu8(va, vb));
      for (int c = 0; c < 3; ++c) {
        sa[c] = _mm_add_epi64(sa[c], _mm_sad_epu8(_mm_and_si128(va, layout.mask[k][c]), zero));
        sb[c] = _mm_add_epi64(sb[c], _mm_sad_epu8(_mm_and_si128(vb, layout.mask[k][c]), zero));
      }
    });
  }
  auto total64 = [](__m128i v) {
    alignas(16) std::int64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), v);
    return halves[0] + halves[1];
  };
  for (int c = 0; c < 3; ++c) {
    r.a[c] = total64(sa[c]);
    r.b[c] = total64(sb[c]);
  }
  r.distance = total64(d);
#endif
  // The pixels past the vectors' reach, row by row.
  for (int y = y0; y <= y1; ++y) {
    const u8* pa = a.ScanLine(y) + std::size_t(x0 + x) * 3;
    const u8* pb = b.ScanLine(y) + std::size_t(x0 + x) * 3;
    for (int i = x; i < pixels; ++i, pa += 3, pb += 3)
      for (int c = 0; c < 3; ++c) {
        r.a[c] += pa[c];
        r.b[c] += pb[c];
        r.distance += std::abs(pa[c] - pb[c]);
      }
  }
  return r;
}
