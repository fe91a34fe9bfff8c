#include "engine/effects/pencil_sketch_4.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/mirror_centres.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using i64 = std::int64_t;

constexpr int kAngles = 360;
constexpr int kSide = 100;

std::array<TBitmap, kAngles> g_strokeCache;

// ---- The rotated stroke cache ----

// Entry `angle`: the stroke turned on a white square, blurred for even angles. The turn is
// made with the rotation that neither pumps events nor reads the stop flag, so that no entry
// can come out half-turned when a stop arrives; its pixels are those of the sketch rotation
// (same inverse map, the window of the grown picture that the sketch rotation keeps).
TBitmap MakeCacheEntry(int angle, TRepository& store) {
  TBitmap tmpl(kSide, kSide);
  SmoothResize(angle % 3 == 0 ? store.PencilStroke2 : store.PencilStroke, tmpl);

  TBitmap turned;
  RotateInto32(tmpl, turned, angle);
  // What was turned in from outside the stroke is white.
  TBitmap grown(turned.Width(), turned.Height());
  for (int y = 0; y < turned.Height(); ++y) {
    const u8* s = turned.ScanLine(y);
    u8* d = grown.ScanLine(y);
    for (int x = 0; x < turned.Width(); ++x, s += 4, d += 3) {
      if (s[3] == 0) continue;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }

  // 30 degrees is the one angle whose turn keeps the grown bounds: it is blurred at that size
  // and then cut to the centred square; every other angle is cut first and blurred after.
  TBitmap entry(kSide, kSide);
  if (angle == 30) BoxBlur3x3(grown);
  TCanvas(entry).Draw((kSide - grown.Width()) / 2, (kSide - grown.Height()) / 2, grown);
  if (angle != 30 && angle % 2 == 0) BoxBlur3x3(entry);
  return entry;
}

// Fills every empty entry. Stop requests that arrive here are discarded: the render goes on
// with a complete cache.
void BuildStrokeCache() {
  EngineHost& h = Host();
  for (int i = 0; i < kAngles; ++i) {
    if (!g_strokeCache[std::size_t(i)].Empty()) continue;
    if (i % 60 == 0 && i > 0) {
      h.PreviewText(std::string(std::size_t(i / 60), '.'), 100, 102, clBlack);
      h.RefreshPreview();
      Pump();
    }
    h.AbortRender = false;
    // Stored only once complete.
    g_strokeCache[std::size_t(i)] = MakeCacheEntry(i, h.Repository());
  }
}

// ---- Stamps ----

// A stamp: the pixels of a resized cache entry that are drawn (no channel above 240), as runs
// of neighbouring pixels within a row, placed relative to the stroke's centre.
struct Stamp {
  struct Run {
    std::int16_t dx, dy, length;
    std::uint32_t offset;  // into bytes, 3 per pixel
  };
  std::vector<Run> runs;
  std::vector<u8> bytes;
  std::size_t Pixels() const { return bytes.size() / 3; }
};

// Cache entry `entry` resized to size x size.
void MakeStamp(int entry, int size, Stamp& out) {
  out.runs.clear();
  out.bytes.clear();
  TBitmap stamp(size, size);
  SmoothResize(g_strokeCache[std::size_t(entry)], stamp);
  const int half = size / 2;
  for (int rr = 0; rr < size; ++rr) {
    const u8* row = stamp.ScanLine(rr);
    int cc = 0;
    while (cc < size) {
      auto drawn = [&](int c) {
        const u8* p = row + std::size_t(c) * 3;
        return p[0] <= 240 && p[1] <= 240 && p[2] <= 240;
      };
      if (!drawn(cc)) {
        ++cc;
        continue;
      }
      const int first = cc;
      while (cc < size && drawn(cc)) ++cc;
      out.runs.push_back({std::int16_t(first - half), std::int16_t(rr - half), std::int16_t(cc - first),
                          std::uint32_t(out.bytes.size())});
      out.bytes.insert(out.bytes.end(), row + std::size_t(first) * 3, row + std::size_t(cc) * 3);
    }
  }
}

// Resized stamps are reused for the whole render: a few thousand (entry, size) pairs serve
// millions of strokes. Sizes from kMemoSizes on, and everything beyond the budget, are made
// afresh for each stroke.
class StampMemo {
 public:
  const Stamp& Get(int entry, int size) {
    if (size < kMemoSizes) {
      std::vector<Slot>& sizes = slots_[std::size_t(entry)];
      if (std::size_t(size) >= sizes.size()) sizes.resize(std::size_t(size) + 1);
      Slot& slot = sizes[std::size_t(size)];
      if (slot.made) return slot.stamp;
      if (stored_ < kBudget) {
        MakeStamp(entry, size, slot.stamp);
        slot.stamp.runs.shrink_to_fit();
        slot.stamp.bytes.shrink_to_fit();
        slot.made = true;
        stored_ += slot.stamp.Pixels();
        return slot.stamp;
      }
    }
    MakeStamp(entry, size, scratch_);
    return scratch_;
  }

 private:
  static constexpr int kMemoSizes = 256;
  static constexpr std::size_t kBudget = std::size_t(16) << 20;  // stamp pixels (48 MB)
  struct Slot {
    Stamp stamp;
    bool made = false;
  };
  std::array<std::vector<Slot>, kAngles> slots_;  // by entry, then by size
  Stamp scratch_;
  std::size_t stored_ = 0;
};

// Where the strokes go: the destination's pixels, fetched again after every pump.
struct Target {
  u8* bits;
  std::size_t stride;
  int limitX, limitY;  // the picture's width and height
};

// Blends n stamp pixels into the destination: each channel D becomes
// (keep D + (g D + (256 - g) s) div 256) div (keep + 1) plus the stroke's tint, clamped.
// For g above 256 (the lightest shading strokes) the middle term can be negative and the
// divisions truncate toward zero; otherwise every term is non-negative and the divisions are
// done unsigned, which is cheaper and gives the same quotients.
template <int Keep, bool MayBeNegative>
inline void BlendRun(u8* d, const u8* s, int n, int g, const int tint[3]) {
  const int ws = 256 - g;
  const int t0 = tint[0], t1 = tint[1], t2 = tint[2];
  auto one = [&](int D, int S, int t) {
    int value;
    if constexpr (MayBeNegative) {
      value = (Keep * D + (g * D + ws * S) / 256) / (Keep + 1);
    } else {
      const unsigned inner = unsigned(g * D + ws * S) >> 8;
      value = int((unsigned(Keep * D) + inner) / unsigned(Keep + 1));
    }
    return u8(ClampByte(value + t));
  };
  for (int i = 0; i < n; ++i, d += 3, s += 3) {
    d[0] = one(d[0], s[0], t0);
    d[1] = one(d[1], s[1], t1);
    d[2] = one(d[2], s[2], t2);
  }
}

// Blends a stamp into the destination around (x, y), clipped to the picture.
template <int Keep>
void ApplyStamp(const Stamp& stamp, int x, int y, int g, const int tint[3], const Target& t) {
  for (const Stamp::Run& run : stamp.runs) {
    const int ty = y + run.dy;
    if (ty < 0 || ty >= t.limitY) continue;
    int x0 = x + run.dx, x1 = x0 + run.length;
    const u8* s = stamp.bytes.data() + run.offset;
    if (x0 < 0) {
      s += std::size_t(-x0) * 3;
      x0 = 0;
    }
    x1 = std::min(x1, t.limitX);
    if (x0 >= x1) continue;
    u8* d = t.bits + std::size_t(ty) * t.stride + std::size_t(x0) * 3;
    if (g > 256)
      BlendRun<Keep, true>(d, s, x1 - x0, g, tint);
    else
      BlendRun<Keep, false>(d, s, x1 - x0, g, tint);
  }
}

// A stamp laid at once from its centre and the centre's mirror images (mirror_centres.h), so
// that the outer band is drawn like the inside.
template <int Keep>
void ApplyStampAndMirrors(const Stamp& stamp, int size, int x, int y, int g, const int tint[3], const Target& t) {
  const int lo = -(size / 2), hi = size - 1 - size / 2;  // the square's reach from its centre
  MirrorCentres(x, y, t.limitX, t.limitY, lo, hi).ForEach([&](int mx, int my) { ApplyStamp<Keep>(stamp, mx, my, g, tint, t); });
}

enum class StrokeKind : std::uint8_t { None, Edge, Shading };

// One turn of the main loop, worked out before it is drawn.
struct Turn {
  int x = 0, y = 0;
  int entry = 0, size = 0;
  int g = 0;
  int tint[3] = {};  // blue, green, red
  StrokeKind kind = StrokeKind::None;
};

constexpr int kBatch = 512;  // turns worked out ahead at most
constexpr int kAhead = 8;    // strokes whose rows are fetched ahead of drawing

// Draws one turn's position and stroke from the generator, in the order of the turn: position,
// angle jitter, then the edge stroke's length or the shading trial and stroke.
inline void PlanTurn(Turn& turn, const u8* sbits, std::size_t sstride, int W, int H, int edgeThreshold,
                     int strokeLength, int abstraction, int colourIntensity) {
  const int x = Random(W - 2) + 1;
  const int y = Random(H - 2) + 1;
  const u8* r0 = sbits + std::size_t(y - 1) * sstride + std::size_t(x - 1) * 3;
  const u8* r1 = r0 + sstride;
  const u8* r2 = r1 + sstride;
  auto sum = [](const u8* p) { return p[0] + p[1] + p[2]; };
  auto L = [&](const u8* p) { return sum(p) / 3; };
  auto M = [&](const u8* p) { return (2 * sum(p)) / 3; };
  const int gx = L(r0) + M(r1) + L(r2) - L(r0 + 6) - M(r1 + 6) - L(r2 + 6);
  const int gy = L(r0) + M(r0 + 3) + L(r0 + 6) - L(r2) - M(r2 + 3) - L(r2 + 6);
  const int m = (std::abs(gx) + std::abs(gy)) / 8;
  const double a = gx == 0 ? 0.0 : std::atan(double(gy) / double(gx)) + 1.5708;
  const int j = Random(2);
  const int A = int(Floor(a * 57 + j));

  const u8* sp = r1 + 3;
  const int C0[3] = {sp[0], sp[1], sp[2]};  // blue, green, red
  const int grey = (C0[0] + C0[1] + C0[2]) / 3;
  turn.x = x;
  turn.y = y;
  turn.kind = StrokeKind::None;
  if (m >= edgeThreshold) {
    const int r = Random(strokeLength);
    turn.kind = StrokeKind::Edge;
    turn.size = strokeLength * m / 170 + r / 2 + 7;
    turn.entry = A;
    turn.g = grey;
    for (int c = 0; c < 3; ++c)
      turn.tint[c] = (((255 - colourIntensity) * grey + colourIntensity * C0[c]) / 255 - 130) / 3;
  } else if (abstraction < 255) {
    const int u = Random(256 - grey);
    const int v = Random(8 * abstraction);
    if (u < v) return;
    const int g = grey * 108 / 100;
    turn.kind = StrokeKind::Shading;
    turn.size = Random(strokeLength) + 7;
    const int t = Random(100);
    if (t >= 15)
      turn.entry = y % 5 == 0 ? 38 + Random(2) : 325 + Random(2);
    else
      turn.entry = Random(5) + C0[2] * 138 / 100;
    turn.g = g;
    for (int c = 0; c < 3; ++c)
      turn.tint[c] = (((255 - colourIntensity) * g + colourIntensity * C0[c]) / 255 - 115) / 4;
  }
}

// Where the next turn may sample the source. A turn takes 5 draws (edge stroke), 6 (shading
// trial that fails), 9 (shading stroke) or 4 (no shading at all); the next turn's position
// comes from the two draws after those. Their source rows are asked for while this turn
// waits for its own.
class NextPositions {
 public:
  NextPositions(int W, int H, int abstraction) : w_(std::uint32_t(W - 2)), h_(std::uint32_t(H - 2)) {
    if (abstraction >= 255) counts_ = {4, 5};
    else counts_ = {5, 6, 9};
    // The generator advanced by j draws: seed * mul[j] + add[j].
    mul_[0] = 1;
    add_[0] = 0;
    for (int j = 1; j < kJumps; ++j) {
      mul_[j] = mul_[j - 1] * 134775813u;
      add_[j] = add_[j - 1] * 134775813u + 1u;
    }
  }
  void Prefetch(std::uint32_t seed, const u8* sbits, std::size_t sstride) const {
    for (int n : counts_) {
      const std::uint32_t sx = seed * mul_[n + 1] + add_[n + 1];
      const std::uint32_t sy = seed * mul_[n + 2] + add_[n + 2];
      const std::size_t x = std::size_t((std::uint64_t(w_) * sx) >> 32);  // left neighbour column
      const std::size_t y = std::size_t((std::uint64_t(h_) * sy) >> 32);  // row above
      const u8* p = sbits + y * sstride + x * 3;
      __builtin_prefetch(p);
      __builtin_prefetch(p + sstride);
      __builtin_prefetch(p + 2 * sstride);
      asm volatile("" : : "r"(p));
    }
  }

 private:
  static constexpr int kJumps = 12;
  std::uint32_t w_, h_;
  std::vector<int> counts_;
  std::uint32_t mul_[kJumps], add_[kJumps];
};

// Asks for the destination lines under a stroke's drawn pixels before it is drawn.
inline void Prefetch(const Stamp& stamp, int x, int y, const Target& t) {
  for (const Stamp::Run& run : stamp.runs) {
    const int ty = y + run.dy;
    if (ty < 0 || ty >= t.limitY) continue;
    const int x0 = std::max(x + run.dx, 0), x1 = std::min(x + run.dx + run.length, t.limitX) - 1;
    if (x0 > x1) continue;
    const u8* row = t.bits + std::size_t(ty) * t.stride;
    const u8* first = row + std::size_t(x0) * 3;
    const u8* last = row + std::size_t(x1) * 3 + 2;
    __builtin_prefetch(first);
    if ((reinterpret_cast<std::uintptr_t>(first) >> 6) != (reinterpret_cast<std::uintptr_t>(last) >> 6))
      __builtin_prefetch(last);
    // A loop of prefetches alone counts as free of effects and would be dropped.
    asm volatile("" : : "r"(row));
  }
}

// Progress with 64-bit counts, brought into the 32-bit range of the display.
void ShowProgress64(i64 current, i64 maximum, int stage, int stages) {
  while (maximum > INT_MAX) {
    current /= 2;
    maximum /= 2;
  }
  ShowProgress(int(current), int(maximum), stage, stages);
}

}  // namespace

