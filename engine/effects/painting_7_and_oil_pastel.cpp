#include "engine/effects/painting_7_and_oil_pastel.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/contract.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "engine/store/strip_tile.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using i64 = std::int64_t;

constexpr int kInkLimit = 250;  // brush pixels with a red byte below this carry paint

// What tells painting 7 and the oil pastel sketch apart.
struct Style : StampingPlan {
  bool painting7 = true;
  bool firstBrush = false;  // a first coat with strip cell 0, unturned (effect 15 only)
  int precision = 0;
};

// A run of neighbouring brush pixels in one row that carry paint, with their red bytes in
// `reds` from `first` on. Runs are cut where the pixels' roles change, so that each role holds
// for the whole run: `stamp`, inside the square's one-pixel border, where the paint goes;
// `measured`, inside the 2 hw x 2 hh part whose error before the stamp is summed (all but the
// last column and row at odd sides); `shift`, how far left the stretched copy of the picture
// that the stamp is laid on is taken from (1 right of the middle column at odd sides, else 0).
struct InkRun {
  int by, bx, length, first;
  bool stamp, measured;
  int shift;
};

bool g_plainLoops = false;  // tests: the per-byte loops only
constexpr std::size_t kBlockSlack = 16;  // bytes readable past the end of a picture or the red bytes

// The byte loops of an attempt over one run of `n` bytes (3 per pixel, channel 0 first).
// Adds the run's channel sums of `s` to sum[0..2]; with `d`, returns the sum of |s - d|.
template <bool kMeasured>
int SumPlain(const u8* s, const u8* d, int n, int sum[3]) {
  int a0 = 0, a1 = 0, a2 = 0, e = 0;
  for (int i = 0; i < n; i += 3) {
    a0 += s[i];
    a1 += s[i + 1];
    a2 += s[i + 2];
  }
  if (kMeasured)
    for (int i = 0; i < n; ++i) e += std::abs(s[i] - d[i]);
  sum[0] += a0;
  sum[1] += a1;
  sum[2] += a2;
  return e;
}

// The error of the stamped bytes against the source: each byte of `d` under ink k (`k3`, one
// per byte) takes (k d + p (255 - k)) >> 8, p being the paint's channel.
int StampErrorPlain(const u8* s, const u8* d, const u8* k3, const int paint[3], int n) {
  int e = 0;
  for (int i = 0; i < n; ++i) {
    const int k = k3[i], w = 255 - k;
    e += std::abs(s[i] - ((k * d[i] + paint[i % 3] * w) >> 8));
  }
  return e;
}

// The sum of |s - d| over n bytes.
int DifferencePlain(const u8* s, const u8* d, int n) {
  int e = 0;
  for (int i = 0; i < n; ++i) e += std::abs(s[i] - d[i]);
  return e;
}

#if defined(__SSE2__)
// Sixteen bytes at a time: a block starting at byte 16 m begins with channel m % 3 (the phase).
// The last block of a run is read whole and the bytes past the run masked off: the pictures and
// the red bytes are followed by room enough for it.
struct BlockMasks {
  __m128i channel[3][2];  // the bytes of channels 0 and 1 in a block of each phase
  __m128i first[17];      // the first r bytes
  BlockMasks() {
    alignas(16) u8 m[16];
    for (int ph = 0; ph < 3; ++ph)
      for (int c = 0; c < 2; ++c) {
        for (int j = 0; j < 16; ++j) m[j] = (ph + j) % 3 == c ? 0xFF : 0;
        channel[ph][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(m));
      }
    for (int r = 0; r <= 16; ++r) {
      for (int j = 0; j < 16; ++j) m[j] = j < r ? 0xFF : 0;
      first[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(m));
    }
  }
};
const BlockMasks kMasks;

inline __m128i Load(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline int Total(__m128i v) { return _mm_cvtsi128_si32(v) + _mm_cvtsi128_si32(_mm_srli_si128(v, 8)); }
inline __m128i Part(int i, int n) { return kMasks.first[std::min(n - i, 16)]; }

template <bool kMeasured>
int SumWide(const u8* s, const u8* d, int n, int sum[3]) {
  const __m128i zero = _mm_setzero_si128();
  __m128i all = zero, c0 = zero, c1 = zero, err = zero;
  for (int i = 0, ph = 0; i < n; i += 16, ph = ph == 2 ? 0 : ph + 1) {
    const __m128i m = Part(i, n), v = _mm_and_si128(Load(s + i), m);
    all = _mm_add_epi64(all, _mm_sad_epu8(v, zero));
    c0 = _mm_add_epi64(c0, _mm_sad_epu8(_mm_and_si128(v, kMasks.channel[ph][0]), zero));
    c1 = _mm_add_epi64(c1, _mm_sad_epu8(_mm_and_si128(v, kMasks.channel[ph][1]), zero));
    if (kMeasured) err = _mm_add_epi64(err, _mm_sad_epu8(v, _mm_and_si128(Load(d + i), m)));
  }
  const int s0 = Total(c0), s1 = Total(c1);
  sum[0] += s0;
  sum[1] += s1;
  sum[2] += Total(all) - s0 - s1;
  return kMeasured ? Total(err) : 0;
}

int DifferenceWide(const u8* s, const u8* d, int n) {
  __m128i err = _mm_setzero_si128();
  for (int i = 0; i < n; i += 16) {
    const __m128i m = Part(i, n);
    err = _mm_add_epi64(err, _mm_sad_epu8(_mm_and_si128(Load(s + i), m), _mm_and_si128(Load(d + i), m)));
  }
  return Total(err);
}

// The paint's channels as 16-bit lanes for a block of each phase, low and high half.
struct PaintLanes {
  __m128i lanes[3][2];
  explicit PaintLanes(const int paint[3]) {
    alignas(16) std::int16_t v[16];
    for (int ph = 0; ph < 3; ++ph) {
      for (int j = 0; j < 16; ++j) v[j] = std::int16_t(paint[(ph + j) % 3]);
      lanes[ph][0] = _mm_load_si128(reinterpret_cast<const __m128i*>(v));
      lanes[ph][1] = _mm_load_si128(reinterpret_cast<const __m128i*>(v + 8));
    }
  }
};

// The stamped bytes of a block `dv` under 16-bit weights: (kd d + kp p) >> 8 (see InkPiece).
inline __m128i StampBlock(__m128i dv, const std::uint16_t* wt, const __m128i paint[2]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i tl = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(Load(reinterpret_cast<const u8*>(wt)), _mm_unpacklo_epi8(dv, zero)),
                    _mm_mullo_epi16(Load(reinterpret_cast<const u8*>(wt + 16)), paint[0])),
      8);
  const __m128i th = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(Load(reinterpret_cast<const u8*>(wt + 8)), _mm_unpackhi_epi8(dv, zero)),
                    _mm_mullo_epi16(Load(reinterpret_cast<const u8*>(wt + 24)), paint[1])),
      8);
  return _mm_packus_epi16(tl, th);
}

