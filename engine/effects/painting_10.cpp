#include "engine/effects/painting_10.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <immintrin.h>
#include <vector>

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using i64 = std::int64_t;

// a div d for d = 1..5, and a * 10 div 15, for every alpha a.
struct WeightTables {
  u8 t[6][256];
  WeightTables() {
    for (int a = 0; a < 256; ++a) {
      for (int d = 1; d <= 5; ++d) t[d - 1][a] = u8(a / d);
      t[5][a] = u8(a * 10 / 15);
    }
  }
};
const WeightTables kWeightTables;
const auto& kWeights = kWeightTables.t;

bool g_plain = false;  // tests: the per-pixel loop only
constexpr std::size_t kPlanePad = 32;

// What one stroke lays, the same at every pixel it touches. Colours are in the pictures' byte
// order (blue, green, red).
struct StrokePaint {
  int c[3] = {}, c2[3] = {};  // the paint for dense bristles and its brighter twin for thin ones
  int d = 1;                  // the weight is alpha div d, or two thirds of alpha when d is 0
  int q = 0;                  // the closeness below which a pixel takes the gentler weight
  bool fine = false, small = false;
  bool breakable = false;     // below level 1700 the row stops at the pixel that passes the limit
  i64 limit = 0;
  struct Paint {
    u8 p0, p1, p2, w0;
  };
  Paint paints[256];  // per brush alpha
};

// Lays the brush over n pixels of a row: `alpha` and `ink` (255 - red) are the brush's, src and
// dst the pictures' rows (3 bytes a pixel). Off-colour pixels add to `count`; a breakable row
// stops at the pixel that takes it past the limit, before laying it. Without a count (paint
// laid in a side's mirror image) nothing is counted and the row is laid whole. `laid`, where
// given, marks the pixels that take paint.
void LayRowPlain(const StrokePaint& sp, const u8* alpha, const u8* ink, const u8* src, u8* dst, int n, i64* count,
                 u8* laid) {
  for (int i = 0; i < n; ++i, src += 3, dst += 3) {
    const int a = alpha[i];
    if (a < 15) continue;
    const StrokePaint::Paint pa = sp.paints[a];
    const int w0 = pa.w0, p0 = pa.p0, p1 = pa.p1, p2 = pa.p2;
    const int e = std::abs(src[0] - p0) + std::abs(src[1] - p1) + std::abs(src[2] - p2) + 1;
    if (e >= 500 && count) {
      ++*count;
      if (sp.breakable && *count > sp.limit) return;
    }
    const int g = 10 * e;
    int w;
    if (sp.fine)
      w = w0 - g / 22;
    else if (e < sp.q + 1 || sp.small)
      w = w0 - g / 18;
    else
      w = w0 - g / 12;
    if (w < 5) continue;
    if (w > 255) w = 255;
    if (laid) laid[i] = 1;
    const int wi = w * ink[i];
    dst[0] = u8(((256 - w) * dst[0] + ((wi * p0) >> 8)) >> 8);
    dst[1] = u8(((256 - w) * dst[1] + ((wi * p1) >> 8)) >> 8);
    dst[2] = u8(((256 - w) * dst[2] + ((wi * p2) >> 8)) >> 8);
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ATV_PAINTING10_WIDE 1
// Byte shuffles between 16 pixels of 3 bytes (three 16-byte blocks) and three channel vectors.
struct ChannelShuffles {
  alignas(16) u8 split[3][3][16];  // [channel][block]: the channel's bytes taken from the block
  alignas(16) u8 join[3][3][16];   // [block][channel]: the block's bytes taken from the channel
};
constexpr ChannelShuffles MakeChannelShuffles() {
  ChannelShuffles m{};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 16; ++j) {
      const int p = 3 * j + k;
      for (int b = 0; b < 3; ++b) m.split[k][b][j] = p / 16 == b ? u8(p % 16) : u8(0x80);
    }
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < 16; ++i) {
      const int p = 16 * b + i;
      for (int k = 0; k < 3; ++k) m.join[b][k][i] = p % 3 == k ? u8(p / 3) : u8(0x80);
    }
  return m;
}
constexpr ChannelShuffles kShuffles = MakeChannelShuffles();

__attribute__((target("avx2"))) inline __m128i Mask(const u8* m) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

