#include "engine/effects/stroke_painter.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/contract.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "engine/store/strip_tile.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;

constexpr int kNoMatch = 99999999;
constexpr int kTurns = 10;
// A brush pixel whose red is this light or lighter lays no paint; the edge blend of the last
// strokes of a cell takes only pixels below kEdgeLays.
constexpr int kLays = 245;
constexpr int kEdgeLays = 240;

StrokeFitCode g_fitCode = StrokeFitCode::Widest;

// ---- The turned brushes ----

// A pixel of a turned brush that lays paint: its place in the square and its red value a (the
// paint weighs 255 - a).
struct Dab {
  std::int16_t col, row;
  u8 red;
};

// A run of paint-laying pixels within one row of a turned brush: columns first .. last - 1.
struct Run {
  std::int16_t row, first, last;
};

struct Turn {
  int side = 0;
  std::vector<u8> red;        // side x side, row by row
  std::vector<Dab> lays;      // red < kLays, in row order
  std::vector<Dab> edgeLays;  // red < kEdgeLays
  std::vector<Run> runs;      // the same pixels as `lays`, as runs
  int count = 0;              // pixels that lay paint
  // For the vector fit: per row that lays paint, the weights 255 - red from its first
  // paint-laying column on, in blocks of 16 (0 where no paint is laid).
  struct Span {
    int row, first, blocks;
    std::size_t weights;  // index of the span's first weight
  };
  std::vector<Span> spans;
  std::vector<u16> weight;
};

Turn MakeTurn(const TBitmap& brush) {
  Turn t;
  const int side = brush.Width();
  t.side = side;
  t.red.resize(std::size_t(side) * side);
  for (int j = 0; j < side; ++j) {
    const u8* p = brush.ScanLine(j);
    int runStart = -1;
    for (int i = 0; i <= side; ++i) {
      const bool lays = i < side && p[i * 3 + 2] < kLays;
      if (i < side) {
        const u8 a = p[i * 3 + 2];
        t.red[std::size_t(j) * side + i] = a;
        if (a < kLays) {
          t.lays.push_back({std::int16_t(i), std::int16_t(j), a});
          ++t.count;
        }
        if (a < kEdgeLays) t.edgeLays.push_back({std::int16_t(i), std::int16_t(j), a});
      }
      if (lays && runStart < 0) runStart = i;
      if (!lays && runStart >= 0) {
        t.runs.push_back({std::int16_t(j), std::int16_t(runStart), std::int16_t(i)});
        runStart = -1;
      }
    }
  }
  // Spans from the first to the last run of each row.
  for (std::size_t k = 0; k < t.runs.size();) {
    const int row = t.runs[k].row, first = t.runs[k].first;
    int last = first;
    for (; k < t.runs.size() && t.runs[k].row == row; ++k) last = t.runs[k].last;
    Turn::Span span{row, first, (last - first + 15) / 16, t.weight.size()};
    t.weight.resize(t.weight.size() + std::size_t(span.blocks) * 16, 0);
    for (int i = first; i < last; ++i) {
      const int a = t.red[std::size_t(row) * side + i];
      if (a < kLays) t.weight[span.weights + std::size_t(i - first)] = u16(255 - a);
    }
    t.spans.push_back(span);
  }
  return t;
}

// Ten turns of the brush picture at 18-degree steps. The quarter turns go opposite ways for
// turns 0 and 5, so that no turn keeps the picture's own orientation.
std::vector<Turn> MakeTurns(TBitmap& picture, int side) {
  std::vector<Turn> turns;
  turns.reserve(kTurns);
  for (int k = 0; k < kTurns; ++k) {
    TBitmap brush(side, side);
    SmoothResize(picture, brush);
    const int angle = 18 * k;
    TBitmap turned;
    if (angle % 90 != 0)
      RotateForSketch(brush, turned, angle);
    else
      Rotate90Into(angle, brush, turned);
    // The turned square has the brush's size; centred, it covers the brush exactly.
    if (turned.Width() == side && turned.Height() == side) brush = std::move(turned);
    turns.push_back(MakeTurn(brush));
  }
  return turns;
}