int StampErrorWide(const u8* s, const u8* d, const u8* k3, const PaintLanes& p, int n) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  __m128i err = zero;
  for (int i = 0, ph = 0; i < n; i += 16, ph = ph == 2 ? 0 : ph + 1) {
    const __m128i dv = Load(d + i), kv = Load(k3 + i);
    // k d + p (255 - k) is at most 255 * 255: it fits 16 unsigned bits.
    const __m128i kl = _mm_unpacklo_epi8(kv, zero), kh = _mm_unpackhi_epi8(kv, zero);
    const __m128i tl = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(kl, _mm_unpacklo_epi8(dv, zero)), _mm_mullo_epi16(p.lanes[ph][0], _mm_sub_epi16(full, kl))),
        8);
    const __m128i th = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(kh, _mm_unpackhi_epi8(dv, zero)), _mm_mullo_epi16(p.lanes[ph][1], _mm_sub_epi16(full, kh))),
        8);
    const __m128i m = Part(i, n);
    err = _mm_add_epi64(err, _mm_sad_epu8(_mm_and_si128(Load(s + i), m), _mm_and_si128(_mm_packus_epi16(tl, th), m)));
  }
  return Total(err);
}
#else
struct PaintLanes {
  explicit PaintLanes(const int*) {}
};
#endif

template <bool kMeasured>
int SumRun(const u8* s, const u8* d, int n, int sum[3]) {
#if defined(__SSE2__)
  if (!g_plainLoops) return SumWide<kMeasured>(s, d, n, sum);
#endif
  return SumPlain<kMeasured>(s, d, n, sum);
}

int Difference(const u8* s, const u8* d, int n) {
#if defined(__SSE2__)
  if (!g_plainLoops) return DifferenceWide(s, d, n);
#endif
  return DifferencePlain(s, d, n);
}

int StampError(const u8* s, const u8* d, const u8* k3, const int paint[3], const PaintLanes& lanes, int n) {
#if defined(__SSE2__)
  if (!g_plainLoops) return StampErrorWide(s, d, k3, lanes, n);
#endif
  return StampErrorPlain(s, d, k3, paint, n);
}

// A picture's bytes on memory that the system may back with large pages. The attempts read
// squares at random places of pictures far larger than the caches; with small pages nearly every
// row of a square also misses the address translation cache, and the walk that follows costs as
// much as the pixel fetch itself.
class LargePageBytes {
 public:
  LargePageBytes() = default;
  LargePageBytes(const LargePageBytes&) = delete;
  LargePageBytes& operator=(const LargePageBytes&) = delete;
  ~LargePageBytes() { Release(); }
  // Room for `size` bytes and kBlockSlack more, not set; the start lies on a large-page boundary.
  u8* Reserve(std::size_t size) {
    Release();
    constexpr std::size_t kLarge = std::size_t(2) << 20;
    mapped_ = (size + 2 * kLarge - 1) / kLarge * kLarge;
    // A copy of a large picture: ask first, as for any picture, so that a shortage ends the
    // render with its message instead of the system ending the program.
    CheckAllocation(mapped_);
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      mapped_ = 0;
      fallback_.resize(size + kBlockSlack);
      return fallback_.data();
    }
    map_ = static_cast<u8*>(p);
    u8* start = map_ + (kLarge - reinterpret_cast<std::uintptr_t>(map_) % kLarge) % kLarge;
    madvise(start, mapped_ - std::size_t(start - map_), MADV_HUGEPAGE);
    return start;
  }

 private:
  void Release() {
    if (map_) munmap(map_, mapped_);
    map_ = nullptr;
    mapped_ = 0;
    fallback_.clear();
  }
  u8* map_ = nullptr;
  std::size_t mapped_ = 0;
  std::vector<u8> fallback_;
};

class StrokeStamper {
 public:
  StrokeStamper(TBitmap& src, TBitmap& dst, const Style& style) : src_(src), dst_(dst), st_(style) {}
  // False when the run stopped.
  bool Paint();
  // Paints over the holes that the point search left in the paper; the rest stays as it is.
  void PaintOverHoles(TColor paper);
  void Darken(int edgeIntensity);
  TBitmap edge_;

 private:
  EngineHost& h_ = Host();
  TBitmap& src_;
  TBitmap& dst_;
  Style st_;
  int W_ = 0, H_ = 0;
  int S_ = 0, hw_ = 0, hh_ = 0;
  i64 N_ = 0, j_ = 0;
  bool firstBrush_ = false;
  TBitmap brush_, stroke_;
  // The last brush that laid a stroke: the smallest brushes often lay none, their whole error
  // falling below the acceptance's unit of 1024.
  TBitmap paintingBrush_;
  bool painted_ = false;  // the current brush has laid a stroke
  void KeepPaintingBrush() {
    if (painted_) paintingBrush_ = brush_;
    painted_ = false;
  }
  std::vector<InkRun> runs_;  // row by row, left to right
  std::vector<u8> reds_;
  std::vector<u8> reds3_;  // each red byte three times, one per channel
  // The same ink as row pieces for squares that lie strictly inside the picture: neighbouring
  // runs of a row joined over short gaps, each piece read in whole blocks of sixteen bytes and
  // masked. A piece's blocks have four masks each, one after the other: the ink's bytes, the
  // measured ink's bytes, and the ink's bytes of channels 0 and 1.
  // Each block also has its stamp's weights as 16-bit lanes, low and high half: kd for the
  // picture's byte and kp for the paint's ((kd d + kp p) >> 8 is the stamped byte; under the
  // square's border kd is 256 and kp 0, which leaves the byte as it is).
  struct InkPiece {
    int by, start, bytes, masks;  // start and bytes: from the square's left edge, in bytes
    int shift;                    // as the runs': all of a piece's runs have the same
  };
  std::vector<InkPiece> pieces_;
  std::vector<u8> pieceMasks_;
  std::vector<std::uint16_t> pieceWeights_;  // 32 lanes a block, from masks / 2
  void CollectPieces();
  // Brush pictures resized to a side, kept for the run: strip cell k (or the pencil stroke,
  // kPencil) at side S is made once, from the cell itself, kept at side 0.
  static constexpr int kPencil = 38;
  std::vector<std::vector<TBitmap>> resized_;
  TBitmap& Resized(int k) { return Resized(k, S_); }
  TBitmap& Resized(int k, int side) {
    if (resized_.empty()) resized_.resize(kPencil + 1);
    std::vector<TBitmap>& sides = resized_[std::size_t(k)];
    if (sides.size() <= std::size_t(side)) sides.resize(std::size_t(side) + 1);
    return sides[std::size_t(side)];
  }
  std::vector<int> map_;     // column (and row) of the stretched copy: the square's pixel b shows pixel map_[b]
  std::vector<u8> scratch_;  // the stroke square of an accepted stamp at an odd side
  // The run works on copies of the two pictures on large pages; the painting is put back into
  // dst_ whenever someone may look at it, and at the end.
  LargePageBytes srcCopy_, dstCopy_;
  const u8* sbase_ = nullptr;
  u8* dbase_ = nullptr;
  std::size_t sstride_ = 0, dstride_ = 0;
  // Rows first to last - 1 (all of them by default).
  void CopyRows(TBitmap& picture, u8* copy, std::size_t stride, bool intoCopy, bool pump, int first = 0,
                int last = -1);
  void TakeCopies();
  void PutBack(bool pump, int first = 0, int last = -1);
  // The result pane shows the caller's picture: a main-window run puts the strokes so far back
  // into it about once a second, so a repaint during the run shows the painting growing.
  std::chrono::steady_clock::time_point shown_{};
  void ShowStrokesSoFar();

