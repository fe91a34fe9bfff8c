#include "engine/operations/histogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/contract.h"
#include "engine/operations/outer_lines.h"
#include "engine/progress.h"
#include "engine/tables.h"
#include "platform/graphics/arith.h"

std::uint32_t MedianHistogram[256];
int MedianRank = 0;
int MedianLastIndex = -1;

// ---------------------------------------------------------------------------------------------
// Equalisation

void ComputeChannelHistograms(TBitmap& picture, std::uint32_t red[256], std::uint32_t green[256],
                              std::uint32_t blue[256]) {
  std::memset(red, 0, 256 * sizeof(std::uint32_t));
  std::memset(green, 0, 256 * sizeof(std::uint32_t));
  std::memset(blue, 0, 256 * sizeof(std::uint32_t));
  picture.SetPixelFormat(PixelFormat::pf24bit);
  int w = picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    PumpAtRow(y);
    const std::uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      ++blue[p[0]];
      ++green[p[1]];
      ++red[p[2]];
    }
  }
}

void AccumulateHistogram(const float in[256], float out[256]) {
  out[0] = in[0];
  for (int i = 1; i < 256; ++i) out[i] = out[i - 1] + in[i];
}

namespace {

// The equalisation table of one channel.
void EqualisationTable(const std::uint32_t count[256], float exponent, std::uint8_t table[256]) {
  float w[256], cum[256];
  float total = 0.0f;
  for (int i = 0; i < 256; ++i) {
    w[i] = count[i] == 0 ? 0.0f : std::pow(float(count[i]), exponent);
    total = total + w[i];
  }
  AccumulateHistogram(w, cum);
  if (!(total > 0.0f)) {
    // Only an empty picture has no counts; there is nothing to map.
    for (int i = 0; i < 256; ++i) table[i] = std::uint8_t(i);
    return;
  }
  double scale = 255.0 / double(total);
  for (int i = 0; i < 256; ++i) {
    std::int64_t v = Trunc(scale * double(cum[i]));
    table[i] = std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
}

}  // namespace

void EqualizeHistogram(TBitmap& picture, float exponent) { EqualizeHistogram(picture, exponent, picture); }

void EqualizeHistogram(TBitmap& picture, float exponent, TBitmap& measured) {
  std::uint32_t red[256], green[256], blue[256];
  ComputeChannelHistograms(measured, red, green, blue);
  if (&measured != &picture) picture.SetPixelFormat(PixelFormat::pf24bit);
  std::uint8_t tr[256], tg[256], tb[256];
  EqualisationTable(red, exponent, tr);
  EqualisationTable(green, exponent, tg);
  EqualisationTable(blue, exponent, tb);
  int w = picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    PumpAtRow(y);
    std::uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = tb[p[0]];
      p[1] = tg[p[1]];
      p[2] = tr[p[2]];
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Local contrast boost

namespace {

// RB and WB are the bytes per pixel of the two pictures.
template <int RB, int WB>
void BoostLocalContrastRows(const TBitmap& read, TBitmap& written, int strength) {
  int w = read.Width(), h = read.Height();
  // The last column and row that are written (both pictures must hold the pixel).
  int lastX = std::min(w, written.Width()) - 3;
  int lastY = std::min(h, written.Height()) - 3;
  if (lastX < 2 || lastY < 2) return;
  int divisor = 256 - std::min(strength, 255);
  // n / divisor truncated toward zero as |n| * reciprocal >> 32 with the sign put back: exact for
  // every |n| below 2^16 (here at most 255 * 255) and divisors up to 2^16.
  std::uint64_t reciprocal = (std::uint64_t(1) << 32) / std::uint64_t(divisor) + 1;
  auto divide = [reciprocal](int n) {
    int q = int((std::uint64_t(n < 0 ? -n : n) * reciprocal) >> 32);
    return n < 0 ? -q : q;
  };
  bool inPlace = &read == &written;

  // The 16 cells are the four columns x-2, x-1, x+1, x+2 of the 5 x 5 window without the
  // diagonal cells (x-2, y-2), (x-1, y-1), (x+1, y+1), (x+2, y+2). Five-row column sums slide
  // down the picture; in place they follow every changed pixel, so each window sees exactly
  // the values a cell-by-cell sum would see. Along a row the five column sums around x are held
  // in locals and shifted one column per pixel.
  std::vector<int> sums(std::size_t(w) * 3, 0);
  for (int j = 0; j < 5; ++j) {
    const std::uint8_t* p = read.ScanLine(j);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) sums[std::size_t(x) * 3 + c] += p[x * RB + c];
  }
  for (int y = 2; y <= lastY; ++y) {
    // The column sums are held in a vector of their own; the rows are fetched after the pump.
    PumpAtRow(y);
    if (y > 2) {
      const std::uint8_t* out = read.ScanLine(y - 3);
      const std::uint8_t* in = read.ScanLine(y + 2);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) sums[std::size_t(x) * 3 + c] += in[x * RB + c] - out[x * RB + c];
    }
    const std::uint8_t* r0 = read.ScanLine(y - 2);
    const std::uint8_t* r1 = read.ScanLine(y - 1);
    const std::uint8_t* r2 = read.ScanLine(y);
    const std::uint8_t* r3 = read.ScanLine(y + 1);
    const std::uint8_t* r4 = read.ScanLine(y + 2);
    std::uint8_t* dst = written.ScanLine(y);
    int* S = sums.data();
    int a[3], b[3], m0[3], p1[3], p2[3];
    for (int c = 0; c < 3; ++c) {
      a[c] = S[0 + c];
      b[c] = S[3 + c];
      m0[c] = S[6 + c];
      p1[c] = S[9 + c];
      p2[c] = S[12 + c];
    }
    for (int x = 2; x <= lastX; ++x) {
      int m[3], v[3];
      int delta = 0;
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        int sum = a[c] + b[c] + p1[c] + p2[c] - r0[(x - 2) * RB + c] - r1[(x - 1) * RB + c] -
                  r3[(x + 1) * RB + c] - r4[(x + 2) * RB + c];
        m[c] = sum / 24;
        v[c] = r2[x * RB + c];
        delta += v[c] - m[c];
      }
      int contrast = std::abs(delta) / 3;
      bool more = x + 3 < w;
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        int n = ClampByte(v[c] + divide((v[c] - m[c]) * contrast));
        dst[x * WB + c] = std::uint8_t(n);
        if (inPlace) {
          m0[c] += n - v[c];
          S[x * 3 + c] = m0[c];
        }
        a[c] = b[c];
        b[c] = m0[c];
        m0[c] = p1[c];
        p1[c] = p2[c];
        if (more) p2[c] = S[(x + 3) * 3 + c];
      }
    }
  }
}

}  // namespace