// ---- Source views ----

// The source's channels as planes of bytes (red, green, blue), each row `stride` bytes, with
// room after the last row for the vector loads that reach past a brush's right edge.
struct Planes {
  int W = 0, H = 0;
  std::size_t stride = 0;
  std::vector<u8> r, g, b;
};

constexpr std::size_t kPlanePadding = 64;

Planes MakePlanes(const TBitmap& src) {
  Planes p;
  p.W = src.Width();
  p.H = src.Height();
  p.stride = std::size_t(p.W);
  const std::size_t n = p.stride * std::size_t(p.H) + kPlanePadding;
  CheckAllocation(3 * n);
  p.r.assign(n, 0);
  p.g.assign(n, 0);
  p.b.assign(n, 0);
  for (int y = 0; y < p.H; ++y) {
    PumpAtRow(y);
    const u8* s = src.ScanLine(y);
    const std::size_t o = std::size_t(y) * p.stride;
    for (int x = 0; x < p.W; ++x, s += 3) {
      p.b[o + x] = s[0];
      p.g[o + x] = s[1];
      p.r[o + x] = s[2];
    }
  }
  return p;
}

// Running sums of the channels along source rows, for the band of rows that the brushes around
// the current scan row cover: row sy lives in slot sy mod side. Entry 3 k + c of a row is the
// sum of channel c (blue, green, red) over its first k pixels.
class RowSums {
 public:
  RowSums(const TBitmap& src, int side) : src_(src), side_(side), width_(src.Width()) {
    CheckAllocation(std::size_t(side) * (std::size_t(width_) + 1) * 3 * sizeof(u32));
    sums_.resize(std::size_t(side) * (std::size_t(width_) + 1) * 3);
  }
  // Makes rows first .. last available (last - first < side; both inside the source).
  void Cover(int first, int last) {
    next_ = std::max(next_, first);
    for (; next_ <= last; ++next_) {
      u32* out = Row(next_);
      const u8* s = src_.ScanLine(next_);
      u32 b = 0, g = 0, r = 0;
      out[0] = out[1] = out[2] = 0;
      for (int x = 0; x < width_; ++x, s += 3) {
        b += s[0];
        g += s[1];
        r += s[2];
        out[3 * x + 3] = b;
        out[3 * x + 4] = g;
        out[3 * x + 5] = r;
      }
    }
  }
  u32* Row(int sy) { return sums_.data() + std::size_t(sy % side_) * (std::size_t(width_) + 1) * 3; }
  // The rows first .. first + side - 1, for the brushes around one scan row.
  void Band(int first, std::vector<const u32*>& rows) {
    rows.resize(std::size_t(side_));
    for (int j = 0; j < side_; ++j) rows[std::size_t(j)] = Row(first + j);
  }

 private:
  const TBitmap& src_;
  int side_, width_;
  int next_ = 0;
  std::vector<u32> sums_;
};

// ---- Fitting a turn at a candidate ----

struct Fit {
  int error = 0;
  u8 r = 0, g = 0, b = 0;
};