// The channels of 16 pixels at p, each widened to 16-bit lanes.
__attribute__((target("avx2"))) inline void Split(const u8* p, __m256i out[3]) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  for (int k = 0; k < 3; ++k) {
    const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, Mask(kShuffles.split[k][0])),
                                                _mm_shuffle_epi8(b, Mask(kShuffles.split[k][1]))),
                                   _mm_shuffle_epi8(c, Mask(kShuffles.split[k][2])));
    out[k] = _mm256_cvtepu8_epi16(v);
  }
}

// Three channel vectors of 16-bit lanes (values 0..255) back into 16 pixels at p.
__attribute__((target("avx2"))) inline void Join(const __m256i in[3], u8* p) {
  __m128i v[3];
  for (int k = 0; k < 3; ++k) v[k] = _mm_packus_epi16(_mm256_castsi256_si128(in[k]), _mm256_extracti128_si256(in[k], 1));
  for (int b = 0; b < 3; ++b) {
    const __m128i block = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], Mask(kShuffles.join[b][0])),
                                                    _mm_shuffle_epi8(v[1], Mask(kShuffles.join[b][1]))),
                                       _mm_shuffle_epi8(v[2], Mask(kShuffles.join[b][2])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * b), block);
  }
}

// The same, 16 pixels at a time in 16-bit lanes. Divisions by constants are high halves of
// products (exact over the ranges that occur: alpha up to 255, 10 e up to 7660); the blend's
// 17-bit sum is added from its high and low bytes.
__attribute__((target("avx2"))) void LayRowAvx2(const StrokePaint& sp, const u8* alpha, const u8* ink, const u8* src,
                                                 u8* dst, int n, i64* count, u8* laid, int before, int after) {
  const __m256i zero = _mm256_setzero_si256(), lowByte = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1);
  const __m256i k256 = _mm256_set1_epi16(256), ten = _mm256_set1_epi16(10);
  const __m256i m22 = _mm256_set1_epi16(short(2979)), m18 = _mm256_set1_epi16(short(3641)),
                m12 = _mm256_set1_epi16(short(5462));
  const __m256i below15 = _mm256_set1_epi16(14), below500 = _mm256_set1_epi16(499), below5 = _mm256_set1_epi16(4);
  const __m256i qLimit = _mm256_set1_epi16(short(sp.q + 1));
  const __m256i smallAll = sp.small ? _mm256_set1_epi16(-1) : zero;
  __m256i c2[3], dc[3];
  for (int k = 0; k < 3; ++k) {
    c2[k] = _mm256_set1_epi16(short(sp.c2[k]));
    dc[k] = _mm256_set1_epi16(short(sp.c[k] - sp.c2[k]));
  }
  const int d = sp.d;
  const __m256i dMagic = _mm256_set1_epi16(short(d == 0 || d == 3 ? 21846 : d == 5 ? 13108 : d == 2 ? 32768 : 16384));
  const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (int i = 0; i < n; i += 16) {
    // A last window of fewer than 16 pixels is laid over 16 that the row has (the others kept
    // as they are), moved back when the row ends before them.
    int start = i, first = 0, last = 15;
    if (n - i < 16) {
      if (after - i >= 16) {
        last = n - i - 1;
      } else if (before + n >= 16) {
        start = n - 16;
        first = i - start;
      } else {
        LayRowPlain(sp, alpha + i, ink + i, src + 3 * i, dst + 3 * i, n - i, count, laid ? laid + i : nullptr);
        return;
      }
    }
    const __m256i inRow = _mm256_and_si256(_mm256_cmpgt_epi16(lane, _mm256_set1_epi16(short(first - 1))),
                                           _mm256_cmpgt_epi16(_mm256_set1_epi16(short(last + 1)), lane));
    const u8* s = src + 3 * start;
    u8* o = dst + 3 * start;
    const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + start)));
    const __m256i valid = _mm256_and_si256(inRow, _mm256_cmpgt_epi16(a, below15));
    __m256i sv[3], p[3];
    Split(s, sv);
    __m256i e = one;
    for (int k = 0; k < 3; ++k) {
      p[k] = _mm256_add_epi16(c2[k], _mm256_srai_epi16(_mm256_mullo_epi16(a, dc[k]), 8));
      e = _mm256_add_epi16(e, _mm256_abs_epi16(_mm256_sub_epi16(sv[k], p[k])));
    }
    if (count) {
      const __m256i off = _mm256_and_si256(valid, _mm256_cmpgt_epi16(e, below500));
      const int k = __builtin_popcount(unsigned(_mm256_movemask_epi8(off))) / 2;
      if (sp.breakable && *count + k > sp.limit) {
        // The limit is passed inside this window: the rest of the row, one at a time.
        LayRowPlain(sp, alpha + i, ink + i, src + 3 * i, dst + 3 * i, n - i, count, laid ? laid + i : nullptr);
        return;
      }
      *count += k;
    }
    const __m256i w0 = d == 1 ? a : _mm256_mulhi_epu16(d == 0 ? _mm256_slli_epi16(a, 1) : a, dMagic);
    const __m256i g = _mm256_mullo_epi16(e, ten);
    __m256i t;
    if (sp.fine) {
      t = _mm256_mulhi_epu16(g, m22);
    } else {
      const __m256i gentle = _mm256_or_si256(_mm256_cmpgt_epi16(qLimit, e), smallAll);
      t = _mm256_blendv_epi8(_mm256_mulhi_epu16(g, m12), _mm256_mulhi_epu16(g, m18), gentle);
    }
    __m256i w = _mm256_max_epi16(_mm256_sub_epi16(w0, t), zero);
    w = _mm256_and_si256(w, _mm256_and_si256(valid, _mm256_cmpgt_epi16(w, below5)));
    if (laid) {
      // The laid pixels' weights are 5..255, every other lane's 0.
      __m128i* l = reinterpret_cast<__m128i*>(laid + start);
      const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
      _mm_storeu_si128(l, _mm_or_si128(_mm_loadu_si128(l), bytes));
    }
    const __m256i wi =
        _mm256_mullo_epi16(w, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ink + start))));
    const __m256i keep = _mm256_sub_epi16(k256, w);
    __m256i ov[3];
    Split(o, ov);
    for (int c = 0; c < 3; ++c) {
      const __m256i t0 = _mm256_mullo_epi16(keep, ov[c]);
      const __m256i t1 = _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(wi, p[c]), 8),
                                         _mm256_srli_epi16(_mm256_mullo_epi16(wi, p[c]), 8));
      const __m256i low = _mm256_srli_epi16(_mm256_add_epi16(_mm256_and_si256(t0, lowByte), _mm256_and_si256(t1, lowByte)), 8);
      ov[c] = _mm256_add_epi16(_mm256_add_epi16(_mm256_srli_epi16(t0, 8), _mm256_srli_epi16(t1, 8)), low);
    }
    Join(ov, o);
  }
}
#endif