  // The oil pastel reads its smallest size from the slider at every use.
  int MinSize() const { return st_.painting7 ? st_.minSize : h_.Param(0); }
  void SetSquares(int side, bool stretch = true);
  bool stretched_ = false;  // the stamp is laid on a copy of the picture stretched by a pixel
  bool exactLimit_ = false;  // a stroke is kept when E1 x 1024 < E0 x F
  void InitialBrush();
  void ReloadBrush();
  void CollectInk();
  // The brush square from `brush` turned by quarter turns or mirrored (0 to 7; 0 as it is).
  void OrientBrush(const TBitmap& brush, int orientation);
  void Attempt(int x, int y);
  // The points the next attempt will draw first, from the generator's numbers to come.
  // Looks ahead at what the next attempts will draw, to fetch their pixels early: the next
  // attempt's point (its tests made on the pictures as they are now) and square, and the first
  // points that the attempt after it will test.
  void PredictNext();
  int nextX_[4] = {}, nextY_[4] = {};  // the points to test two attempts ahead
  int nextLeft_ = 0, nextTop_ = 0, nextSide_ = 0;  // the next attempt's square (side 0: unknown)
};

void StrokeStamper::SetSquares(int side, bool stretch) {
  S_ = side;
  brush_.SetSize(side, side);
  stroke_.SetSize(side, side);
  hw_ = brush_.Width() / 2;
  hh_ = brush_.Height() / 2;
  // The proposed stamp is the picture's 2 hw x 2 hh square stretched over the whole stroke
  // square, each pixel taking the one under its centre: at odd sides the middle one is doubled.
  // Unstretched, the stamp lies on the picture as it is.
  stretched_ = stretch && side % 2 != 0;
  map_.resize(std::size_t(side));
  for (int b = 0; b < side; ++b)
    map_[std::size_t(b)] = stretched_ ? int((i64(2 * b + 1) * (2 * hw_)) / (2 * i64(side))) : b;
}

void StrokeStamper::InitialBrush() {
  // The first brush is strip cell 0 at the start size, unturned, even with a custom brush.
  TBitmap cell;
  if (st_.painting7)
    CopyStripTile(h_.Repository().Form1ImageList2, cell, 250, 250, 0, 0);
  else
    cell = h_.Repository().PencilImage;
  brush_.Fill(clWhite);
  TCanvas(brush_).StretchDraw(Rect(0, 0, S_, S_), cell);
  stroke_.Fill(clWhite);
  CollectInk();
}

void StrokeStamper::ReloadBrush() {
  TRepository& store = h_.Repository();
  TBitmap picture;
  if (st_.painting7) {
    firstBrush_ = false;
    if (h_.CustomBrushInUse()) {
      picture = store.CustomBrush;
      SmoothResize(picture, brush_);
    } else {
      const int k = Random(38);
      TBitmap& cell = Resized(k);
      if (cell.Empty()) {
        TBitmap& tile = Resized(k, 0);  // the cell itself at side 0
        if (tile.Empty()) CopyStripTile(store.Form1ImageList2, tile, 250, 250, k % 5, k / 5);
        cell = TBitmap(S_, S_);
        SmoothResize(tile, cell);
      }
      brush_ = cell;
    }
  } else {
    TBitmap& cell = Resized(kPencil);
    if (cell.Empty()) {
      picture = store.PencilImage;
      picture.SetPixelFormat(PixelFormat::pf24bit);
      cell = TBitmap(S_, S_);
      ResizeBilinear15(picture, cell);
    }
    brush_ = cell;
  }
  const int a = Random(360);
  RotateForSketch(brush_, stroke_, a);
  // The turned brush, squeezed by one pixel, back into the square; its last column and row
  // keep the unturned brush.
  const int bw = brush_.Width(), bh = brush_.Height(), sw = stroke_.Width(), sh = stroke_.Height();
  TCanvas(brush_).CopyRect(Rect(0, 0, bw - 1, bh - 1), stroke_,
                           Rect((sw - bw) >> 1, (sh - bh) >> 1, (sw + bw) >> 1, (sh + bh) >> 1));
  stroke_.SetSize(bw, bh);
  CollectInk();
  Pump();
  if (!PreviewMode() && !(st_.painting7 && h_.FinalizeRunning)) {
    ShowStrokesSoFar();
    ShowProgress(st_.S0 - S_, st_.S0 - MinSize(), 2, 2);
  }
}

void StrokeStamper::CollectInk() {
  runs_.clear();
  reds_.clear();
  reds3_.clear();
  const int S = S_;
  // Columns where a role changes: 1 and S - 1 (the border), 2 hw (measured), hw + 1 (shift).
  auto role = [&](int bx, int by) {
    const bool stamp = bx > 0 && by > 0 && bx < S - 1 && by < S - 1;
    const bool measured = bx < 2 * hw_ && by < 2 * hh_;
    const int shift = map_[std::size_t(bx)] == bx ? 0 : 1;
    return std::tuple(stamp, measured, shift);
  };
  for (int by = 0; by < S; ++by) {
    const u8* row = brush_.ScanLine(by);
    int bx = 0;
    while (bx < S) {
      if (row[3 * bx + 2] >= kInkLimit) {
        ++bx;
        continue;
      }
      const auto r0 = role(bx, by);
      InkRun run{by, bx, 0, int(reds_.size()), std::get<0>(r0), std::get<1>(r0), std::get<2>(r0)};
      while (bx < S && row[3 * bx + 2] < kInkLimit && role(bx, by) == r0) {
        reds_.push_back(row[3 * bx + 2]);
        reds3_.insert(reds3_.end(), 3, row[3 * bx + 2]);
        ++bx;
      }
      run.length = bx - run.bx;
      runs_.push_back(run);
    }
  }
  reds3_.resize(reds3_.size() + kBlockSlack);  // the last block of a run is read whole
  CollectPieces();
}