// The fit as the description states it, for any candidate: the mean over the brush pixels that
// lay paint and lie inside the source without its last row and column, the error over those
// inside the source.
Fit PlainFit(const Turn& t, const TBitmap& src, int x, int y, int half) {
  const int W = src.Width(), H = src.Height(), side = t.side;
  i64 sr = 0, sg = 0, sb = 0, n = 0;
  for (int j = 0; j < side; ++j) {
    const int sy = y + j - half;
    if (sy < 0 || sy >= H - 1) continue;
    const u8* row = src.ScanLine(sy);
    for (int i = 0; i < side; ++i) {
      const int sx = x + i - half;
      if (t.red[std::size_t(j) * side + i] >= kLays || sx < 0 || sx >= W - 1) continue;
      const u8* p = row + std::size_t(sx) * 3;
      sb += p[0];
      sg += p[1];
      sr += p[2];
      ++n;
    }
  }
  Fit f;
  if (n > 0) {
    f.r = u8(sr / n);
    f.g = u8(sg / n);
    f.b = u8(sb / n);
  }
  int error = 0;
  for (int sy = std::max(0, y - half); sy < std::min(H, y + half); ++sy) {
    const u8* row = src.ScanLine(sy);
    for (int sx = std::max(0, x - half); sx < std::min(W, x + half); ++sx) {
      const int w = 255 - t.red[std::size_t(sy - y + half) * side + (sx - x + half)];
      if (w <= 10) continue;
      const u8* p = row + std::size_t(sx) * 3;
      const int d = std::abs(p[2] - f.r) + std::abs(p[1] - f.g) + std::abs(p[0] - f.b);
      error += d * w / 32;
    }
  }
  f.error = error;
  return f;
}

typedef std::uint8_t V8 __attribute__((vector_size(16)));
typedef std::uint16_t V16 __attribute__((vector_size(32)));
typedef std::int32_t V32 __attribute__((vector_size(64)));

// Sum over the brush of ((|r - mr| + |g - mg| + |b - mb|) * w) div 32, sixteen pixels at a
// time along the spans; lanes without paint have weight 0. `r`, `g`, `b` point at the brush
// square's top-left pixel in the planes.
__attribute__((always_inline)) inline int ErrorBody(const u8* r, const u8* g, const u8* b, std::size_t stride,
                                                    const Turn& t, int mr, int mg, int mb) {
  V32 acc = {};
  const V32 vr = V32{} + mr, vg = V32{} + mg, vb = V32{} + mb;
  for (const Turn::Span& span : t.spans) {
    const std::size_t o = std::size_t(span.row) * stride + std::size_t(span.first);
    const u16* w = t.weight.data() + span.weights;
    for (int i = 0; i < span.blocks * 16; i += 16) {
      V8 pr, pg, pb;
      V16 pw;
      std::memcpy(&pr, r + o + i, 16);
      std::memcpy(&pg, g + o + i, 16);
      std::memcpy(&pb, b + o + i, 16);
      std::memcpy(&pw, w + i, 32);
      V32 dr = __builtin_convertvector(pr, V32) - vr;
      V32 dg = __builtin_convertvector(pg, V32) - vg;
      V32 db = __builtin_convertvector(pb, V32) - vb;
      dr = (dr ^ (dr >> 31)) - (dr >> 31);
      dg = (dg ^ (dg >> 31)) - (dg >> 31);
      db = (db ^ (db >> 31)) - (db >> 31);
      acc += ((dr + dg + db) * __builtin_convertvector(pw, V32)) >> 5;
    }
  }
  int sum = 0;
  for (int i = 0; i < 16; ++i) sum += acc[i];
  return sum;
}

int ErrorPlain(const u8* r, const u8* g, const u8* b, std::size_t stride, const Turn& t, int mr, int mg, int mb) {
  return ErrorBody(r, g, b, stride, t, mr, mg, mb);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ATV_HAVE_WIDE_FIT 1
// |v - mean| of 16 bytes, in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i ChannelSteps(const u8* v, __m256i mean) {
  const __m256i wide = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
  return _mm256_abs_epi16(_mm256_sub_epi16(wide, mean));
}