// `before` and `after`: the pixels the row has before the first laid one and from it on.
using LayRow = void (*)(const StrokePaint&, const u8*, const u8*, const u8*, u8*, int, i64*, u8*, int before,
                        int after);
void LayRowPlainAt(const StrokePaint& sp, const u8* alpha, const u8* ink, const u8* src, u8* dst, int n, i64* count,
                   u8* laid, int, int) {
  LayRowPlain(sp, alpha, ink, src, dst, n, count, laid);
}
LayRow PickLayRow() {
#ifdef ATV_PAINTING10_WIDE
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !g_plain) return LayRowAvx2;
#endif
  return LayRowPlainAt;
}

class Painting10 {
 public:
  Painting10(TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4, bool preview)
      : src_(src), dst_(dst), P1_(P1), P2_(P2), P4_(P4), end_(4 * P0), s3_(P3 / 2 + 128), preview_(preview) {}
  void Run();

 private:
  EngineHost& h_ = Host();
  TBitmap& src_;
  TBitmap& dst_;
  int P1_, P2_, P4_, end_, s3_;
  bool preview_;
  TBitmap brush_;
  std::vector<u8> alpha_, ink_;          // the brush's alpha and 255 - red, row by row
  std::vector<u8> alphaReversed_, inkReversed_;  // the same with every row reversed
  int bw_ = 0, bh_ = 0;
  // Per pixel, whether a stroke has laid paint on it itself (not through a side's mirror
  // image); kept while strokes still seek bare canvas.
  std::vector<u8> laid_;
  int lastLen_ = 0, lastWid_ = 0;  // the previous painted stroke (none before the first)
  std::vector<int> reach_;