void StrokeStamper::CollectPieces() {
  pieces_.clear();
  pieceMasks_.clear();
  pieceWeights_.clear();
  constexpr int kJoin = 5;  // runs of a row at most this many pixels apart make one piece
  for (std::size_t i = 0; i < runs_.size();) {
    std::size_t e = i + 1;
    while (e < runs_.size() && runs_[e].by == runs_[i].by && runs_[e].shift == runs_[i].shift &&
           runs_[e].bx - (runs_[e - 1].bx + runs_[e - 1].length) <= kJoin)
      ++e;
    const int bx0 = runs_[i].bx, bx1 = runs_[e - 1].bx + runs_[e - 1].length;
    const int bytes = 3 * (bx1 - bx0), blocks = (bytes + 15) / 16;
    const InkPiece piece{runs_[i].by, 3 * bx0, bytes, int(pieceMasks_.size()), runs_[i].shift};
    pieceMasks_.resize(pieceMasks_.size() + std::size_t(blocks) * 64, 0);
    pieceWeights_.resize(pieceMasks_.size() / 2, 0);
    u8* m = &pieceMasks_[std::size_t(piece.masks)];
    std::uint16_t* wt = &pieceWeights_[std::size_t(piece.masks) / 2];
    for (std::size_t k = i; k < e; ++k) {
      const InkRun& r = runs_[k];
      for (int b = 3 * (r.bx - bx0); b < 3 * (r.bx + r.length - bx0); ++b) {
        u8* block = m + std::size_t(b / 16) * 64;
        std::uint16_t* weights = wt + std::size_t(b / 16) * 32;
        const int at = b % 16, channel = b % 3;
        block[at] = 0xFF;
        if (r.measured) block[16 + at] = 0xFF;
        if (channel < 2) block[32 + 16 * channel + at] = 0xFF;
        const int k = reds_[std::size_t(r.first + (b / 3 - (r.bx - bx0)))];
        weights[at] = std::uint16_t(r.stamp ? k : 256);
        weights[16 + at] = std::uint16_t(r.stamp ? 255 - k : 0);
      }
    }
    pieces_.push_back(piece);
    i = e;
  }
}