// With 32-byte vectors, in 16-bit lanes: the product s w (up to 18 bits) is taken as its high
// and low halves, and (s w) div 32 = high * 2048 + low div 32 fits 16 bits again.
__attribute__((target("avx2"))) int ErrorAvx2(const u8* r, const u8* g, const u8* b, std::size_t stride,
                                              const Turn& t, int mr, int mg, int mb) {
  __m256i acc = _mm256_setzero_si256();
  const __m256i vr = _mm256_set1_epi16(short(mr)), vg = _mm256_set1_epi16(short(mg)),
                vb = _mm256_set1_epi16(short(mb)), ones = _mm256_set1_epi16(1);
  for (const Turn::Span& span : t.spans) {
    const std::size_t o = std::size_t(span.row) * stride + std::size_t(span.first);
    const u16* w = t.weight.data() + span.weights;
    for (int i = 0; i < span.blocks * 16; i += 16) {
      const std::size_t k = o + std::size_t(i);
      const __m256i sum =
          _mm256_add_epi16(_mm256_add_epi16(ChannelSteps(r + k, vr), ChannelSteps(g + k, vg)), ChannelSteps(b + k, vb));
      const __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
      const __m256i high = _mm256_mulhi_epu16(sum, weight), low = _mm256_mullo_epi16(sum, weight);
      const __m256i term = _mm256_or_si256(_mm256_slli_epi16(high, 11), _mm256_srli_epi16(low, 5));
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(term, ones));
    }
  }
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
  return _mm_cvtsi128_si32(s);
}
#endif

using ErrorFn = int (*)(const u8*, const u8*, const u8*, std::size_t, const Turn&, int, int, int);

ErrorFn PickError() {
#ifdef ATV_HAVE_WIDE_FIT
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && g_fitCode == StrokeFitCode::Widest) return ErrorAvx2;
#endif
  return ErrorPlain;
}

// The same fit for a candidate whose brush square lies inside the source without its last row
// and column: the mean from the running row sums, the error from the planes.
Fit FastFit(const Turn& t, const Planes& p, const std::vector<const u32*>& band, int x, int y, int half,
            ErrorFn error) {
  Fit f;
  if (t.count > 0) {
    u32 sb = 0, sg = 0, sr = 0;
    const int x0 = x - half;
    for (const Run& run : t.runs) {
      const u32* row = band[std::size_t(run.row)];
      const u32* a = row + 3 * (x0 + run.first);
      const u32* z = row + 3 * (x0 + run.last);
      sb += z[0] - a[0];
      sg += z[1] - a[1];
      sr += z[2] - a[2];
    }
    const u32 n = u32(t.count);
    f.r = u8(sr / n);
    f.g = u8(sg / n);
    f.b = u8(sb / n);
  }
  const std::size_t o = std::size_t(y - half) * p.stride + std::size_t(x - half);
  f.error = error(p.r.data() + o, p.g.data() + o, p.b.data() + o, p.stride, t, f.r, f.g, f.b);
  return f;
}

// ---- Stamping ----

// Scan stroke: the brush of the cell, shifted by (dx, dy) and trimmed to its own square, over
// the canvas around (x, y): each paint-laying pixel mixes the canvas with the cell's colour.
void StampShifted(TBitmap& dst, const Turn& t, int x, int y, int half, int dx, int dy, const u8 bgr[3]) {
  const int W = dst.Width(), H = dst.Height(), side = t.side;
  const int ax = std::abs(dx), ay = std::abs(dy);
  // Brush columns and rows that stay inside the trimmed square.
  const int colFirst = ax - dx, colLast = side - 1 - ax - dx;
  const int rowFirst = ay - dy, rowLast = side - 1 - ay - dy;
  const int ox = x - half + dx, oy = y - half + dy;
  const u32 cb = bgr[0], cg = bgr[1], cr = bgr[2];
  for (const Dab& d : t.lays) {
    if (d.row < rowFirst || d.row > rowLast || d.col < colFirst || d.col > colLast) continue;
    const int sx = ox + d.col, sy = oy + d.row;
    if (sx < 0 || sx >= W || sy < 0 || sy >= H) continue;
    u8* q = dst.ScanLine(sy) + std::size_t(sx) * 3;
    const u32 a = d.red, w = 255 - a;
    q[0] = u8((q[0] * a + cb * w) >> 8);
    q[1] = u8((q[1] * a + cg * w) >> 8);
    q[2] = u8((q[2] * a + cr * w) >> 8);
  }
}