  // One stroke at level L; false when it ended for too many off-colour pixels.
  bool Stroke(int L);
};

bool Painting10::Stroke(int L) {
  const int W = src_.Width(), H = src_.Height();
  int x = 1 + Random(W - 2), y = 1 + Random(H - 2);
  if (L >= 1500) {
    // Broad strokes seek canvas that is still white.
    for (int tries = 1; tries < 250; ++tries) {
      // Paint always leaves a pixel below white, so the canvas is bare where no stroke laid
      // any; paint that came through a side's mirror image does not count, so the strokes are
      // placed where they would be without it.
      if (!laid_[std::size_t(y) * std::size_t(W) + std::size_t(x)]) break;
      x = 1 + Random(W - 2);
      y = 1 + Random(H - 2);
    }
  }

  // Edge strength with the 3-10-3 weights; the largest component over the channels, signed.
  const u8* up = src_.ScanLine(y - 1) + std::size_t(x) * 3;
  const u8* mid = src_.ScanLine(y) + std::size_t(x) * 3;
  const u8* down = src_.ScanLine(y + 1) + std::size_t(x) * 3;
  int A = 0, B = 0;
  for (int c = 0; c < 3; ++c) {
    const int gv = 3 * up[c - 3] + 10 * up[c] + 3 * up[c + 3] - 3 * down[c - 3] - 10 * down[c] - 3 * down[c + 3];
    const int gh = 3 * up[c - 3] - 3 * up[c + 3] + 10 * mid[c - 3] - 10 * mid[c + 3] + 3 * down[c - 3] - 3 * down[c + 3];
    A = c == 0 ? gv : std::max(A, gv);
    B = c == 0 ? gh : std::max(B, gh);
  }
  const int m = std::abs(A) + std::abs(B);
  const int r = Random(P2_);
  if (!(m >= 10 * P2_ - r || L >= 1700)) return true;

  const int m2 = (m >> 7) + 1;
  const int d = std::min(5, 1 + Random(std::max(0, (lastWid_ + lastLen_) / 6 - m2 / 4)));
  int c[3], c2[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = mid[k];
    c2[k] = std::min(255, 2 * c[k]);
  }
  // Across the gradient, along the edge; the arc tangent in single precision.
  const double angle = m2 <= 1 ? Random(628) / 100.0 : double(std::atan2(float(A), float(B))) + 1.5707;
  int len = 2 + Random(m2 / 2 + L / 80);
  int wid = 1 + Random(L / 65);
  if (L >= 1700) {
    len = std::max(20, std::min(brush_.Width(), len * 180 / 100));
    wid = std::max(20, std::min(brush_.Height(), wid * 220 / 100));
  }
  if (h_.DoubleStrokes28()) {
    len *= preview_ ? 2 : 3;
    wid *= preview_ ? 2 : 3;
  }
  const int dx = int(Floor(std::cos(angle) * len)), dy = int(Floor(std::sin(angle) * len));
  int x0 = x - dx, y0 = y - dy;
  const int x1 = x + dx, y1 = y + dy;
  if (!preview_) {
    x0 = std::clamp(x0, 0, W - 1);
    y0 = std::clamp(y0, 0, H - 1);
  }
  if (wid >= brush_.Height()) wid = brush_.Height() - 1;
  lastLen_ = len;
  lastWid_ = wid;
  const int hx = std::min(bw_, wid * 143 / 100), hy = std::min(bh_, wid * 143 / 100);
  const i64 limit = L > 1700 ? i64(3) * wid * len : i64(wid) * len;
  i64 count = 0;

  StrokePaint sp;
  sp.q = s3_ / 3;
  sp.fine = L <= end_ + sp.q + 50 && wid <= 25 && len <= 25 && m2 >= 10;
  sp.small = wid < 5 && len < 5 && m2 > 16;
  sp.breakable = L < 1700;
  sp.limit = limit;
  sp.d = L <= 1700 ? d : 0;
  for (int k = 0; k < 3; ++k) {
    sp.c[k] = c[k];
    sp.c2[k] = c2[k];
  }
  // The paint's weight from the brush's alpha: a div d, or two thirds of it above level 1700.
  const u8* weight = L <= 1700 ? kWeights[d - 1] : kWeights[5];
  for (int a = 15; a < 256; ++a)
    sp.paints[a] = {u8((c[0] * a + c2[0] * (256 - a)) >> 8), u8((c[1] * a + c2[1] * (256 - a)) >> 8),
                    u8((c[2] * a + c2[2] * (256 - a)) >> 8), weight[a]};
  const LayRow layRow = PickLayRow();
  // The brush is laid within the circle of radius wid around each centre: on row ry of it,
  // the columns with rx^2 <= wid^2 - ry^2.
  reach_.resize(std::size_t(2 * wid + 1));
  for (int ry = -wid; ry <= wid; ++ry) {
    const int room = wid * wid - ry * ry;
    int rx = int(std::sqrt(double(room)));
    while (rx * rx > room) --rx;
    while ((rx + 1) * (rx + 1) <= room) ++rx;
    reach_[std::size_t(ry + wid)] = rx;
  }
  const int brushWidth = brush_.Width();
  const bool seeks = L >= 1500;  // strokes at this level and above seek bare canvas
  // Columns q0..q1 of row ty, from column `first` of the plain or the reversed brush's row
  // `brushRow`; with `own`, counted and marked as laid.
  auto lay = [&](int ty, int q0, int q1, bool reversed, std::size_t brushRow, int first, bool own) {
    if (q0 > q1) return;
    const std::size_t b = brushRow + std::size_t(first);
    const std::vector<u8>& alpha = reversed ? alphaReversed_ : alpha_;
    const std::vector<u8>& ink = reversed ? inkReversed_ : ink_;
    u8* marks = own && seeks ? laid_.data() + std::size_t(ty) * std::size_t(W) + std::size_t(q0) : nullptr;
    layRow(sp, alpha.data() + b, ink.data() + b, src_.ScanLine(ty) + std::size_t(q0) * 3,
           dst_.ScanLine(ty) + std::size_t(q0) * 3, q1 - q0 + 1, own ? &count : nullptr, marks, q0, W - q0);
  };
  // The part of a stamp that falls beyond a side is laid on the side's mirror image (the line
  // just beyond a side on the line along it, the next on the next, ...), with the brush
  // mirrored too, as the strokes that the picture would have beyond its side would lay it:
  // without them the lines along the sides take fewer strokes than the inside and stay
  // lighter. Those pixels add nothing to the off-colour count, so every stroke ends where it
  // did, and they are laid whole, in the order of their rows and columns.
  const i64 ddx = i64(x1) - x0, ddy = i64(y1) - y0;
  const int D = int(Floor(std::sqrt(double(ddy * ddy + ddx * ddx))));
  for (int t = 1; t <= D; ++t) {
    // A long, wide stroke takes a while: events are taken along it (rows are fetched afresh).
    Pump();
    const int px0 = int((i64(x1) * t + i64(D - t) * x0) / D), py0 = int((i64(y1) * t + i64(D - t) * y0) / D);
    const int rowFirst = std::max(py0 - hy, py0 - wid), rowLast = std::min(py0 + hy - 1, py0 + wid);
    for (int py = rowFirst; py <= rowLast; ++py) {
      // The row the stamp's row py lands on; none when it lies beyond the mirror image too.
      const int ty = py < 0 ? -1 - py : (py >= H ? 2 * H - 1 - py : py);
      if (ty < 0 || ty >= H) continue;
      const bool own = ty == py;
      const int ry = py - py0;
      const int rx = reach_[std::size_t(ry + wid)];
      const int colFirst = std::max(px0 - hx, px0 - rx), colLast = std::min(px0 + hx - 1, px0 + rx);
      const std::size_t brushRow = kPlanePad + std::size_t(bh_ + ry) * std::size_t(brushWidth);
      // Column px lands on -1 - px beyond the left side and on 2 W - 1 - px beyond the right;
      // column j of the plain brush is column brushWidth - 1 - j of the reversed one.
      if (colFirst < 0) {
        const int q0 = -1 - std::min(colLast, -1);
        lay(ty, q0, std::min(-1 - colFirst, W - 1), true, brushRow, brushWidth - bw_ + px0 + q0, false);
      }
      const int c0 = std::max(colFirst, 0);
      lay(ty, c0, std::min(colLast, W - 1), false, brushRow, bw_ + c0 - px0, own);
      if (count > limit && sp.breakable) return false;  // the rest of the row is skipped
      if (colLast >= W) {
        const int q0 = std::max(2 * W - 1 - colLast, 0);
        lay(ty, q0, 2 * W - 1 - std::max(colFirst, W), true, brushRow, brushWidth - bw_ - 2 * W + px0 + q0, false);
      }
      if (count > limit) return false;
    }
  }
  return true;
}