void StrokeStamper::Attempt(int x, int y) {
  const int left = x - hw_, top = y - hh_;
  const int W = W_, H = H_;
  const u8* sbase = sbase_;
  u8* dbase = dbase_;
  const std::size_t sstride = sstride_, dstride = dstride_;
  // Only picture points strictly inside the picture count: each run is cut to them.
  auto clip = [&](const InkRun& r, int& x0, int& x1) {
    const int Y = top + r.by;
    if (Y <= 0 || Y >= H - 1) return false;
    x0 = std::max(left + r.bx, 1);
    x1 = std::min(left + r.bx + r.length, W - 1);
    return x0 < x1;
  };

  // The square lies anywhere on a picture far larger than the caches: what the next attempts
  // will read is fetched while this one is measured.
  for (int i = 0; i < 4; ++i) {
    __builtin_prefetch(sbase + std::size_t(nextY_[i]) * sstride + std::size_t(nextX_[i]) * 3);
    __builtin_prefetch(dbase + std::size_t(nextY_[i]) * dstride + std::size_t(nextX_[i]) * 3);
  }
  const int nextLeft = std::max(nextLeft_, 0), nextRight = std::min(nextLeft_ + nextSide_, W) - 1;
  int fetchedRow = -1;
  auto prefetchNext = [&](int by) {
    const int Y = nextTop_ + by;
    if (by <= fetchedRow || by >= nextSide_ || Y < 0 || Y >= H || nextLeft > nextRight) return;
    fetchedRow = by;
    const u8* s = sbase + std::size_t(Y) * sstride;
    const u8* d = dbase + std::size_t(Y) * dstride;
    for (int c = nextLeft * 3; c <= nextRight * 3 + 63; c += 64) {
      __builtin_prefetch(s + std::min(c, nextRight * 3));
      __builtin_prefetch(d + std::min(c, nextRight * 3));
    }
  };

  // The paint colour and the error before the stamp, in one pass over the brush.
  i64 sum0 = 0, sum1 = 0, sum2 = 0, before = 0;
  int n = 0;
  int run[3];
  const bool inside = !g_plainLoops && left >= 1 && top >= 1 && left + S_ <= W - 1 && top + S_ <= H - 1;
#if defined(__SSE2__)
  if (inside) {
    // Every ink pixel lies strictly inside the picture: the pieces, with one sum per attempt.
    const __m128i zero = _mm_setzero_si128();
    __m128i all = zero, c0 = zero, c1 = zero, err = zero;
    const u8* sq = sbase + std::size_t(top) * sstride + std::size_t(left) * 3;
    const u8* dq = dbase + std::size_t(top) * dstride + std::size_t(left) * 3;
    const u8* masks = pieceMasks_.data();
    for (const InkPiece& g : pieces_) {
      prefetchNext(g.by);
      const u8* s = sq + std::size_t(g.by) * sstride + std::size_t(g.start);
      const u8* d = dq + std::size_t(g.by) * dstride + std::size_t(g.start);
      const u8* m = masks + g.masks;
      for (int i = 0; i < g.bytes; i += 16, m += 64) {
        const __m128i v = Load(s + i), w = Load(d + i), measured = Load(m + 16);
        all = _mm_add_epi64(all, _mm_sad_epu8(_mm_and_si128(v, Load(m)), zero));
        c0 = _mm_add_epi64(c0, _mm_sad_epu8(_mm_and_si128(v, Load(m + 32)), zero));
        c1 = _mm_add_epi64(c1, _mm_sad_epu8(_mm_and_si128(v, Load(m + 48)), zero));
        err = _mm_add_epi64(err, _mm_sad_epu8(_mm_and_si128(v, measured), _mm_and_si128(w, measured)));
      }
    }
    sum0 = Total(c0);
    sum1 = Total(c1);
    sum2 = Total(all) - sum0 - sum1;
    before = Total(err);
    n = int(reds_.size());
  } else
#endif
  for (const InkRun& r : runs_) {
    prefetchNext(r.by);
    int x0, x1;
    if (!clip(r, x0, x1)) continue;
    const u8* s = sbase + std::size_t(top + r.by) * sstride + std::size_t(x0) * 3;
    const int len = x1 - x0;
    run[0] = run[1] = run[2] = 0;
    if (r.measured)
      before += SumRun<true>(s, dbase + std::size_t(top + r.by) * dstride + std::size_t(x0) * 3, 3 * len, run);
    else
      SumRun<false>(s, nullptr, 3 * len, run);
    sum0 += run[0];
    sum1 += run[1];
    sum2 += run[2];
    n += len;
  }
  int paint[3] = {0, 0, 0};
  if (n > 0) {
    paint[0] = int(sum0 / n);
    paint[1] = int(sum1 / n);
    paint[2] = int(sum2 / n);
  }

  i64 e0 = firstBrush_ ? 300000 : st_.painting7 ? i64(st_.precision - 255) * hw_ : 0;
  e0 += before;
  if (e0 < 0) e0 = 0;
  // The run's own strokes compare with whole units of 1024; the strokes over holes exactly, or
  // a small brush could never lay one at the rim of a hole.
  const i64 limit = exactLimit_ ? (e0 * st_.F + 1023) >> 10 : (e0 >> 10) * st_.F;
  if (limit <= 0) return;

  // The error after: the stroke square is the stretched copy of the picture, painted where the
  // brush has ink inside its border. The sum may stop once it reaches the limit.
  const PaintLanes lanes(paint);
  i64 after = 0;
  int lastRow = -1;
#if defined(__SSE2__)
  if (inside) {
    const __m128i zero = _mm_setzero_si128();
    __m128i err = zero;
    const u8* sq = sbase + std::size_t(top) * sstride + std::size_t(left) * 3;
    const u8* dq = dbase + std::size_t(left) * 3;
    const u8* masks = pieceMasks_.data();
    const std::uint16_t* weights = pieceWeights_.data();
    for (const InkPiece& g : pieces_) {
      if (g.by != lastRow) {
        if (Total(err) >= limit) return;
        lastRow = g.by;
      }
      const u8* s = sq + std::size_t(g.by) * sstride + std::size_t(g.start);
      const u8* d = dq + std::size_t(top + map_[std::size_t(g.by)]) * dstride + std::size_t(g.start - 3 * g.shift);
      const u8* m = masks + g.masks;
      const std::uint16_t* wt = weights + g.masks / 2;
      for (int i = 0, ph = 0; i < g.bytes; i += 16, m += 64, wt += 32, ph = ph == 2 ? 0 : ph + 1) {
        const __m128i ink = Load(m), t = StampBlock(Load(d + i), wt, lanes.lanes[ph]);
        err = _mm_add_epi64(err, _mm_sad_epu8(_mm_and_si128(Load(s + i), ink), _mm_and_si128(t, ink)));
      }
    }
    after = Total(err);
  } else
#endif
  for (const InkRun& r : runs_) {
    int x0, x1;
    if (!clip(r, x0, x1)) continue;
    if (r.by != lastRow) {
      if (after >= limit) return;
      lastRow = r.by;
    }
    const u8* s = sbase + std::size_t(top + r.by) * sstride + std::size_t(x0) * 3;
    const u8* d = dbase + std::size_t(top + map_[std::size_t(r.by)]) * dstride + std::size_t(x0 - r.shift) * 3;
    const int len = x1 - x0;
    if (r.stamp)
      after += StampError(s, d, reds3_.data() + 3 * std::size_t(r.first + (x0 - left - r.bx)), paint, lanes,
                          3 * len);
    else
      after += Difference(s, d, 3 * len);
  }
  if (after >= limit) return;
  painted_ = true;
  const int p0 = paint[0], p1 = paint[1], p2 = paint[2];

  // Accepted: the whole stroke square goes onto the picture, clipped at its edges.
#if defined(__SSE2__)
  if (inside && !stretched_) {
    // The copy is the picture itself: the stamped bytes of each piece's blocks go back over it,
    // the bytes around them as they were (a later piece of the row reads them after this one).
    const u8* masks = pieceMasks_.data();
    const std::uint16_t* weights = pieceWeights_.data();
    u8* dq = dbase + std::size_t(top) * dstride + std::size_t(left) * 3;
    for (const InkPiece& g : pieces_) {
      u8* d = dq + std::size_t(g.by) * dstride + std::size_t(g.start);
      const u8* m = masks + g.masks;
      const std::uint16_t* wt = weights + g.masks / 2;
      for (int i = 0, ph = 0; i < g.bytes; i += 16, m += 64, wt += 32, ph = ph == 2 ? 0 : ph + 1) {
        const __m128i dv = Load(d + i), ink = Load(m);
        const __m128i t = StampBlock(dv, wt, lanes.lanes[ph]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(t, ink), _mm_andnot_si128(ink, dv)));
      }
    }
    return;
  }
#endif
  if (!stretched_) {
    // The copy is the picture itself: only the painted pixels change.
    for (const InkRun& r : runs_) {
      if (!r.stamp) continue;
      const int Y = top + r.by;
      if (Y < 0 || Y >= H) continue;
      const int x0 = std::max(left + r.bx, 0), x1 = std::min(left + r.bx + r.length, W);
      const u8* red = reds_.data() + r.first + (x0 - left - r.bx);
      u8* d = dbase + std::size_t(Y) * dstride + std::size_t(x0) * 3;
      for (int i = 0; i < x1 - x0; ++i, d += 3) {
        const int k = red[i], w = 255 - k;
        d[0] = u8((k * d[0] + p0 * w) >> 8);
        d[1] = u8((k * d[1] + p1 * w) >> 8);
        d[2] = u8((k * d[2] + p2 * w) >> 8);
      }
    }
    return;
  }
  // Stretched, the copy differs from the picture, so every pixel of the square is written.
  const int S = S_;
  scratch_.resize(std::size_t(S) * S * 3);
  for (int by = 0; by < S; ++by) {
    const int Y = top + by;
    if (Y < 0 || Y >= H) continue;
    const u8* srow = dbase + std::size_t(top + map_[std::size_t(by)]) * dstride;
    for (int bx = 0; bx < S; ++bx) {
      const int X = left + bx;
      if (X < 0 || X >= W) continue;
      const u8* q = srow + std::size_t(left + map_[std::size_t(bx)]) * 3;
      u8* t = &scratch_[(std::size_t(by) * S + bx) * 3];
      t[0] = q[0];
      t[1] = q[1];
      t[2] = q[2];
    }
  }
  for (const InkRun& r : runs_) {
    if (!r.stamp) continue;
    u8* t = &scratch_[(std::size_t(r.by) * S + r.bx) * 3];
    for (int i = 0; i < r.length; ++i, t += 3) {
      const int k = reds_[std::size_t(r.first + i)], w = 255 - k;
      t[0] = u8((k * t[0] + p0 * w) >> 8);
      t[1] = u8((k * t[1] + p1 * w) >> 8);
      t[2] = u8((k * t[2] + p2 * w) >> 8);
    }
  }
  for (int by = 0; by < S; ++by) {
    const int Y = top + by;
    if (Y < 0 || Y >= H) continue;
    const int x0 = std::max(left, 0), x1 = std::min(left + S, W);
    if (x0 >= x1) continue;
    std::copy_n(&scratch_[(std::size_t(by) * S + (x0 - left)) * 3], std::size_t(x1 - x0) * 3,
                dbase + std::size_t(Y) * dstride + std::size_t(x0) * 3);
  }
}