const TBitmap& PencilStrokeCacheEntry(int angle) { return g_strokeCache.at(std::size_t(angle)); }

void ResetPencilStrokeCache() {
  for (TBitmap& entry : g_strokeCache) entry = TBitmap();
}

void RenderNewPencilSketch(const TBitmap& source, TBitmap& dst, int edgeThreshold, int iterations,
                           int strokeLength, int abstraction, int colourIntensity) {
  EngineHost& h = Host();
  h.SetEffectIndex(23);
  // Working pictures are 24-bit; anything else is read through a 24-bit copy.
  TBitmap converted;
  if (source.Format() != PixelFormat::pf24bit) {
    converted = source;
    converted.SetPixelFormat(PixelFormat::pf24bit);
  }
  const TBitmap& src = converted.Empty() ? source : converted;
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.Fill(clWhite);
  if (PreviewMode()) {
    TBitmap& preview = h.PreviewImage();
    TCanvas(preview).FillRect(Rect(0, 0, 220, 220));
    h.RefreshPreview();
    PumpNow();
  }
  RandSeed = 1969;

  const int W = src.Width(), H = src.Height();
  const i64 cells = i64(W) * H / 200;
  if (!PreviewMode()) ShowProgress64(0, cells * iterations, 1, 1);

  BuildStrokeCache();

  // Too narrow or too low for a gradient around an inner pixel: the sheet stays white.
  if (W >= 3 && H >= 3) {
    const i64 N = cells * (iterations + strokeLength / 2);
    // At least 1: small pictures and small counts shorten the strokes at every turn.
    const i64 K = std::max<i64>(N / 20, 1);
    StampMemo stamps;
    std::vector<Turn> batch(kBatch);
    const NextPositions ahead(W, H, abstraction);

    // The strokes' positions and random draws depend on the source alone, never on what was
    // drawn, and nothing can raise the stop flag between two pumps. So the turns up to the
    // next pump (at most kBatch of them) are first worked out in order, drawing exactly as
    // one turn after the other would, and then drawn in order with the destination rows of
    // the strokes ahead fetched early.
    i64 k = 0;
    while (k <= N) {
      const bool stopping = Aborted();
      const u8* sbits = src.Bits();
      const std::size_t sstride = src.Stride();
      int count = 0;
      i64 progressTurn = -1;
      while (k <= N && count < kBatch) {
        if (k % K == 0 && strokeLength > 10) strokeLength = strokeLength * 95 / 100;
        Turn& turn = batch[std::size_t(count++)];
        ahead.Prefetch(RandSeed, sbits, sstride);
        PlanTurn(turn, sbits, sstride, W, H, edgeThreshold, strokeLength, abstraction, colourIntensity);
        // The stop flag is read after each stroke: a stop seen now ends the render with this
        // turn's stroke, before its progress draw.
        if (stopping) break;
        const bool progress = Random(1000) >= 998;
        ++k;
        if (progress) {
          progressTurn = k - 1;
          break;
        }
      }

      const Target target{dst.Bits(), dst.Stride(), dst.Width(), dst.Height()};
      for (int i = 0; i < count; ++i) {
        if (i + kAhead < count) {
          const Turn& next = batch[std::size_t(i + kAhead)];
          if (next.kind != StrokeKind::None) Prefetch(stamps.Get(next.entry, next.size), next.x, next.y, target);
        }
        const Turn& turn = batch[std::size_t(i)];
        if (turn.kind == StrokeKind::Edge)
          ApplyStampAndMirrors<4>(stamps.Get(turn.entry, turn.size), turn.size, turn.x, turn.y, turn.g, turn.tint, target);
        else if (turn.kind == StrokeKind::Shading)
          ApplyStampAndMirrors<5>(stamps.Get(turn.entry, turn.size), turn.size, turn.x, turn.y, turn.g, turn.tint, target);
      }

      if (stopping) {
        ShowProgress(101, 100, 1, 1);
        return;
      }
      if (progressTurn >= 0) {
        if (PreviewMode()) {
          ShowPreviewProgress(dst, -1);
        } else {
          if (progressTurn % 2 == 0) ShowProgress64(progressTurn, N, 1, 1);
          if (!h.RetouchMode) h.RefreshResult();
        }
        Pump();
      }
    }
  }

  ShowProgress(101, 100, 1, 1);
  if (PreviewMode()) ShowPreviewProgress(dst, -1);
}