void Painting10::Run() {
  RandSeed = 69006;
  dst_ = src_;
  dst_.SetPixelFormat(PixelFormat::pf24bit);
  Pump();  // between copies of a whole picture
  dst_.Fill(clWhite);
  if (PreviewMode()) {
    TCanvas preview(h_.PreviewImage());
    preview.BrushColor = clWhite;
    preview.FillRect(Rect(0, 0, 220, 220));
    if (!preview_) h_.RefreshPreview();
    Pump();
  }
  ShowProgress(0, 100, 1, 1);
  src_.SetPixelFormat(PixelFormat::pf24bit);
  AdjustSaturation(src_, (P4_ - 128) * 100 / 128);

  brush_ = h_.Repository().PaintBrush3D;
  brush_.SetPixelFormat(PixelFormat::pf32bit);
  bw_ = brush_.Width() / 2;
  bh_ = brush_.Height() / 2;
  // Room on either side: a window of 16 pixels may reach past the brush's row (its pixels there
  // are not laid).
  alpha_.assign(std::size_t(brush_.Width()) * std::size_t(brush_.Height()) + 2 * kPlanePad, 0);
  ink_.assign(alpha_.size(), 0);
  alphaReversed_.assign(alpha_.size(), 0);
  inkReversed_.assign(alpha_.size(), 0);
  for (int y = 0; y < brush_.Height(); ++y) {
    u8* p = brush_.ScanLine(y);
    const std::size_t row = kPlanePad + std::size_t(y) * brush_.Width();
    for (int x = 0; x < brush_.Width(); ++x, p += 4) {
      p[3] = u8(std::min(255, p[3] * s3_ / 255));
      alpha_[row + x] = alphaReversed_[row + brush_.Width() - 1 - x] = p[3];
      ink_[row + x] = inkReversed_[row + brush_.Width() - 1 - x] = u8(255 - p[2]);
    }
  }

  // Strokes need a pixel with neighbours all round; smaller pictures only get the closing steps.
  const bool paints = src_.Width() >= 3 && src_.Height() >= 3 && !brush_.Empty();
  const int W = src_.Width(), H = src_.Height();
  const int steps = std::max(1, ((W / 20) * (H / 20)) / 100);
  if (paints) {
    CheckAllocation(std::size_t(W) * std::size_t(H));
    laid_.assign(std::size_t(W) * std::size_t(H), 0);
  }
  int f = 0, s = 0;
  for (int L = 1800 + std::min(P1_ / 2, 50); L >= end_; --L) {
    if (L < 1500 && !laid_.empty()) laid_ = std::vector<u8>();
    if (L <= 1570) {
      f = (1600 - L) / 40;
      if (L <= end_ + 500) f *= 3;
    }
    for (int step = 0; step < steps; ++step) {
      if (L % 2 == 0) {
        if (Aborted()) {
          ShowProgress(101, 100, 1, 1);
          return;
        }
        const int M = std::max(0, f * P1_ / 40);
        s = 0;
        for (int k = 0; k <= M && paints; ++k) {
          if (!Stroke(L)) break;
          Pump();
          ++s;
        }
      }
      if ((L + s) % (35 - L / 120) == 0) {
        if (PreviewMode()) {
          ShowPreviewProgress(dst_, -1);
        } else {
          if (DrawsInResult()) h_.RefreshResult();
          Pump();
          ShowProgress(1850 - L, 1850 - end_, 1, 1);
        }
      }
    }
  }
  brush_ = TBitmap();
  for (int i = 0; i < 3; ++i) Sharpen3x3Pumping(dst_);
  ShowProgress(101, 100, 1, 1);
}

}  // namespace

void UsePlainPainting10(bool plain) { g_plain = plain; }

void RenderPainting10(TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4, bool preview) {
  Painting10 run(src, dst, P0, P1, P2, P3, P4, preview);
  run.Run();
}