void BoostLocalContrast(const TBitmap& read, TBitmap& written, int strength) {
  if (read.Width() < 5 || read.Height() < 5) return;
  bool r3 = read.Format() == PixelFormat::pf24bit, w3 = written.Format() == PixelFormat::pf24bit;
  if (r3 && w3)
    BoostLocalContrastRows<3, 3>(read, written, strength);
  else if (r3)
    BoostLocalContrastRows<3, 4>(read, written, strength);
  else if (w3)
    BoostLocalContrastRows<4, 3>(read, written, strength);
  else
    BoostLocalContrastRows<4, 4>(read, written, strength);
}

void BoostLocalContrastToTheSides(TBitmap& picture, int strength, OuterLines* inside) {
  const int w = picture.Width(), h = picture.Height();
  if (w < 5 || h < 5) return;
  const int B = picture.BytesPerPixel();
  // Every cell of a side pixel's neighbourhood lies within four lines of a side: those lines
  // are kept as they are before the boost.
  const OuterLines bands(picture, 4);
  auto fold = [](int v, int n) { return v < 0 ? -v : (v >= n ? 2 * n - 2 - v : v); };
  auto before = [&](int x, int y) { return bands.At(fold(x, w), fold(y, h)); };

  // The inside pass never writes the two outer lines, so the view's lines can stand in for the
  // picture's while it runs.
  if (inside) inside->SwapWith(picture);
  BoostLocalContrast(picture, picture, strength);
  if (inside) inside->SwapWith(picture);

  const int divisor = 256 - std::min(strength, 255);
  auto boost = [&](int x, int y) {
    int sum[3] = {0, 0, 0};
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j) {
        if (i == 0 || i == j) continue;
        // The cells before the pixel in the boost's order are read boosted, as the inside reads
        // them: on a flat picture, a neighbourhood read wholly from before the boost pushed
        // the sides lighter than the inside, and the tone equalisation after it made that a
        // light line.
        const bool done = j < 0 || (j == 0 && i < 0);
        const std::uint8_t* p = done ? picture.ScanLine(fold(y + j, h)) + std::size_t(fold(x + i, w)) * B
                                     : before(x + i, y + j);
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
      }
    const std::uint8_t* v = before(x, y);
    int m[3], delta = 0;
    for (int c = 0; c < 3; ++c) {
      m[c] = sum[c] / 24;
      delta += v[c] - m[c];
    }
    const int contrast = std::abs(delta) / 3;
    std::uint8_t* out = picture.ScanLine(y) + std::size_t(x) * B;
    for (int c = 0; c < 3; ++c) out[c] = std::uint8_t(ClampByte(v[c] + (v[c] - m[c]) * contrast / divisor));
  };
  for (int y = 0; y < h; ++y) {
    PumpAtRow(y);
    if (y < 2 || y >= h - 2) {
      for (int x = 0; x < w; ++x) boost(x, y);
    } else {
      for (int x : {0, 1, w - 2, w - 1}) boost(x, y);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Median filters

void SortByteArray(std::span<std::uint8_t> values, int ascending) {
  std::size_t count[256] = {};
  for (std::uint8_t v : values) ++count[v];
  std::size_t k = 0;
  if (ascending == 1) {
    for (int v = 0; v < 256; ++v)
      for (std::size_t n = 0; n < count[v]; ++n) values[k++] = std::uint8_t(v);
  } else {
    for (int v = 255; v >= 0; --v)
      for (std::size_t n = 0; n < count[v]; ++n) values[k++] = std::uint8_t(v);
  }
}

int HistogramRank(std::span<const std::uint16_t> values, int start) {
  std::memcpy(MedianHistogram, ZeroHistogram, sizeof(MedianHistogram));
  std::size_t n = std::min(values.size(), std::size_t(std::max(MedianLastIndex + 1, 0)));
  for (std::size_t i = 0; i < n; ++i) ++MedianHistogram[values[i] & 255];
  std::uint32_t total = 0;
  for (int level = std::max(start, 0); level <= 255; ++level) {
    total += MedianHistogram[level];
    if (std::int64_t(total) >= MedianRank) return level;
  }
  return 0;
}

namespace {

// A 256-bin histogram that tracks its k-th smallest value (counted from 0) as values come and
// go: `level` is that value and `below` the count of values under it. Consecutive windows
// overlap almost entirely, so the level moves only a few steps per window.
struct RankTracker {
  int bins[256];
  int level;
  int below;

  void Clear() {
    std::memset(bins, 0, sizeof(bins));
    level = 0;
    below = 0;
  }
  void Add(int v) {
    ++bins[v];
    below += v < level;
  }
  void Remove(int v) {
    --bins[v];
    below -= v < level;
  }
  // Moves `level` to the k-th smallest value; needs 0 <= k < number of values.
  int Select(int k) {
    while (below > k) {
      --level;
      below -= bins[level];
    }
    while (below + bins[level] <= k) {
      below += bins[level];
      ++level;
    }
    return level;
  }
  // After Select(k): the (k-1)-th smallest value.
  int Previous(int k) const {
    if (below <= k - 1) return level;
    int v = level - 1;
    while (bins[v] == 0) --v;
    return v;
  }
};

// ---- Rank of a square window, many bytes at a time ----
//
// Output byte j of a row is the k-th smallest (from 0) of the B x B bytes rows[r][j + shift + 3m]
// (r, m = 0..B-1): the same channel of B neighbouring pixels in each of B rows. The value is
// built bit by bit from the top: a candidate t stays when at most k window values lie below it.
// Every vector lane is a channel of one pixel, so N bytes cover N / 3 pixels at once.
constexpr int kMaxSimdWindow = 11;
using RankSpanFn = void (*)(const std::uint8_t* const* rows, int shift, int k, int from, int to,
                            std::uint8_t* out);

#if defined(__GNUC__)
// Byte vectors of N bytes (spelled out per width: the vector attribute needs a fixed size).
template <int N>
struct Lanes;
template <>
struct Lanes<16> {
  typedef std::uint8_t Unsigned __attribute__((vector_size(16)));
  typedef std::int8_t Signed __attribute__((vector_size(16)));
};
template <>
struct Lanes<32> {
  typedef std::uint8_t Unsigned __attribute__((vector_size(32)));
  typedef std::int8_t Signed __attribute__((vector_size(32)));
};

// N output bytes at once. Values and candidates are compared with their top bit flipped, as
// signed bytes: one compare instruction instead of an unsigned emulation. Counts stay below 128.
template <int B, int N>
[[gnu::always_inline]] inline void RankChunk(const std::uint8_t* const* rows, int at, int k, std::uint8_t* out) {
  using U = typename Lanes<N>::Unsigned;
  using S = typename Lanes<N>::Signed;
  const S limit = S{} + std::int8_t(k);
  const U flip = U{} + std::uint8_t(0x80);
  S values[B * B];
#pragma GCC unroll 16
  for (int r = 0; r < B; ++r) {
    const std::uint8_t* p = rows[r] + at;
#pragma GCC unroll 16
    for (int m = 0; m < B; ++m) {
      U v;
      std::memcpy(&v, p + 3 * m, N);
      values[r * B + m] = (S)(v ^ flip);
    }
  }
  U result = U{};
  for (int bit = 128; bit != 0; bit >>= 1) {
    U candidate = result | std::uint8_t(bit);
    S flipped = (S)(candidate ^ flip);
    // Four partial counts, so the additions do not form one long chain.
    S below[4] = {S{}, S{}, S{}, S{}};
#pragma GCC unroll 128
    for (int i = 0; i < B * B; ++i) below[i % 4] -= (values[i] < flipped);
    S total = (below[0] + below[1]) + (below[2] + below[3]);
    result = total <= limit ? candidate : result;
  }
  std::memcpy(out, &result, N);
}
#endif

// Writes out[from..to) exactly and reads only the windows of those bytes: a range of N bytes
// or more ends with a chunk that overlaps the one before it instead of running past `to`.
template <int B, int N>
[[gnu::always_inline]] inline void RankSpanBody(const std::uint8_t* const* rows, int shift, int k,
                                                int from, int to, std::uint8_t* out) {
#if defined(__GNUC__)
  if (to - from >= N) {
    for (int j = from;; j += N) {
      if (j > to - N) j = to - N;
      RankChunk<B, N>(rows, j + shift, k, out + j);
      if (j == to - N) break;
    }
    return;
  }
#endif
  for (int j = from; j < to; ++j) {
    int result = 0;
    for (int bit = 128; bit != 0; bit >>= 1) {
      int candidate = result | bit, below = 0;
      for (int r = 0; r < B; ++r)
        for (int m = 0; m < B; ++m) below += rows[r][j + shift + 3 * m] < candidate;
      if (below <= k) result = candidate;
    }
    out[j] = std::uint8_t(result);
  }
}

// 16-byte vectors: every 64-bit processor has them (SSE2, NEON).
template <int B>
void RankSpanPlain(const std::uint8_t* const* rows, int shift, int k, int from, int to, std::uint8_t* out) {
  RankSpanBody<B, 16>(rows, shift, k, from, to, out);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ATV_HAVE_WIDE_RANK 1
template <int B>
__attribute__((target("avx2"))) void RankSpanAvx2(const std::uint8_t* const* rows, int shift, int k,
                                                  int from, int to, std::uint8_t* out) {
  RankSpanBody<B, 32>(rows, shift, k, from, to, out);
}
#endif

bool g_baselineRankVectors = false;

// 32-byte vectors where the processor has them; every width gives the same bytes.
template <int... B>
RankSpanFn PickRankSpan(int b, std::integer_sequence<int, B...>) {
#ifdef ATV_HAVE_WIDE_RANK
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const RankSpanFn wide[] = {nullptr, RankSpanAvx2<B + 1>...};
  if (avx2 && !g_baselineRankVectors) return wide[b];
#endif
  static const RankSpanFn plain[] = {nullptr, RankSpanPlain<B + 1>...};
  return plain[b];
}

// The routine for a B x B window, 1 <= B <= kMaxSimdWindow.
RankSpanFn RankSpan(int b) { return PickRankSpan(b, std::make_integer_sequence<int, kMaxSimdWindow>{}); }

// The median of the window of (x, y) clipped to the picture (w x h), for pixels near the edges.
void ClippedMedian(const TBitmap& picture, int w, int h, int x, int y, int half, std::uint8_t* out) {
  std::uint8_t values[3][kMaxSimdWindow * kMaxSimdWindow];
  int n = 0;
  int left = std::max(x - half, 0), right = std::min(x + half, w - 1);
  int top = std::max(y - half, 0), bottom = std::min(y + half, h - 1);
  for (int yy = top; yy <= bottom; ++yy) {
    const std::uint8_t* p = picture.ScanLine(yy) + left * 3;
    for (int xx = left; xx <= right; ++xx, p += 3, ++n) {
      values[0][n] = p[0];
      values[1][n] = p[1];
      values[2][n] = p[2];
    }
  }
  int k = n / 2;
  for (int c = 0; c < 3; ++c) {
    std::uint8_t* v = values[c];
    std::nth_element(v, v + k, v + n);
    int upper = v[k];
    out[c] = std::uint8_t(n % 2 == 1 ? upper : (*std::max_element(v, v + k) + upper) / 2);
  }
}

// Any window size, any picture: column by column, the window slides down through three
// tracked histograms.
bool MedianColumnsTracked(const TBitmap& picture, TBitmap& out, int half, bool stoppable) {
  int w = picture.Width(), h = picture.Height();
  int bpp = picture.BytesPerPixel();
  RankTracker trackers[3];
  for (int x = 0; x < w; ++x) {
    Pump();
    if (stoppable && Aborted()) return false;
    int left = std::max(x - half, 0), right = std::min(x + half, w - 1);
    int columns = right - left + 1;
    for (RankTracker& t : trackers) t.Clear();
    auto addRow = [&](int row) {
      const std::uint8_t* p = picture.ScanLine(row) + left * bpp;
      for (int i = 0; i < columns; ++i, p += bpp) {
        trackers[0].Add(p[0]);
        trackers[1].Add(p[1]);
        trackers[2].Add(p[2]);
      }
    };
    auto removeRow = [&](int row) {
      const std::uint8_t* p = picture.ScanLine(row) + left * bpp;
      for (int i = 0; i < columns; ++i, p += bpp) {
        trackers[0].Remove(p[0]);
        trackers[1].Remove(p[1]);
        trackers[2].Remove(p[2]);
      }
    };
    for (int row = 0; row <= std::min(half, h - 1); ++row) addRow(row);
    for (int y = 0; y < h; ++y) {
      int top = std::max(y - half, 0), bottom = std::min(y + half, h - 1);
      int n = columns * (bottom - top + 1);
      int k = n / 2;
      std::uint8_t* d = out.ScanLine(y) + x * 3;
      for (int c = 0; c < 3; ++c) {
        int upper = trackers[c].Select(k);
        d[c] = std::uint8_t(n % 2 == 1 ? upper : (trackers[c].Previous(k) + upper) / 2);
      }
      if (y - half >= 0) removeRow(y - half);
      if (y + half + 1 < h) addRow(y + half + 1);
    }
  }
  return true;
}

// Windows up to kMaxSimdWindow: strips of columns, each strip row by row. Before a strip is
// computed, the checkpoints of its columns run in order (pump, then the stop flag); a stop at
// column x computes the strip's columns before x and ends.
bool MedianColumnsStrips(const TBitmap& picture, TBitmap& out, int half, bool stoppable) {
  constexpr int kStrip = 128;
  int w = picture.Width(), h = picture.Height();
  int side = 2 * half + 1;
  int k = side * side / 2;
  RankSpanFn rank = RankSpan(side);
  const std::uint8_t* rows[kMaxSimdWindow];
  for (int x0 = 0; x0 < w; x0 += kStrip) {
    int x1 = std::min(x0 + kStrip, w);
    int done = x0;
    for (; done < x1; ++done) {
      Pump();
      if (stoppable && Aborted()) break;
    }
    // Interior columns (whole window inside) of this strip.
    int ia = std::max(x0, half), ib = std::min(done, w - half);
    for (int y = 0; y < h; ++y) {
      std::uint8_t* d = out.ScanLine(y);
      bool interiorRow = y >= half && y < h - half && ia < ib;
      if (interiorRow) {
        for (int r = 0; r < side; ++r) rows[r] = picture.ScanLine(y - half + r);
        rank(rows, -3 * half, k, ia * 3, ib * 3, d);
      }
      for (int x = x0; x < done; ++x) {
        if (interiorRow && x >= ia && x < ib) {
          x = ib - 1;
          continue;
        }
        ClippedMedian(picture, w, h, x, y, half, d + x * 3);
      }
    }
    if (done < x1) return false;
  }
  return true;
}

}  // namespace

void UseBaselineRankVectors(bool on) { g_baselineRankVectors = on; }

namespace {
bool MedianFilter(const TBitmap& picture, TBitmap& result, int size, bool stoppable) {
  int half = std::max(size, 0) / 2;
  TBitmap out(picture.Width(), picture.Height());
  bool completed;
  if (2 * half + 1 <= kMaxSimdWindow && picture.Format() == PixelFormat::pf24bit)
    completed = MedianColumnsStrips(picture, out, half, stoppable);
  else
    completed = MedianColumnsTracked(picture, out, half, stoppable);
  result = std::move(out);
  return completed;
}
}  // namespace

bool MedianFilterBitmap(const TBitmap& picture, TBitmap& result, int size) {
  return MedianFilter(picture, result, size, true);
}

void MedianFilterBitmapToEnd(const TBitmap& picture, TBitmap& result, int size) {
  MedianFilter(picture, result, size, false);
}

void MedianFilterHistogram(const TBitmap& src, TBitmap& dst, int b, int stage, int stages) {
  b = std::clamp(b, 2, 11);
  int w = src.Width(), h = src.Height();
  TBitmap source24;
  const TBitmap* s = &src;
  if (src.Format() != PixelFormat::pf24bit) {
    source24 = src;
    source24.SetPixelFormat(PixelFormat::pf24bit);
    s = &source24;
  }
  // The padded source P, (w + 2b) x (h + 2b): copies of the source drawn at (0, 0), (0, b),
  // (b, 0) and (b, b) on black, so its top and left margins repeat the source's edge region and
  // its right and bottom margins stay black. Its rows are made as the blocks reach them, into a
  // ring of b rows.
  int paddedBytes = (w + 2 * b) * 3;
  std::vector<std::uint8_t> ring(std::size_t(paddedBytes) * std::size_t(b));
  auto paddedRow = [&](int py) { return ring.data() + std::size_t(py % b) * std::size_t(paddedBytes); };
  auto makePaddedRow = [&](int py) {
    std::uint8_t* row = paddedRow(py);
    std::memset(row, 0, std::size_t(paddedBytes));
    const int origins[4][2] = {{0, 0}, {0, b}, {b, 0}, {b, b}};
    for (const auto& o : origins) {
      int sy = py - o[1];
      if (sy >= 0 && sy < h) std::memcpy(row + o[0] * 3, s->ScanLine(sy), std::size_t(w) * 3);
    }
  };

  MedianRank = (b * b - 1) / 2;
  MedianLastIndex = b * b - 1;
  RankSpanFn rank = RankSpan(b);
  TBitmap out(w, h);
  const std::uint8_t* rows[11];
  int made = 0;  // padded rows below this one are in the ring (the last b of them)
  // Result pixel (x, y) is the MedianRank-th smallest (from 1) of the b x b block of P whose
  // top-left corner is (x + b - b / 2, y + b - b / 2). Each row of blocks i of P is reported
  // and polled whether or not it lands inside the result.
  int offset = b - b / 2;
  for (int i = 0; i <= h + b - 1; ++i) {
    ShowProgress(i, h - b - 1, stage, stages);
    if (!PreviewMode()) Pump();
    if (Aborted()) return;
    int y = i - offset;
    if (y < 0 || y >= h) continue;
    made = std::max(made, i);
    for (; made < i + b; ++made) makePaddedRow(made);
    for (int r = 0; r < b; ++r) rows[r] = paddedRow(i + r);
    rank(rows, offset * 3, MedianRank - 1, 0, w * 3, out.ScanLine(y));
  }
  dst = std::move(out);
}