// A refinement stroke: the brush square with its top-left corner at (left, top), inside the
// canvas. `edgeStep` is -1 for the plain blend, else the step d (0, 1 or 2) of the edge blend.
void StampSquare(TBitmap& dst, const Turn& t, int left, int top, const u8 bgr[3], int edgeStep) {
  const u32 c[3] = {bgr[0], bgr[1], bgr[2]};
  if (edgeStep < 0) {
    for (const Dab& d : t.lays) {
      u8* q = dst.ScanLine(top + d.row) + std::size_t(left + d.col) * 3;
      const u32 a = d.red, w = 255 - a;
      for (int k = 0; k < 3; ++k) q[k] = u8((q[k] * a + c[k] * w) >> 8);
    }
    return;
  }
  int lift[3];
  for (int k = 0; k < 3; ++k) lift[k] = std::clamp(int(c[k]) + edgeStep - 1, 0, 255);
  for (const Dab& d : t.edgeLays) {
    u8* q = dst.ScanLine(top + d.row) + std::size_t(left + d.col) * 3;
    const u32 a = d.red, w = 255 - a;
    for (int k = 0; k < 3; ++k) {
      const u32 v = q[k];
      q[k] = u8((((v * 50 + u32(lift[k]) * 50) / 100) + ((v * a + c[k] * w) >> 8)) >> 1);
    }
  }
}

// ---- The scan's picks for the refinement ----

// A candidate whose fit is good enough to be stamped again in the refinement.
struct Pick {
  int error;
  int x, y;
  int cell;  // index of the refinement cell whose square holds (x, y)
  u8 brush, r, g, b;
};

// Appends with a memory check, so that a picture full of candidates fails cleanly.
void Keep(std::vector<Pick>& picks, const Pick& p) {
  if (picks.size() == picks.capacity()) {
    const std::size_t grown = std::max<std::size_t>(1024, picks.capacity() * 2);
    CheckAllocation(grown * sizeof(Pick));
    picks.reserve(grown);
  }
  picks.push_back(p);
}

// ---- Edge map ----

// Edge strength 0..255 per pixel: the mean over the channels of |value - mean of the eight
// neighbours|; 0 on the outermost rows and columns.
std::vector<u8> EdgeMap(const TBitmap& src) {
  const int W = src.Width(), H = src.Height();
  CheckAllocation(std::size_t(W) * std::size_t(H));
  std::vector<u8> e(std::size_t(W) * std::size_t(H), 0);
  for (int y = 1; y < H - 1; ++y) {
    PumpAtRow(y);
    const u8* up = src.ScanLine(y - 1);
    const u8* mid = src.ScanLine(y);
    const u8* down = src.ScanLine(y + 1);
    u8* out = e.data() + std::size_t(y) * W;
    for (int x = 1; x < W - 1; ++x) {
      int total = 0;
      for (int c = 0; c < 3; ++c) {
        const int i = 3 * x + c;
        const int ring = up[i - 3] + up[i] + up[i + 3] + mid[i - 3] + mid[i + 3] + down[i - 3] + down[i] + down[i + 3];
        total += std::abs(mid[i] - ring / 8);
      }
      out[x] = u8(total / 3);
    }
  }
  return e;
}

// Shows the canvas in the preview at most once per pump interval: on large crops the refinement
// reports after every cell, and drawing each of them would cost more than the painting.
class PreviewReports {
 public:
  void Show(const TBitmap& canvas) {
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(Host().PumpIntervalMs())) return;
    shown_ = true;
    last_ = now;
    ShowPreviewProgress(canvas, -1);
  }

 private:
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

