#include "engine/effects/painting_1.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/contract.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/effects/stroke_painter.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "engine/store/paper_textures.h"
#include "engine/store/repository.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;

// ---- The smudge walk ----

// The eight neighbours in the order they are tried: dx = -1, 0, 1 and, within each, dy = -1, 0,
// 1, without the pixel itself.
constexpr int kNeighbourX[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kNeighbourY[8] = {-1, 0, 1, -1, 1, -1, 0, 1};

// The colour step to each neighbour: |dR| + |dG| + |dB|.
inline void ColourSteps(const u8* p, const std::ptrdiff_t offset[8], int d[8]) {
  for (int i = 0; i < 8; ++i) {
    const u8* q = p + offset[i];
    d[i] = std::abs(q[2] - p[2]) + std::abs(q[1] - p[1]) + std::abs(q[0] - p[0]);
  }
}

// A neighbour qualifies when its colour step d is above 3 and d + r is at most the best step so
// far (r its draw); key folds both tests into one comparison.
inline int Key(int d, int r) { return d + r + (int(d <= 3) << 20); }

// The draws and the neighbours' keys of one walk step, from the global generator (so that a
// logger sees each draw) or from a local copy of it with the eight neighbour draws made side by
// side.
struct LoggedDraws {
  int Position(int n) { return Random(n); }
  void Keys(const u8* p, std::ptrdiff_t, const std::ptrdiff_t offset[8], int key[8], int d[8]) {
    ColourSteps(p, offset, d);
    for (int i = 0; i < 8; ++i) key[i] = Key(d[i], Random(3));
  }
  void Give() {}
};

#if defined(__GNUC__) && defined(__x86_64__)
#define ATV_HAVE_WIDE_WALK 1
// The same with 32-byte vectors: the colour steps of the 3 x 3 block around p (bytes p - 3 to
// p + 5 of three rows) and the eight draws that follow the seed s.
// Bytes q - 3 to q + 12; the walk's canvas has room after its last row for the bytes past q + 5.
__attribute__((target("avx2"))) inline __m128i BlockRow(const u8* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 3));
}
__attribute__((target("avx2"))) inline __m128i ByteSteps(__m128i v, __m128i centre) {
  return _mm_or_si128(_mm_subs_epu8(v, centre), _mm_subs_epu8(centre, v));
}
__attribute__((target("avx2"))) inline void WideKeys(const u8* p, std::ptrdiff_t S, u32 s, int key[8], int d[8]) {
  const __m128i mid = BlockRow(p);
  const __m128i centre = _mm_shuffle_epi8(mid, _mm_setr_epi8(3, 4, 5, 3, 4, 5, 3, 4, 5, -1, -1, -1, -1, -1, -1, -1));
  const __m128i a = ByteSteps(BlockRow(p - S), centre), m = ByteSteps(mid, centre),
                b = ByteSteps(BlockRow(p + S), centre);
  // Neighbours 0..7 are above-left, left, below-left, above, below, above-right, right and
  // below-right: the steps of each channel gathered into lanes 0..7 (blue and green in one
  // vector, red in another), widened and added.
  const __m128i blueGreen = _mm_or_si128(
      _mm_or_si128(_mm_shuffle_epi8(a, _mm_setr_epi8(0, -1, -1, 3, -1, 6, -1, -1, 1, -1, -1, 4, -1, 7, -1, -1)),
                   _mm_shuffle_epi8(m, _mm_setr_epi8(-1, 0, -1, -1, -1, -1, 6, -1, -1, 1, -1, -1, -1, -1, 7, -1))),
      _mm_shuffle_epi8(b, _mm_setr_epi8(-1, -1, 0, -1, 3, -1, -1, 6, -1, -1, 1, -1, 4, -1, -1, 7)));
  const __m128i red = _mm_or_si128(
      _mm_or_si128(_mm_shuffle_epi8(a, _mm_setr_epi8(2, -1, -1, 5, -1, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
                   _mm_shuffle_epi8(m, _mm_setr_epi8(-1, 2, -1, -1, -1, -1, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1))),
      _mm_shuffle_epi8(b, _mm_setr_epi8(-1, -1, 2, -1, 5, -1, -1, 8, -1, -1, -1, -1, -1, -1, -1, -1)));
  const __m256i steps = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_cvtepu8_epi32(blueGreen), _mm256_cvtepu8_epi32(_mm_srli_si128(blueGreen, 8))),
      _mm256_cvtepu8_epi32(red));
  // Random(3) of the seed k draws ahead is 1 from 0x55555556 and 2 from 0xAAAAAAAB on.
  const __m256i seeds = _mm256_add_epi32(
      _mm256_mullo_epi32(_mm256_setr_epi32(int(RandomJump::Over(1).mul), int(RandomJump::Over(2).mul), int(RandomJump::Over(3).mul),
                                           int(RandomJump::Over(4).mul), int(RandomJump::Over(5).mul), int(RandomJump::Over(6).mul),
                                           int(RandomJump::Over(7).mul), int(RandomJump::Over(8).mul)),
                         _mm256_set1_epi32(int(s))),
      _mm256_setr_epi32(int(RandomJump::Over(1).add), int(RandomJump::Over(2).add), int(RandomJump::Over(3).add),
                        int(RandomJump::Over(4).add), int(RandomJump::Over(5).add), int(RandomJump::Over(6).add),
                        int(RandomJump::Over(7).add), int(RandomJump::Over(8).add)));
  const __m256i flip = _mm256_set1_epi32(int(0x80000000u));
  const __m256i biased = _mm256_xor_si256(seeds, flip);
  const __m256i one = _mm256_cmpgt_epi32(biased, _mm256_set1_epi32(int(0x55555555u ^ 0x80000000u)));
  const __m256i two = _mm256_cmpgt_epi32(biased, _mm256_set1_epi32(int(0xAAAAAAAAu ^ 0x80000000u)));
  const __m256i draws = _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_add_epi32(one, two));
  const __m256i small = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(4), steps), _mm256_set1_epi32(1 << 20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(key), _mm256_add_epi32(_mm256_add_epi32(steps, draws), small));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), steps);
}
#endif