void StrokeStamper::PredictNext() {
  // The generator's numbers to come, on a copy of its state; the steps of an attempt as Paint
  // takes them. Nothing here changes the run: a wrong guess only fetches pixels for nothing.
  LocalRandom ahead = LocalRandom::Take();
  bool firstBrush = firstBrush_;
  i64 j = j_;
  int side = S_;
  i64 N = N_;
  if (firstBrush) {
    if (ahead.Next(100) <= 15) ++j;
  } else {
    ++j;
  }
  int x = ahead.Next(W_), y = ahead.Next(H_);
  bool found = false;
  for (int tries = 0; tries < 4 && !found; ++tries) {
    const int a = sbase_[std::size_t(y) * sstride_ + std::size_t(x) * 3 + 2];
    const int b = dbase_[std::size_t(y) * dstride_ + std::size_t(x) * 3 + 2];
    found = std::abs(a - b) >= st_.T;
    if (!found) {
      x = ahead.Next(W_);
      y = ahead.Next(H_);
    }
  }
  if (j >= N) {
    firstBrush = false;
    side = side * 90 / 100;
    N = st_.B / (i64(side) * side);
    j = 0;
  }
  nextSide_ = found ? side : 0;
  nextLeft_ = x - side / 2;
  nextTop_ = y - side / 2;
  if (j % 500 == 0) {
    firstBrush = false;
    if (st_.painting7 && !h_.CustomBrushInUse()) ahead.Next(38);
    ahead.Next(360);
  }
  // The attempt after: its counting draw, then the points it tests first.
  if (firstBrush) ahead.Next(100);
  for (int i = 0; i < 4; ++i) {
    nextX_[i] = ahead.Next(W_);
    nextY_[i] = ahead.Next(H_);
  }
}

// Copies the rows between a picture and its copy, the first pages of which the system is still
// making: events are taken on the way. Stops when the picture changes size under a pump (which
// a render never allows; the attempts' loop then ends the run).
void StrokeStamper::CopyRows(TBitmap& picture, u8* copy, std::size_t stride, bool intoCopy, bool pump, int first,
                             int last) {
  for (int y = first; y < (last < 0 ? H_ : last); ++y) {
    if (pump && PumpAtRow(y) && (picture.Width() != W_ || picture.Height() != H_)) return;
    if (picture.Width() != W_ || picture.Height() != H_ || picture.Stride() != stride) return;
    u8* row = picture.ScanLine(y);
    u8* c = copy + std::size_t(y) * stride;
    if (intoCopy)
      std::memcpy(c, row, stride);
    else
      std::memcpy(row, c, stride);
  }
}

void StrokeStamper::TakeCopies() {
  sstride_ = src_.Stride();
  dstride_ = dst_.Stride();
  u8* s = srcCopy_.Reserve(sstride_ * std::size_t(H_));
  CopyRows(src_, s, sstride_, true, true);
  sbase_ = s;
  dbase_ = dstCopy_.Reserve(dstride_ * std::size_t(H_));
  CopyRows(dst_, dbase_, dstride_, true, true);
}

void StrokeStamper::PutBack(bool pump, int first, int last) {
  CopyRows(dst_, dbase_, dstride_, false, pump, first, last);
}

void StrokeStamper::ShowStrokesSoFar() {
  if (!dbase_ || h_.FinalizeRunning) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - shown_ < std::chrono::seconds(1)) return;
  PutBack(true);
  shown_ = std::chrono::steady_clock::now();
}

bool StrokeStamper::Paint() {
  W_ = src_.Width();
  H_ = src_.Height();
  TakeCopies();
  SetSquares(st_.S0);
  N_ = st_.N;
  firstBrush_ = st_.firstBrush;
  InitialBrush();
  const int T = st_.T;
  j_ = st_.painting7 ? 1 : 0;
  i64 attempts = 0;
  while (S_ >= MinSize() + 5) {
    if (firstBrush_) {
      if (Random(100) <= 15) ++j_;
    } else {
      ++j_;
    }
    // The pictures are the caller's: a stop request, or a picture that changed under a pump
    // (which a render never allows), ends the run.
    if (Aborted() || src_.Width() != W_ || src_.Height() != H_ || dst_.Width() != W_ || dst_.Height() != H_) {
      PutBack(false);
      ShowProgress(101, 100, 1, 1);
      return false;
    }
    int x = Random(W_), y = Random(H_);
    for (int redraws = 0; redraws < 1001; ++redraws) {
      const int a = sbase_[std::size_t(y) * sstride_ + std::size_t(x) * 3 + 2];
      const int b = dbase_[std::size_t(y) * dstride_ + std::size_t(x) * 3 + 2];
      if (std::abs(a - b) >= T) break;
      x = Random(W_);
      y = Random(H_);
    }
    if (j_ >= N_) {
      KeepPaintingBrush();
      firstBrush_ = false;
      SetSquares(S_ * 90 / 100);
      N_ = st_.B / (i64(S_) * S_);
      j_ = 0;
    }
    if (j_ % 500 == 0) {
      KeepPaintingBrush();
      ReloadBrush();
    }
    PredictNext();
    Attempt(x, y);

    const int every = st_.painting7 ? 2000 : 10000;
    if (j_ % every == 0 && j_ % 25000 == 0 && PreviewMode()) {
      PutBack(true);
      ShowPreviewProgress(dst_, -1);
    }
    // Events are taken by the clock between attempts; the stop flag is read at the next one.
    if ((++attempts & 15) == 0) Pump();
  }
  KeepPaintingBrush();
  PutBack(true);
  ShowProgress(st_.S0, st_.S0, 2, 2);
  return true;
}