void UseStrokeFitCode(StrokeFitCode code) { g_fitCode = code; }

BrushFit FitBrushes(const TBitmap& src, const std::vector<TBitmap>& brushes, int x, int y) {
  BrushFit best;
  best.error = kNoMatch;
  for (std::size_t k = 0; k < brushes.size(); ++k) {
    const Turn t = MakeTurn(brushes[k]);
    const Fit f = PlainFit(t, src, x, y, t.side / 2);
    if (f.error < best.error) best = {int(k), f.error, f.r, f.g, f.b};
  }
  return best;
}

void PaintBrushStrokes(const TBitmap& src, TBitmap& dst, int brushSize, int maxStrokes, int candidateRange,
                       int pass) {
  EngineHost& h = Host();
  if (h.AbortRender) return;
  // No caller passes less than 2; a brush needs a centre.
  brushSize = std::max(brushSize + brushSize % 2, 2);
  const int side = brushSize, half = side / 2;
  RandSeed = 1969;

  const int W = src.Width(), H = src.Height();
  if (dst.Width() != W || dst.Height() != H) dst.SetSize(W, H);
  dst.SetPixelFormat(PixelFormat::pf24bit);

  const std::vector<u8> edges = EdgeMap(src);
  Pump();

  // The brush picture: the user's brush, or cell 11 (pass 1) or 36 (pass 2) of the strip.
  TRepository& store = h.Repository();
  if (h.CustomBrushInUse()) {
    store.BrushImage = store.CustomBrush;
    store.BrushImage.SetPixelFormat(PixelFormat::pf24bit);
  } else {
    CopyStripTile(store.Form1ImageList2, store.BrushImage, 250, 250, 1, pass == 1 ? 2 : 7);
  }
  TBitmap picture = store.BrushImage;
  const std::vector<Turn> turns = MakeTurns(picture, side);

  // How much paint a brush lays, scaled by the precision slider: the error a fit may reach.
  i64 coverage = 0;
  for (const Dab& d : turns[0].lays) coverage += 255 - d.red;
  coverage = coverage * (125 - h.Param(2)) / 5;
  const i64 limit = coverage * 100 / 250;

  const Planes planes = MakePlanes(src);
  RowSums sums(src, side);
  std::vector<const u32*> band;
  const ErrorFn error = PickError();
  const bool plain = g_fitCode == StrokeFitCode::Plain;

  // Refinement cells: squares of the brush's side around multiples of it, from index 1.
  const int cellRows = H / side - 1, cellCols = W / side - 1;
  auto cellOf = [&](int x, int y) {
    const int cx = (x + half) / side, cy = (y + half) / side;
    if (cx < 1 || cx > cellCols || cy < 1 || cy > cellRows) return -1;
    return (cy - 1) * cellCols + (cx - 1);
  };
  std::vector<Pick> picks;

  // ---- First phase: the scan ----
  int coolDown = 0;
  const int thresholdRange = int(coverage >> 3);
  for (int y = 0; y < H; ++y) {
    const u8* erow = edges.data() + std::size_t(y) * W;
    const bool rowInside = y >= half && y + half <= H - 1;
    bool rowSums = false;
    for (int x = 0; x < W; ++x) {
      const i64 threshold = coverage + Random(thresholdRange);
      const int e = erow[x];
      if (e >= 5) coolDown = 0;
      if (coolDown > 0) --coolDown;
      const int r = Random(candidateRange);
      if (r < 97 - e || coolDown != 0) continue;
      if (h.AbortRender) return;

      Fit best;
      best.error = kNoMatch;
      int bestTurn = 0;
      const bool inside = rowInside && x >= half && x + half <= W - 1 && !plain;
      if (inside && !rowSums) {
        sums.Cover(y - half, y + half - 1);
        sums.Band(y - half, band);
        rowSums = true;
      }
      for (int k = 0; k < kTurns; ++k) {
        const Fit f = inside ? FastFit(turns[std::size_t(k)], planes, band, x, y, half, error)
                             : PlainFit(turns[std::size_t(k)], src, x, y, half);
        if (f.error < best.error) {
          best = f;
          bestTurn = k;
        }
      }
      if (best.error <= limit) {
        const int cell = cellOf(x, y);
        if (cell >= 0) Keep(picks, {best.error, x, y, cell, u8(bestTurn), best.r, best.g, best.b});
      }
      if (best.error > threshold) continue;
      if (best.error <= (threshold >> 3)) coolDown = 33 - (h.Param(1) >> 3);
      const int range = 14 - std::min(e, 12);
      const int dx = Random(range) - range / 2;
      const int dy = Random(range) - range / 2;
      const u8 bgr[3] = {best.b, best.g, best.r};
      StampShifted(dst, turns[std::size_t(bestTurn)], x, y, half, dx, dy, bgr);
    }
    if (h.EffectIndex() == 20 && y % 10 == 0) {
      if (PreviewMode()) {
        ShowPreviewProgress(dst, -1);
        Pump();
      } else {
        ShowProgress(y, H, 2 * pass - 1, 4);
      }
    }
    if (y % 15 == 0) {
      if (y % 45 == 0) h.RefreshResult();
      Pump();
    }
  }

  // ---- Second phase: the refinement ----
  if (cellRows >= 1 && cellCols >= 1) {
    // The picks grouped by cell; each cell's are put in order when it is visited.
    std::vector<std::size_t> first(std::size_t(cellRows) * cellCols + 1, 0);
    for (const Pick& p : picks) ++first[std::size_t(p.cell) + 1];
    for (std::size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    {
      std::vector<Pick> grouped(picks.size());
      std::vector<std::size_t> next(first.begin(), first.end() - 1);
      for (const Pick& p : picks) grouped[next[std::size_t(p.cell)]++] = p;
      picks = std::move(grouped);
    }
    // Best first: the smallest error, ties to the first found scanning the square column by
    // column.
    auto better = [](const Pick& a, const Pick& b) {
      if (a.error != b.error) return a.error < b.error;
      if (a.x != b.x) return a.x < b.x;
      return a.y < b.y;
    };

    PreviewReports reports;
    for (int cellY = cellRows; cellY >= 1; --cellY) {
      for (int cellX = cellCols; cellX >= 1; --cellX) {
        const std::size_t cell = std::size_t(cellY - 1) * cellCols + (cellX - 1);
        // Up to maxStrokes + 1 picks, stamped from the worst taken to the best.
        const i64 taken = std::min<i64>(i64(first[cell + 1] - first[cell]), i64(maxStrokes) + 1);
        if (taken > 0)
          std::partial_sort(picks.begin() + std::ptrdiff_t(first[cell]),
                            picks.begin() + std::ptrdiff_t(first[cell] + std::size_t(taken)),
                            picks.begin() + std::ptrdiff_t(first[cell + 1]), better);
        for (i64 i = taken - 1; i >= 0; --i) {
          const Pick& p = picks[first[cell] + std::size_t(i)];
          const u8 bgr[3] = {p.b, p.g, p.r};
          const bool edge = i <= 2 && edges[std::size_t(p.y) * W + p.x] >= 10;
          StampSquare(dst, turns[p.brush], p.x - half, p.y - half, bgr, edge ? int(i) : -1);
        }
        if (PreviewMode() && h.EffectIndex() == 20) reports.Show(dst);
        if (cellX == 1) Pump();
        if (h.AbortRender) {
          ShowProgress(101, 100, 1, 1);
          return;
        }
        if (!PreviewMode()) {
          if (h.EffectIndex() == 20) ShowProgress(H - cellY * side, H, 2 * pass, 4);
          if (h.EffectIndex() == 4) ShowProgress(H - cellY * side, H, 3, 4);
        }
      }
    }
  }
  Pump();
}