template <bool Wide>
struct FastDraws {
  LocalRandom g = LocalRandom::Take();
  int Position(int n) { return g.Next(n); }
  void Keys(const u8* p, std::ptrdiff_t S, const std::ptrdiff_t offset[8], int key[8], int d[8]) {
    const u32 s = g.seed;
#ifdef ATV_HAVE_WIDE_WALK
    if constexpr (Wide) {
      WideKeys(p, S, s, key, d);
      g.seed = RandomJump::Over(8).mul * s + RandomJump::Over(8).add;
      return;
    }
#endif
    ColourSteps(p, offset, d);
    auto draw = [s](u32 m, u32 c) { return int((std::uint64_t(3) * u32(m * s + c)) >> 32); };
    key[0] = Key(d[0], draw(RandomJump::Over(1).mul, RandomJump::Over(1).add));
    key[1] = Key(d[1], draw(RandomJump::Over(2).mul, RandomJump::Over(2).add));
    key[2] = Key(d[2], draw(RandomJump::Over(3).mul, RandomJump::Over(3).add));
    key[3] = Key(d[3], draw(RandomJump::Over(4).mul, RandomJump::Over(4).add));
    key[4] = Key(d[4], draw(RandomJump::Over(5).mul, RandomJump::Over(5).add));
    key[5] = Key(d[5], draw(RandomJump::Over(6).mul, RandomJump::Over(6).add));
    key[6] = Key(d[6], draw(RandomJump::Over(7).mul, RandomJump::Over(7).add));
    key[7] = Key(d[7], draw(RandomJump::Over(8).mul, RandomJump::Over(8).add));
    g.seed = RandomJump::Over(8).mul * s + RandomJump::Over(8).add;
  }
  void Give() { g.Give(); }
};

// best := d, pick := i and offset := the neighbour's offset when key <= best, without a branch:
// conditional moves where the compiler would not choose them itself. The offset is chosen along
// with the rest, so that the next step's address does not wait for a look-up.
inline void TakeIfNotAbove(int key, int d, int i, const std::ptrdiff_t& off, int& best, int& pick,
                           std::ptrdiff_t& offset) {
#if defined(__GNUC__) && defined(__x86_64__)
  asm("cmpl %[best], %[key]\n\t"
      "cmovle %[d], %[best]\n\t"
      "cmovle %[i], %[pick]\n\t"
      "cmovle %[off], %[offset]"
      : [best] "+r"(best), [pick] "+r"(pick), [offset] "+r"(offset)
      : [key] "r"(key), [d] "r"(d), [i] "r"(i), [off] "m"(off)
      : "cc");
#else
  if (key <= best) {
    best = d;
    pick = i;
    offset = off;
  }
#endif
}

