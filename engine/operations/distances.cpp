#include "engine/operations/distances.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using u8 = std::uint8_t;

#if defined(__SSE2__)
// Sixteen pixels are 48 bytes: byte j of their k-th 16 bytes belongs to channel (16k + j) mod 3.
// Sums of absolute differences against zero (or against a colour laid out the same way) add up
// whole channels at once.
struct ChannelLayout {
  __m128i mask[3][3];  // [k][channel]: 0xff on the channel's bytes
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
inline __m128i Load(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// The two 64-bit halves of a sum of absolute differences, added.
inline int Total(__m128i v) { return _mm_cvtsi128_si32(v) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)); }
#endif

}  // namespace

int RowDistance(const u8* a, const u8* b, int pixels) {
  int sum = 0, x = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (; x + 16 <= pixels; x += 16, a += 48, b += 48)
    for (int k = 0; k < 3; ++k) acc = _mm_add_epi64(acc, _mm_sad_epu8(Load(a + 16 * k), Load(b + 16 * k)));
  sum = Total(acc);
#endif
  for (; x < pixels; ++x, a += 3, b += 3) sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
  return sum;
}

int RowDistanceToColour(const u8* a, int pixels, const int bgr[3]) {
  int sum = 0, x = 0;
#if defined(__SSE2__)
  if (pixels >= 16) {
    alignas(16) u8 bytes[48];
    for (int j = 0; j < 48; j += 3) {
      bytes[j] = u8(bgr[0]);
      bytes[j + 1] = u8(bgr[1]);
      bytes[j + 2] = u8(bgr[2]);
    }
    const __m128i colour[3] = {Load(bytes), Load(bytes + 16), Load(bytes + 32)};
    __m128i acc = _mm_setzero_si128();
    for (; x + 16 <= pixels; x += 16, a += 48)
      for (int k = 0; k < 3; ++k) acc = _mm_add_epi64(acc, _mm_sad_epu8(Load(a + 16 * k), colour[k]));
    sum = Total(acc);
  }
#endif
  for (; x < pixels; ++x, a += 3)
    sum += std::abs(a[0] - bgr[0]) + std::abs(a[1] - bgr[1]) + std::abs(a[2] - bgr[2]);
  return sum;
}

RowSums RowSumsAndDistance(const u8* a, const u8* b, int pixels) {
  RowSums r;
  int x = 0;
#if defined(__SSE2__)
  const ChannelLayout& layout = Layout();
  const __m128i zero = _mm_setzero_si128();
  __m128i sa[3] = {zero, zero, zero}, sb[3] = {zero, zero, zero}, d = zero;
  for (; x + 16 <= pixels; x += 16, a += 48, b += 48)
    for (int k = 0; k < 3; ++k) {
      const __m128i va = Load(a + 16 * k), vb = Load(b + 16 * k);
      d = _mm_add_epi64(d, _mm_sad_epu8(va, vb));
      for (int c = 0; c < 3; ++c) {
        sa[c] = _mm_add_epi64(sa[c], _mm_sad_epu8(_mm_and_si128(va, layout.mask[k][c]), zero));
        sb[c] = _mm_add_epi64(sb[c], _mm_sad_epu8(_mm_and_si128(vb, layout.mask[k][c]), zero));
      }
    }
  for (int c = 0; c < 3; ++c) {
    r.a[c] = Total(sa[c]);
    r.b[c] = Total(sb[c]);
  }
  r.distance = Total(d);
#endif
  for (; x < pixels; ++x, a += 3, b += 3)
    for (int c = 0; c < 3; ++c) {
      r.a[c] += a[c];
      r.b[c] += b[c];
      r.distance += std::abs(a[c] - b[c]);
    }
  return r;
}