// The point search looks at the red channel only, so where the source's red matches the
// paper's (light orange, pink) it never centres a stroke, and patches of bare paper can stay
// where the source has colour, ringed by the pale fringes of the strokes that reached them from
// outside. Such a hole is bare paper under a source that plainly differs from the paper (by
// kPlainColour or more in some channel, and at least the seek threshold); with it go the pixels
// around it that still show the paper, lying less than half as far from it as their source
// does, joined to it over gaps of at most kJoin pixels. A run that leaves no bare paper is left
// as it is.
//
// The holes are painted over with strokes of the last brush that laid one, laid as the run lays
// its own (the paint under the ink, the stamp, the acceptance), on each pixel that still shows
// the paper in turn: one of the brush's dense ink pixels lands on it, and the brush is mirrored
// or turned by quarter turns from stroke to stroke. They lie on the picture as it is, not on
// the copy stretched by a pixel at odd sides: stroke upon stroke, that copy would shift the
// paint into blocks. What stays exactly the paper (no stroke of the brush reaches it, as in a
// corner of a tiny picture, or its strokes were all refused) takes the paint a stroke centred
// on it would carry: the mean source colour under the ink, strictly inside the picture.
constexpr int kPlainColour = 48;
constexpr int kJoin = 2;
// Strokes laid on one pixel at most.
constexpr int kStrokesPerPixel = 4;
// Ink pixels whose paint weight 255 - red is at least this land on the pixel to cover.
constexpr int kDenseInk = 128;

void StrokeStamper::PaintOverHoles(TColor paper) {
  const int pc[3] = {GetBValue(paper), GetGValue(paper), GetRValue(paper)};
  const int W = W_, H = H_, T = std::max(st_.T, kPlainColour);
  auto away = [&](const u8* q) {
    return std::max({std::abs(q[0] - pc[0]), std::abs(q[1] - pc[1]), std::abs(q[2] - pc[2])});
  };
  auto source = [&](int x, int y) { return sbase_ + std::size_t(y) * sstride_ + std::size_t(x) * 3; };
  auto painting = [&](int x, int y) { return dbase_ + std::size_t(y) * dstride_ + std::size_t(x) * 3; };
  auto bare = [&](int x, int y) {
    const u8* d = painting(x, y);
    return d[0] == pc[0] && d[1] == pc[1] && d[2] == pc[2] && away(source(x, y)) >= T;
  };
  auto showsPaper = [&](int x, int y) {
    const int far = away(source(x, y));
    return far >= T && 2 * away(painting(x, y)) < far;
  };

  // The holes, each found from its first bare pixel in reading order, one bit a pixel; rows
  // top to bottom - 1 hold them.
  std::vector<std::uint64_t> hole;  // made at the first bare pixel
  auto at = [&](int x, int y) { return std::size_t(y) * std::size_t(W) + std::size_t(x); };
  auto inHole = [&](std::size_t i) { return (hole[i >> 6] >> (i & 63)) & 1; };
  std::vector<std::size_t> todo;
  // Both grow with the bare paper, up to picture-sized tables on a picture left mostly bare: the
  // memory is asked for first, as for the pictures.
  auto mark = [&](std::size_t i) {
    if (todo.size() == todo.capacity())
      CheckAllocation(std::max<std::size_t>(todo.capacity(), 64) * 2 * sizeof(std::size_t));
    todo.push_back(i);
    hole[i >> 6] |= std::uint64_t(1) << (i & 63);
  };
  std::size_t visited = 0;
  int top = H, bottom = 0;
  for (int y = 0; y < H; ++y) {
    PumpAtRow(y);
    const u8* d = painting(0, y);
    for (int x = 0; x < W; ++x, d += 3) {
      if (d[0] != pc[0] || d[1] != pc[1] || d[2] != pc[2] || !bare(x, y) || (!hole.empty() && inHole(at(x, y))))
        continue;
      if (hole.empty()) {
        const std::size_t words = (std::size_t(W) * std::size_t(H) + 63) / 64;
        CheckAllocation(words * sizeof(std::uint64_t));
        hole.assign(words, 0);
      }
      mark(at(x, y));
      while (!todo.empty()) {
        if ((++visited & 0xFFFF) == 0) Pump();
        const int u0 = int(todo.back() % std::size_t(W)), v0 = int(todo.back() / std::size_t(W));
        todo.pop_back();
        top = std::min(top, v0);
        bottom = std::max(bottom, v0 + 1);
        for (int v = std::max(v0 - kJoin, 0); v <= std::min(v0 + kJoin, H - 1); ++v)
          for (int u = std::max(u0 - kJoin, 0); u <= std::min(u0 + kJoin, W - 1); ++u) {
            const std::size_t i = at(u, v);
            if (!inHole(i) && showsPaper(u, v)) mark(i);
          }
      }
    }
  }
  if (hole.empty()) return;

  if (!paintingBrush_.Empty()) {
    // The orientations and landing pixels come from a copy of the generator: the program's
    // own sequence goes on as the run left it.
    LocalRandom draws = LocalRandom::Take();
    const TBitmap brush = paintingBrush_;
    SetSquares(brush.Width(), false);
    exactLimit_ = true;
    int orientation = -1;
    std::vector<std::pair<int, int>> landing;  // the dense ink pixels that the stamp paints
    for (int y = top; y < bottom; ++y) {
      Pump();  // a row of strokes can take milliseconds
      for (int x = 0; x < W; ++x) {
        if (!inHole(at(x, y))) continue;
        for (int k = 0; k < kStrokesPerPixel && showsPaper(x, y); ++k) {
          const int next = draws.Next(8);
          if (next != orientation) {
            orientation = next;
            OrientBrush(brush, orientation);
            landing.clear();
            for (const InkRun& r : runs_)
              for (int i = 0; i < r.length && r.stamp; ++i)
                if (255 - reds_[std::size_t(r.first + i)] >= kDenseInk) landing.emplace_back(r.bx + i, r.by);
          }
          if (landing.empty()) break;
          const auto [bx, by] = landing[std::size_t(draws.Next(int(landing.size())))];
          Attempt(x - bx + hw_, y - by + hh_);
        }
      }
    }
  }

  for (int y = top; y < bottom; ++y) {
    Pump();
    for (int x = 0; x < W; ++x) {
      if (!inHole(at(x, y)) || !bare(x, y)) continue;
      const int left = x - hw_, top = y - hh_;
      i64 sum0 = 0, sum1 = 0, sum2 = 0;
      int n = 0;
      for (const InkRun& r : runs_) {
        const int Y = top + r.by;
        if (Y <= 0 || Y >= H - 1) continue;
        const int x0 = std::max(left + r.bx, 1), x1 = std::min(left + r.bx + r.length, W - 1);
        if (x0 >= x1) continue;
        const u8* q = source(x0, Y);
        for (int X = x0; X < x1; ++X, q += 3) {
          sum0 += q[0];
          sum1 += q[1];
          sum2 += q[2];
          ++n;
        }
      }
      if (n == 0) continue;
      u8* d = painting(x, y);
      d[0] = u8(sum0 / n);
      d[1] = u8(sum1 / n);
      d[2] = u8(sum2 / n);
    }
  }
  // A stroke reaches at most a side's length from the pixel it lands on.
  PutBack(true, std::max(top - S_, 0), std::min(bottom + S_, H));
}