// The picture the walks smudge: memory of its own, laid out as a picture's rows, in large pages
// where the system offers them. A walk wanders over the whole picture one pixel at a time and
// touches three rows at each step; with small pages nearly every step that turns up or down
// misses the address cache.
class WalkCanvas {
 public:
  int W = 0, H = 0;
  std::ptrdiff_t stride = 0;
  u8* bits = nullptr;

  explicit WalkCanvas(const TBitmap& picture) : W(picture.Width()), H(picture.Height()) {
    stride = std::ptrdiff_t(picture.Stride());
    bytes_ = std::size_t(stride) * std::size_t(H);
    // Room after the last row for the steps' 16-byte loads.
    mapped_ = bytes_ + 64;
    CheckAllocation(mapped_);
    void* m = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw EOutOfMemory();
    madvise(m, mapped_, MADV_HUGEPAGE);
    bits = static_cast<u8*>(m);
    std::memcpy(bits, picture.Bits(), bytes_);
  }
  ~WalkCanvas() { munmap(bits, mapped_); }
  WalkCanvas(const WalkCanvas&) = delete;
  WalkCanvas& operator=(const WalkCanvas&) = delete;

  void CopyTo(TBitmap& picture) const { std::memcpy(picture.Bits(), bits, bytes_); }

 private:
  std::size_t bytes_ = 0, mapped_ = 0;
};

// Where a walk stands between steps and passes.
struct Walker {
  int x = 0, y = 0, dirX = 0, dirY = 0;
  int best = 10000;  // the last colour step
};

// The slider values a walk uses; they change only when events are pumped.
struct WalkParams {
  int blend = 0;   // P0
  int period = 1;  // steps between two saturation lifts of the carried colour
  static WalkParams Read() {
    EngineHost& h = Host();
    WalkParams p;
    p.blend = h.Param(0);
    p.period = h.Param(2) / 2 - p.blend / 2 + 210;  // at least 83
    return p;
  }
};

// One smudge pass of width x height + 1 steps over the canvas. Returns false when a stop was
// seen (after the step in which it was seen, as the walk polls at the end of every step).
//
// Each step reads what the one before wrote, so the steps form one chain; the step is written
// to keep that chain short: the neighbour draws are made side by side, and the search for the
// smallest step keeps its choice in registers instead of looking it up afterwards.
template <class Draws>
bool SmudgePass(WalkCanvas& canvas, Walker& w, i64 steps) {
  EngineHost& h = Host();
  const int W = canvas.W, H = canvas.H;
  WalkParams params = WalkParams::Read();
  bool stop = h.AbortRender;
  u8* const bits = canvas.bits;
  const std::ptrdiff_t S = canvas.stride;
  std::ptrdiff_t offset[8];
  auto offsets = [&] {
    for (int i = 0; i < 8; ++i) offset[i] = kNeighbourY[i] * S + kNeighbourX[i] * 3;
  };
  offsets();
  // The next step whose carried colour is lifted: the multiples of the period.
  auto nextMultiple = [&](i64 j) { return (j + params.period - 1) / params.period * params.period; };

  Draws draws;
  int x = w.x, y = w.y, dirX = w.dirX, dirY = w.dirY, best = w.best;
  std::ptrdiff_t dirOffset = dirY * S + dirX * 3;
  u8* p = bits + std::ptrdiff_t(y) * S + std::ptrdiff_t(x) * 3;
  i64 lift = 0;
  i64 untilPump = 100;
  for (i64 j = 0; j <= steps; ++j) {
    if (best < params.blend && best > 3) {
      x += dirX;
      y += dirY;
      p += dirOffset;
    } else {
      x = draws.Position(W - 2) + 1;
      y = draws.Position(H - 2) + 1;
      p = bits + std::ptrdiff_t(y) * S + std::ptrdiff_t(x) * 3;
    }
    while (x < 1 || x > W - 2 || y < 1 || y > H - 2) {
      x = draws.Position(W - 2) + 1;
      y = draws.Position(H - 2) + 1;
      p = bits + std::ptrdiff_t(y) * S + std::ptrdiff_t(x) * 3;
    }
    // The next steps' neighbours lie within a few pixels: fetch them into the cache ahead, as a
    // walk leaves the cached rows at every step that turns up or down.
    for (int k = -4; k <= 4; ++k) {
      __builtin_prefetch(p + k * S - 12);
      __builtin_prefetch(p + k * S + 14);
    }
    const int c0 = p[0], c1 = p[1], c2 = p[2];
    int R = c2, G = c1, B = c0;
    if (j == lift) {
      // The carried colour gets a little more saturation now and then.
      lift += params.period;
      int hue, lum, sat;
      ColorRGBToHLS(RGB(R, G, B), hue, lum, sat);
      sat = std::min(240, sat * 102 / 100);
      const TColor c = ColorHLSToRGB(hue, lum, sat);
      R = GetRValue(c);
      G = GetGValue(c);
      B = GetBValue(c);
    }
    int key[8], d[8];
    draws.Keys(p, S, offset, key, d);
    // The last neighbour to qualify is taken. Whether one qualifies is close to a coin toss:
    // the choice is made without branches, which would be mispredicted every other time.
    best = 500;
    int pick = 0;
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) TakeIfNotAbove(key[i], d[i], i + 1, offset[i], best, pick, dirOffset);
    if (pick != 0) {
      dirX = kNeighbourX[pick - 1];
      dirY = kNeighbourY[pick - 1];
    }
    // The colour goes to the neighbour; when the step is not small it is first mixed with the
    // neighbour's and goes to this pixel too.
    if (best <= params.blend + 15) {
      u8* q = p + dirOffset;
      if (best > params.blend / 5 + 5) {
        const int up = int(j & 7) / 5;
        R = std::min((R + q[2]) / 2 + up, 255);
        G = std::min((G + q[1]) / 2 + up, 255);
        B = std::min((B + q[0]) / 2 + up, 255);
        p[0] = u8(B);
        p[1] = u8(G);
        p[2] = u8(R);
      }
      q[0] = u8(B);
      q[1] = u8(G);
      q[2] = u8(R);
    }
    if (stop) {
      draws.Give();
      return false;
    }
    if (--untilPump == 0) {
      untilPump = 100;
      draws.Give();
      Pump();
      draws = Draws();
      stop = h.AbortRender;
      params = WalkParams::Read();
      lift = nextMultiple(j + 1);
    }
  }
  draws.Give();
  w = {x, y, dirX, dirY, best};
  return true;
}