void StrokeStamper::OrientBrush(const TBitmap& brush, int orientation) {
  // Bit 2 swaps the axes, bit 0 mirrors the columns, bit 1 the rows.
  const int S = S_;
  for (int y = 0; y < S; ++y) {
    u8* row = brush_.ScanLine(y);
    for (int x = 0; x < S; ++x) {
      int u = x, v = y;
      if (orientation & 4) std::swap(u, v);
      if (orientation & 1) u = S - 1 - u;
      if (orientation & 2) v = S - 1 - v;
      std::memcpy(row + 3 * x, brush.ScanLine(v) + 3 * u, 3);
    }
  }
  CollectInk();
}

// Darkens the painting along the source's edges: the last row and column are left as they are.
void StrokeStamper::Darken(int edgeIntensity) {
  for (int y = 0; y + 1 < H_; ++y) {
    PumpAtRow(y);
    u8* d = dst_.ScanLine(y);
    const u8* s = src_.ScanLine(y);
    const u8* e = edge_.ScanLine(y);
    for (int x = 0; x + 1 < W_; ++x, d += 3, s += 3, e += 3) {
      int t = 0;
      for (int c = 0; c < 3; ++c) t += (std::abs(d[c] - s[c]) + 2 * (255 - e[c])) / 3;
      t /= 3;
      const int darker = t * edgeIntensity / 300;
      for (int c = 0; c < 3; ++c) d[c] = u8(ClampByte(d[c] - darker));
    }
  }
}

i64 Budget(int width, int height, int strokes, int spread, int factor, i64 cap) {
  i64 b = i64(width) * height / 2 * strokes;
  b = b / (spread / 100 + 1) * factor;
  return std::min(b, cap);
}

}  // namespace

StampingPlan PlanRandomStrokes(int width, int height, int minSize, int maxSize, int strokeCount, int precision,
                               bool doubled, bool tripled) {
  StampingPlan p;
  p.F = 2 * precision + 514;
  p.T = (255 - precision) / 10;
  p.S0 = doubled ? maxSize * 194 / 100 + 5 : maxSize + 6;
  p.minSize = minSize >= maxSize ? maxSize : minSize;
  p.B = Budget(width, height, strokeCount, maxSize - p.minSize, 4, 700000000);
  if (tripled) p.B *= 3;
  p.N = p.B / (i64(p.S0) * p.S0);
  return p;
}

StampingPlan PlanPencilStrokes(int width, int height, int P0, int P1, int P2, int P4) {
  StampingPlan p;
  p.F = P4 * 150 / 100 + 640;
  p.T = (255 - P4) / 10;
  p.S0 = P1 + 6;
  p.minSize = P0;
  p.B = Budget(width, height, P2, P1 - P0, 2, 5000000000LL);
  p.N = p.B / (i64(p.S0) * p.S0);
  return p;
}

void RenderRandomStrokes(TBitmap& src, TBitmap& dst, int minSize, int maxSize, int strokeCount, int edgeIntensity,
                         int precision) {
  EngineHost& h = Host();
  if (h.PreviewVisible() && h.FinalizeRunning) return;
  ShowProgress(0, 10, 1, 2);
  LocalContrast(src, 10);
  const bool firstBrush = h.EffectIndex() == 15;
  RandSeed = 1969;

  Style st;
  static_cast<StampingPlan&>(st) = PlanRandomStrokes(dst.Width(), dst.Height(), minSize, maxSize, strokeCount,
                                                      precision, h.DoubleStrokes15(), h.ParamIsMax(2));
  st.firstBrush = firstBrush;
  st.precision = precision;

  src.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(src.Width(), src.Height());
  dst.Fill(h.EffectIndex() == 15 ? h.BackgroundColour() : h.FrameFillColour());
  Pump();  // between whole-picture steps
  if (src.Empty()) {
    h.Busy = false;
    return;
  }

  StrokeStamper painter(src, dst, st);
  painter.edge_ = TBitmap::Unfilled(src.Width(), src.Height());
  FillPumping(painter.edge_, clWhite);
  Pump();
  if (!h.FinalizeRunning) EdgeHatch(src, painter.edge_, 4, 180, 20);
  if (!painter.Paint()) return;
  if (!h.FinalizeRunning) painter.PaintOverHoles(h.EffectIndex() == 15 ? h.BackgroundColour() : h.FrameFillColour());
  painter.Darken(edgeIntensity);
  h.Busy = false;
}

void RenderPencilStrokes(TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  LocalContrast(src, 10);
  // The smallest stroke is kept at or below the largest; the slider follows without a stop.
  const int P1 = h.Param(1);
  if (h.Param(0) > P1) h.SetParam(0, P1, ParamChange::Correction);
  Style st;
  static_cast<StampingPlan&>(st) =
      PlanPencilStrokes(dst.Width(), dst.Height(), h.Param(0), P1, h.Param(2), h.Param(4));
  st.painting7 = false;

  src.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(src.Width(), src.Height());
  dst.Fill(h.BackgroundColour());
  Pump();  // between whole-picture steps
  if (src.Empty()) {
    h.Busy = false;
    return;
  }

  StrokeStamper painter(src, dst, st);
  painter.edge_ = TBitmap::Unfilled(src.Width(), src.Height());
  FillPumping(painter.edge_, clWhite);
  Pump();
  EdgeHatch(src, painter.edge_, 4, 180, 20);
  if (!painter.Paint()) {
    h.Busy = false;
    return;
  }
  painter.PaintOverHoles(h.BackgroundColour());
  painter.Darken(h.Param(3));
  painter.edge_ = TBitmap();
  AdjustSaturation(dst, 10);
  LocalContrast(dst, 10);
  h.Busy = false;
}

void UsePlainStampingLoops(bool plain) { g_plainLoops = plain; }