#ifdef ATV_HAVE_WIDE_WALK
// The pass with the wide steps, compiled for processors with 32-byte vectors as a whole, so that
// each step's vector code sits inside the loop instead of behind a call.
__attribute__((target("avx2"), flatten)) bool SmudgePassWide(WalkCanvas& canvas, Walker& w, i64 steps) {
  return SmudgePass<FastDraws<true>>(canvas, w, steps);
}
#endif

bool g_plainWalk = false;

bool WideWalk() {
#ifdef ATV_HAVE_WIDE_WALK
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && !g_plainWalk;
#else
  return false;
#endif
}

// The smudge passes, P2 + 1 of them. Returns false when stopped.
bool Smudge(TBitmap& canvas) {
  EngineHost& h = Host();
  const int W = canvas.Width(), H = canvas.Height();
  // A canvas under 3 pixels across has no pixel with all eight neighbours: no walk can start.
  if (W < 3 || H < 3) return true;
  WalkCanvas walked(canvas);
  Walker walker;
  const int passes = h.Param(2);
  for (int i = 0; i <= passes; ++i) {
    if (PreviewMode() && h.Param(2) > 0) {
      walked.CopyTo(canvas);
      ShowPreviewProgress(canvas, -1);
    } else {
      ShowProgress((h.Param(2) + i) / 2, h.Param(2), 4, 4);
    }
    Pump();
    const i64 steps = i64(W) * H;
    bool done;
    if (RandomLogger)
      done = SmudgePass<LoggedDraws>(walked, walker, steps);
#ifdef ATV_HAVE_WIDE_WALK
    else if (WideWalk())
      done = SmudgePassWide(walked, walker, steps);
#endif
    else
      done = SmudgePass<FastDraws<false>>(walked, walker, steps);
    if (!done) {
      walked.CopyTo(canvas);
      return false;
    }
    if (i >= 3 && !h.RetouchMode) {
      if (PreviewMode() && !h.Busy) {
        walked.CopyTo(canvas);
        ShowPreviewProgress(canvas, -1);
      } else if (h.Busy && W != 200 && H != 200) {
        TBitmap& result = h.ResultPicture();
        if (result.Width() == W && result.Height() == H && result.Format() == PixelFormat::pf24bit) {
          walked.CopyTo(result);
        } else {
          walked.CopyTo(canvas);
          TCanvas(result).Draw(0, 0, canvas);
        }
        h.RefreshResult();
      }
      Pump();
    }
  }
  walked.CopyTo(canvas);
  return true;
}

// ---- The finishing steps ----

// Each channel moves 12 % away from the pixel's grey.
void RaiseSaturation(TBitmap& canvas) {
  for (int y = 0; y < canvas.Height(); ++y) {
    PumpAtRow(y);
    u8* p = canvas.ScanLine(y);
    for (int x = 0; x < canvas.Width(); ++x, p += 3) {
      const int m = (p[0] + p[1] + p[2]) / 3;
      for (int c = 0; c < 3; ++c) p[c] = u8(std::clamp(p[c] + (p[c] - m) * 12 / 100, 0, 255));
    }
  }
}

// The stroke layer, where it holds paint, multiplied into the canvas with weight P1.
void MultiplyStrokes(TBitmap& canvas, const TBitmap& strokes, int weight) {
  for (int y = 0; y < canvas.Height(); ++y) {
    PumpAtRow(y);
    u8* p = canvas.ScanLine(y);
    const u8* s = strokes.ScanLine(y);
    for (int x = 0; x < canvas.Width(); ++x, p += 3, s += 3) {
      if (s[2] >= 254) continue;
      for (int c = 0; c < 3; ++c) {
        const int m = p[c] * s[c] / 255;
        p[c] = u8((p[c] * (255 - weight) + m * weight) / 255);
      }
    }
  }
}

// The watercolour paper: each channel moves by the texture's difference from its mean grey,
// scaled by P4. The texture repeats every 1023 columns and 767 rows. Each channel of each pixel
// draws two numbers below 1, which are always 0 but advance the generator.
void WatercolourPaper(TBitmap& canvas, int strength) {
  const int W = canvas.Width(), H = canvas.Height();
  SkipRandom(std::uint64_t(6) * std::uint64_t(W) * std::uint64_t(H), 1);
  const int mean = WatercolourMean();
  for (int y = 0; y < H; ++y) {
    PumpAtRow(y);
    u8* p = canvas.ScanLine(y);
    const int ty = y % 767;
    for (int x = 0; x < W; ++x, p += 3) {
      const int shift = (mean - WatercolourTexture[x % 1023][ty]) * strength / 255;
      for (int c = 0; c < 3; ++c) p[c] = u8(std::clamp(p[c] + shift, 0, 255));
    }
  }
}

void Paint(const TBitmap& src, TBitmap& dst, TBitmap& strokes) {
  EngineHost& h = Host();
  const int W = src.Width(), H = src.Height();
  ShowProgress(0, 100, 1, 4);
  CheckAllocation(std::size_t(W) * std::size_t(H) * 3);
  strokes = TBitmap(W, H);
  if (h.Param(1) > 10) {
    TBitmap hatch;
    EdgeHatch(src, hatch, 15, h.Param(1) / 20 + 180, h.Param(1) / 20 + 15);
    Pump();
    LocalContrast(hatch, 35);
    ShowProgress(100, 100, 2, 4);
    Pump();
    PaintBrushStrokes(hatch, strokes, 10, 100, 100, 2);
    Pump();
    LocalContrast(strokes, 35);
    Pump();
  }

  CheckAllocation(std::size_t(W) * std::size_t(H) * 3);
  dst = src;
  dst.SetPixelFormat(PixelFormat::pf24bit);
  if (!Smudge(dst)) {
    ShowProgress(101, 100, 4, 4);
    return;
  }

  AdjustBrightness(dst, (h.Param(3) - 127) / 3);
  RaiseSaturation(dst);
  LocalContrast(dst, 25);
  // Without the layer made at the start it is white here and changes nothing.
  if (h.Param(1) > 10) MultiplyStrokes(dst, strokes, h.Param(1));
  if (!PaperTexturesLoaded()) LoadPaperTextures(h.Repository());
  WatercolourPaper(dst, h.Param(4));
  ShowProgress(101, 100, 4, 4);
  strokes = TBitmap();
  h.Busy = false;
}

}  // namespace

void UsePlainSmudgeSteps(bool on) { g_plainWalk = on; }

void RenderPainting(const TBitmap& src, TBitmap& dst) {
  TBitmap strokes;
  try {
    Paint(src, dst, strokes);
  } catch (...) {
    // The caller tells the user and keeps the picture it had; the progress display ends here.
    strokes = TBitmap();
    ShowProgress(101, 100, 4, 4);
    PumpNow();
    throw;
  }
}
