#include "engine/effects/painting_4.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/brush_stamps.h"
#include "engine/effects/stroke_records.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"
#include "engine/worker_crew.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using i64 = std::int64_t;

// (dR^2 + dG^2 + dB^2) div 3 between two pixels.
inline int ColourError(const u8* a, const u8* b) {
  const int d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return (d0 * d0 + d1 * d1 + d2 * d2) / 3;
}

// Copies the rectangle (columns x0..x1 - 1, rows y0..y1 - 1) of `from` into the same place of
// `to`, clipped to both pictures (24-bit).
void CopySamePlace(const TBitmap& from, TBitmap& to, i64 x0, i64 y0, i64 x1, i64 y1) {
  x0 = std::max<i64>(x0, 0);
  y0 = std::max<i64>(y0, 0);
  x1 = std::min<i64>({x1, from.Width(), to.Width()});
  y1 = std::min<i64>({y1, from.Height(), to.Height()});
  if (x0 >= x1 || y0 >= y1) return;
  for (i64 y = y0; y < y1; ++y)
    std::memcpy(to.ScanLine(int(y)) + x0 * 3, from.ScanLine(int(y)) + x0 * 3, std::size_t(x1 - x0) * 3);
}

// The whole of `from` stretched over the whole of `to` (each pixel takes the one under its
// centre, as the canvas's stretching copy does), with events pumped between rows: both
// pictures are the run's own.
void StretchWithPumps(const TBitmap& from, TBitmap& to) {
  const int sw = from.Width(), sh = from.Height(), dw = to.Width(), dh = to.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  std::vector<std::size_t> column(static_cast<std::size_t>(dw));
  for (int x = 0; x < dw; ++x) column[std::size_t(x)] = std::size_t((i64(2 * x + 1) * sw) / (2 * i64(dw))) * 3;
  for (int y = 0; y < dh; ++y) {
    PumpAtRow(y);
    const u8* s = from.ScanLine(int((i64(2 * y + 1) * sh) / (2 * i64(dh))));
    u8* d = to.ScanLine(y);
    for (int x = 0; x < dw; ++x, d += 3) std::memcpy(d, s + column[std::size_t(x)], 3);
  }
}

}  // namespace

void (*Painting4DecisionProbe)(bool ruledOut, bool wins) = nullptr;
// Up to a quarter of a million model pixels (some 10 MB of sums). On larger models the tables
// lie as far away as the pixels, and one pass over the box reading both is quicker.
std::int64_t Painting4QuickArea = std::int64_t(1) << 18;
int Painting4Helpers = -1;
// Some 64 thousand pixels take a few hundred microseconds, several times what waking the
// helpers costs.
std::int64_t Painting4BandedRebuildArea = std::int64_t(1) << 16;
// A preparation takes a few microseconds.
std::chrono::microseconds Painting4RescueAfter{10};

namespace {

struct Candidate {
  int x = 0, y = 0, w = 0, len = 0, angle = 0;
  TColor colour = 0;
  RectBounds box;  // clamped to the model
};

class Painting4 {
 public:
  Painting4(TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P4, int scale, bool preview, TBitmap* out,
            std::optional<std::vector<TAngledRect>>* strokesOut)
      : src_(src), model_(dst), P0_(P0), P1_(P1), P4_(P4), s0_(std::max(scale, 1)), preview_(preview), out_(out),
        strokesOut_(strokesOut) {
    N_ = Painting4Passes(src.Width(), src.Height(), s0_, P2);
    const std::size_t most = std::size_t(std::max({P4_ + 2, 7 * P4_ + 2, 0}));
    seeds_.resize(most);
    drawn_.resize(most);
    prepared_.reset(new Prepared[most]);
    extra_.reset(new Extra[most]);
    helpers_ =
        Painting4Helpers < 0 ? WorkerCrew::DefaultHelpers() : std::min(Painting4Helpers, WorkerCrew::kMostHelpers);
  }
  // A batch still open (an exception on the way out) is closed and its items finished first:
  // they read this run's pictures.
  ~Painting4() {
    if (batchOpen_) CloseBatch();
    AwaitStamp();
  }

  void Run();

 private:
  EngineHost& h_ = Host();
  TBitmap& src_;    // the source canvas
  TBitmap& model_;  // the model canvas
  TBitmap painting_, trial_;
  TBitmap sourceCopy_;  // the source picture, for the changes of scale
  std::vector<u8> mask_;  // the pixels of the candidate being measured
  // The model's error against the source canvas per model pixel, kept up to date whenever
  // either changes: every candidate sums it over its pixels.
  std::vector<std::uint16_t, UnsetAllocator<std::uint16_t>> errors_;  // set whole by UpdateErrors, with pumps
  std::vector<TAngledRect> strokes_;
  // On models small enough to keep them, most candidates are turned down from sums alone: row
  // prefix sums of the model's error and of the source's channels and squares bound what a
  // candidate can gain without reading its box. The pixels where the trial canvas may then
  // differ from the model are marked, one bit each (64 to a word, rows of whole words), so that
  // only those need reading or putting back.
  struct Sums {
    i64 e, e97, q;  // the model's error, its excess over 97; the source's squares over its channels
    std::int32_t s[3];
  };
  // Kept apart: the model's part changes under every accepted stroke, the source's only with the
  // scale, and the first look at a box reads the model's part alone. Both are kept small, and
  // column by column (a column's rows one after another): a box's rows read its two edge columns,
  // which then lie in a few cache lines rather than one a row, and so do the ends of the rows of
  // a steep edge.
  // The model's part in blocks of 64 columns: the sums from the block's first column (at most 63
  // pixels' worth: 32 bits hold them) and, per block, the sums before it. An accepted stroke
  // rewrites the blocks under it and the row's block starts, not every column right of it.
  static constexpr int kBlockBits = 6;
  struct ErrorSums {
    std::uint32_t e, e97;
  };
  struct BlockSums {
    i64 e, e97;
  };
  // The source's part modulo 2^32: the difference of two is exact over fewer than 22 000 pixels
  // (3 x 255^2 each), and the sums serve only models narrower than that.
  static constexpr int kWidestSummed = 22000;
  struct SourceSums {
    std::uint32_t q, s[3];
  };
  bool quick_ = false;
  // (model width + 1) columns of a model height each: the sums of the pixels left of each column
  // (within its block).
  std::vector<ErrorSums> errorSums_;
  std::vector<BlockSums> blockSums_;  // (model width / 64 + 1) columns
  int blocksWide_ = 0;
  std::vector<SourceSums> sourceSums_;
  // Words of 64 columns, a column of words (the model's height) after another, as the sums: a
  // box's rows read the same word or two of every row.
  std::vector<std::uint64_t> trialMarks_;
  int markWords_ = 0;  // words per row
  // The mark words and bits of columns x0..x1, worked out once for the rows of a box.
  struct MarkColumns {
    int w0, w1;                  // the first and last word
    std::uint64_t first, last;   // their bits (first alone when the words coincide)
  };
  static MarkColumns ColumnsOf(int x0, int x1) {
    const std::uint64_t low = ~std::uint64_t(0) << (x0 & 63), high = ~std::uint64_t(0) >> (63 - (x1 & 63));
    const int w0 = x0 >> 6, w1 = x1 >> 6;
    return w0 == w1 ? MarkColumns{w0, w1, low & high, 0} : MarkColumns{w0, w1, low, high};
  }
  // The marks of row y's columns one word at a time: f(first column of the word, word, bits).
  template <class F>
  void ForMarks(int y, const MarkColumns& m, F&& f) {
    const std::size_t H = std::size_t(model_.Height());
    std::uint64_t* row = trialMarks_.data() + std::size_t(y);
    f(m.w0 << 6, row[std::size_t(m.w0) * H], m.first);
    if (m.w0 == m.w1) return;
    for (int w = m.w0 + 1; w < m.w1; ++w) f(w << 6, row[std::size_t(w) * H], ~std::uint64_t(0));
    f(m.w1 << 6, row[std::size_t(m.w1) * H], m.last);
  }
  // Pixels X0..X1 of rows Y0..Y1 (a stretch of one column or of one row).
  struct Stretch {
    int X0, Y0, X1, Y1;
  };
  std::vector<Stretch> left_;  // what the put-back of the candidate being measured here leaves
  // The candidates of a sub-iteration on the sums' path are all drawn here before any is judged
  // (only as far as the generator goes: the winners are drawn again); the crew draws each again
  // from its seed and works out what depends on nothing the others change. What every candidate
  // needs of that lies in one cache line of its own, so that handing it from the crew's core to
  // this one costs one transfer.
  struct alignas(64) Prepared {
    // The first cache line: what every candidate needs.
    std::atomic<std::uint32_t> done{0};  // the number of the sub-iteration it was worked out for
    bool open = false;    // the first bound leaves it open when no best is known yet
    bool failed = false;  // its preparation threw: see Extra::failure
    std::uint8_t leftCount = 0;  // stretches left by its put-back: up to two in `left`, kMany: in Extra::left
    RectBounds box;       // clamped to the model
    TColor colour = 0;    // the stroke's
    Stretch left[2];
    // The second: for the candidates measured pixel by pixel, and the measure: on large models
    // the whole box's, on the sums' path (when open) the most the first bound lets it gain
    // (`reach`), and the most the rectangle's own pixels can gain and their number.
    alignas(64) std::array<TPoint, 4> corners;
    i64 gain = 0, count = 0, reach = 0;
  };
  struct alignas(64) Extra {
    MaskRuns runs;                // the rectangle's runs over the region (when open)
    std::vector<Stretch> left;    // the stretches left by the put-back, when more than two
    std::exception_ptr failure;
  };
  static constexpr std::uint8_t kMany = 255;
  static constexpr int kAhead = 6;
  Prepared rescued_;
  Extra rescuedExtra_;
  std::vector<int> rescuedItems_;  // the open batch's candidates prepared here
  std::uint32_t batch_ = 0;  // the sub-iterations on the sums' path so far
  // The generator's state at each candidate's start, for the crew to draw it again, and (on
  // large models) the candidates as drawn here (read by this thread alone).
  std::vector<std::uint32_t> seeds_;
  std::vector<Candidate> drawn_;
  int drawK_ = 0;
  bool drawWide_ = false;
  bool measuring_ = false;  // the crew measures large models' candidates
  // On large models, where the put-backs of the sub-iteration so far wrote, and the tiles
  // (2^kTile pixels a side) they touch.
  std::vector<MaskRegion> writtenRegions_;
  static constexpr int kTile = 4;
  int tilesWide_ = 0;
  std::vector<std::uint8_t> writtenTiles_;
  void MarkWrittenTiles(const MaskRegion& r) {
    for (int ty = r.Y0 >> kTile; ty <= r.Y1 >> kTile; ++ty)
      std::memset(writtenTiles_.data() + std::size_t(ty) * tilesWide_ + (r.X0 >> kTile), 1,
                  std::size_t((r.X1 >> kTile) - (r.X0 >> kTile) + 1));
  }
  bool AnyWrittenTile(const RectBounds& b) const {
    for (int ty = b.Top >> kTile; ty <= b.Bottom >> kTile; ++ty) {
      const std::uint8_t* row = writtenTiles_.data() + std::size_t(ty) * tilesWide_;
      for (int tx = b.Left >> kTile; tx <= b.Right >> kTile; ++tx)
        if (row[tx]) return true;
    }
    return false;
  }
  std::unique_ptr<Prepared[]> prepared_;
  std::unique_ptr<Extra[]> extra_;
  int P0_, P1_, P4_, s0_, s_ = 1, N_ = 1, minSize_ = 1, maxSize_ = 2;
  bool preview_;
  TBitmap* out_;
  std::optional<std::vector<TAngledRect>>* strokesOut_;
  WorkerCrew::Lease crew_;
  int helpers_ = 0;  // the most helpers a batch may have
  bool batchOpen_ = false;
  // The candidates of the open batch drawn so far: the crew starts on the first ones while the
  // engine's thread draws the others.
  std::atomic<int> drawnOut_{0};
  // The last accepted stroke's stamp with a built-in brush on the painting, laid by whichever
  // thread claims it first: the crew (as the first item of the next batch, while this thread
  // moves the generator and judges the candidates) or this thread before anything reads the
  // painting or stamps the next stroke.
  struct Stamp {
    const TBitmap* brush;
    double x, y, width, length, angle;
    int R, G, B;
    BrushStampSettings settings;
  };
  std::optional<Stamp> stamp_;
  std::atomic<bool> stampClaimed_{false}, stampLaid_{false};
  std::exception_ptr stampFailure_;
  int batchCount_ = 0;  // the open batch's candidates
  // 1 when the batch's first item is the stamp (a stamp that went after the candidates was begun
  // only as the batch ended, and the next accepted stroke waited for it).
  int stampItems_ = 0;
  void LayStamp() {
    if (stampClaimed_.exchange(true, std::memory_order_acq_rel)) return;
    try {
      const Stamp& p = *stamp_;
      StampBrushStrokeRows(*p.brush, p.x, p.y, p.width, p.length, p.angle, painting_, p.R, p.G, p.B, p.settings, 0,
                           painting_.Height());
    } catch (...) {
      stampFailure_ = std::current_exception();
    }
    stampLaid_.store(true, std::memory_order_release);
  }
  // Waits until no thread lays the stamp.
  void AwaitStamp() {
    if (stamp_ && stampClaimed_.load(std::memory_order_acquire))
      crew_->Await([&] { return stampLaid_.load(std::memory_order_acquire); });
  }
  // The stamp laid (here, unless a helper holds it): the painting is whole.
  void SettleStamp() {
    if (!stamp_) return;
    LayStamp();
    AwaitStamp();
    stamp_.reset();
    if (stampFailure_) std::rethrow_exception(std::exchange(stampFailure_, nullptr));
  }
  const std::function<void(int)> item_ = [this](int i) {
    if (i < stampItems_) {
      LayStamp();
      return;
    }
    i -= stampItems_;
    // The engine's thread draws one in well under a microsecond; should it lose its processor
    // meanwhile, the wait gives this one up between looks.
    for (int look = 0; drawnOut_.load(std::memory_order_acquire) <= i; ++look)
      if (look < 1024)
        WorkerCrew::Pause();
      else
        std::this_thread::yield();
    if (measuring_)
      PrepareMeasure(i);
    else
      Prepare(i, prepared_[std::size_t(i)], extra_[std::size_t(i)]);
  };
  int HelpersFor(int count, bool measure) const;

  bool MainWindowRun() const { return !preview_ && !h_.RetouchMode; }
  bool ModelTooSmall() const { return model_.Width() < 3 || model_.Height() < 3; }
  void SetSizes() {
    minSize_ = P0_ / s_ + 1;
    maxSize_ = P1_ / s_ + 1;
    if (maxSize_ < minSize_) maxSize_ = minSize_ + 1;
  }
  int ModelError(int x, int y) const { return errors_[std::size_t(y) * model_.Width() + x]; }
  // On the sums' path, a bit per model pixel whose error is above 4800 (the error that ends a
  // candidate's search for a place): 64 to a word, rows of whole words. The generator's course
  // through a batch's draws follows from these bits alone, which the nearest cache holds.
  static constexpr int kHotError = 4800;
  std::vector<std::uint64_t> hot_;
  int hotWords_ = 0;
  bool Hot(int x, int y) const { return (hot_[std::size_t(y) * hotWords_ + (x >> 6)] >> (x & 63)) & 1; }
  void UpdateErrors(int x0, int y0, int x1, int y1);
  void ErrorRow(int y, int x0, int x1);
  // `sourceChanged`: the source canvas is new too (at the start and at a change of scale);
  // otherwise only the model changed and the source's sums are kept.
  void RebuildErrors(bool sourceChanged);
  // Rows y0..y1 - 1 of the errors and, on the sums' path, of their sums and (`sources`) the
  // source's: what RebuildErrors works out, a band of rows at a time.
  void RebuildRows(int y0, int y1, bool sources);
  void SourceSumRows(int y0, int y1);
  Sums Span(int y, int x0, int x1) const;  // over columns x0..x1 of row y
  void UpdateErrorSums(int y0, int y1, int x0, int x1);
  void MarkTrial(int x0, int y0, int x1, int y1);
  bool RuledOut(const Candidate& c, const std::array<TPoint, 4>& corners, const u8 colour[3], i64 best,
                i64* reach = nullptr) const;
  void RunsBound(const Candidate& c, const MaskRuns& runs, const u8 colour[3], i64& gain, i64& count) const;
  bool RuledOutByRuns(const Candidate& c, const MaskRuns& runs, const u8 colour[3], i64 best, i64 runsGain,
                      i64 runsCount);
  bool Wins(const Candidate& c, const MaskRegion& region, const u8* mask, const u8 colour[3], i64 best,
            i64& gain) const;
  void Measure(const Candidate& c, const MaskRegion& region, const u8* mask, const u8 colour[3], i64& gain,
               i64& count) const;
  void PutBackBox(const Candidate& c);
  static void LeftPixels(const Candidate& c, const std::array<TPoint, 4>& corners, const MaskRegion& region,
                         const MaskRuns* runs, std::vector<Stretch>& left);
  void Leave(const Stretch* left, std::size_t count, const u8 colour[3], bool mark);
  void Rescale(int k);
  template <class Rng>
  Candidate Draw(int k, bool wide, Rng& rng) const;
  void Advance(int k, bool wide, GlobalRandom& rng) const;
  // The draws Draw and Advance share: how many more places a candidate's search tries, and its
  // width (the early passes' fixed one when `wide`, else drawn).
  int PlaceSearches(int k) const { return int(i64(k) * 8 / N_) + 1; }
  template <class Rng>
  int DrawWidth(int k, bool wide, Rng& rng) const {
    if (wide) return std::min(std::max(std::max(src_.Width(), src_.Height()) / 10, 3 * maxSize_), 512);
    return rng.Next((N_ - k) * maxSize_) / N_ + minSize_;
  }
  bool Wide(int k) const { return k < N_ / 4 && h_.NewPainting; }
  void Shape(Candidate& c, std::array<TPoint, 4>& corners, MaskRegion& region) const;
  // The box and one pixel round it, inside the model.
  MaskRegion RegionOf(const RectBounds& box) const {
    return {std::max(box.Left - 1, 0), std::max(box.Top - 1, 0), std::min(box.Right + 1, model_.Width() - 1),
            std::min(box.Bottom + 1, model_.Height() - 1)};
  }
  void Prepare(int i, Prepared& into, Extra& intoExtra);
  void PrepareMeasure(int i);
  template <class Work>
  void PrepareWith(int i, Prepared& p, Extra& x, Work&& work);
  // Candidate n's preparation on the sums' path, when ready: the crew's, or made here when the
  // helper holding it has not answered in Painting4RescueAfter.
  std::pair<const Prepared*, const Extra*> PreparedFor(int n);
  void PrefetchRows(const u8* first, std::size_t stride, std::size_t bytesPerPixel, const RectBounds& box) const;
  void PrefetchBox(const RectBounds& box) const;
  static void MaskLeftPixels(const Candidate& c, const MaskRegion& region, const u8* mask, std::vector<Stretch>& left);
  void PutBackWhole(const Candidate& c, const Stretch* left, std::size_t count, const u8 colour[3]);
  bool LargeCandidates(int k, int count, i64& best, Candidate& found, bool& any);
  void OpenBatch(int k, int count, bool measure);
  void CloseBatch();
  bool QuickCandidates(int k, int count, i64& best, Candidate& found, bool& any);
  bool TryCandidate(int k, i64& best, Candidate& found);
  void Accept(const Candidate& c);
  void ShowInResult();
  void End(bool stopped);
};

void Painting4::ErrorRow(int y, int x0, int x1) {
  const int W = model_.Width();
  const u8* s = src_.ScanLine(y) + std::size_t(x0) * 3;
  const u8* m = model_.ScanLine(y) + std::size_t(x0) * 3;
  std::uint16_t* e = errors_.data() + std::size_t(y) * W + x0;
  for (int x = x0; x <= x1; ++x, s += 3, m += 3) *e++ = std::uint16_t(ColourError(s, m));
  if (!quick_) return;
  const std::uint16_t* row = errors_.data() + std::size_t(y) * W;
  std::uint64_t* hot = hot_.data() + std::size_t(y) * hotWords_;
  for (int x = x0; x <= x1; ++x) {
    const std::uint64_t bit = std::uint64_t(1) << (x & 63);
    hot[x >> 6] = row[x] > kHotError ? hot[x >> 6] | bit : hot[x >> 6] & ~bit;
  }
}

void Painting4::UpdateErrors(int x0, int y0, int x1, int y1) {
  const int W = model_.Width(), H = model_.Height();
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, W - 1);
  y1 = std::min(y1, H - 1);
  for (int y = y0; y <= y1; ++y) ErrorRow(y, x0, x1);
}

void Painting4::RebuildErrors(bool sourceChanged) {
  const int W = model_.Width(), H = model_.Height();
  quick_ = i64(W) * H <= Painting4QuickArea && W < kWidestSummed;
  errors_.resize(std::size_t(W) * std::size_t(H));  // every entry is set below
  const std::size_t cells = std::size_t(W + 1) * std::size_t(H);
  const bool sources = quick_ && (sourceChanged || sourceSums_.size() != cells);
  if (quick_) {
    hotWords_ = (W + 63) / 64;
    hot_.assign(std::size_t(hotWords_) * std::size_t(H), 0);
    // The trial canvas has nothing to do with the model yet.
    markWords_ = (W + 63) / 64;
    trialMarks_.assign(std::size_t(markWords_) * std::size_t(H), ~std::uint64_t(0));
    // Every block's first column reads nothing before it in its block.
    errorSums_.assign(cells, {});
    blocksWide_ = (W >> kBlockBits) + 1;
    blockSums_.resize(std::size_t(blocksWide_) * std::size_t(H));
    if (sources) sourceSums_.resize(cells);
  } else {
    hot_ = {};
    errorSums_ = {};
    blockSums_ = {};
    sourceSums_ = {};
    trialMarks_ = {};
  }
  // Each row's errors and sums read only that row's pixels: bands of rows go side by side on
  // the crew, two a thread (and none taller than the rows between two pumps), on models large
  // enough to repay waking it. A band is whole runs of eight rows: the sums lie a column at a
  // time, eight rows of a column to a cache line, which two threads would take from each other.
  const int helpers = i64(W) * H >= Painting4BandedRebuildArea ? helpers_ : 0;
  const int runs = (H + 7) / 8;
  const int bands = std::min(runs, std::max(2 * (helpers + 1), (H + kPumpRows - 1) / kPumpRows));
  const std::thread::id engine = std::this_thread::get_id();
  const std::function<void(int)> band = [&](int i) {
    RebuildRows(std::min(8 * int(i64(runs) * i / bands), H), std::min(8 * int(i64(runs) * (i + 1) / bands), H), sources);
    // Only the engine's thread pumps, after a band it took itself.
    if (std::this_thread::get_id() == engine) Pump();
  };
  crew_->RunAll(bands, band, helpers, [] { Pump(); });
}

void Painting4::RebuildRows(int y0, int y1, bool sources) {
  const int W = model_.Width();
  for (int y = y0; y < y1; ++y) ErrorRow(y, 0, W - 1);
  if (!quick_ || y0 >= y1) return;
  UpdateErrorSums(y0, y1 - 1, 0, W - 1);
  if (sources) SourceSumRows(y0, y1);
}

void Painting4::SourceSumRows(int y0, int y1) {
  const int W = model_.Width(), H = model_.Height();
  const std::size_t Hs = std::size_t(H);
  for (int y = y0; y < y1; ++y) sourceSums_[std::size_t(y)] = {};
  for (int x = 0; x < W; ++x) {
    const SourceSums* p = sourceSums_.data() + std::size_t(x) * Hs;
    SourceSums* q = sourceSums_.data() + std::size_t(x + 1) * Hs;
    for (int y = y0; y < y1; ++y) {
      const u8* s = src_.ScanLine(y) + std::size_t(x) * 3;
      q[y].q = p[y].q + std::uint32_t(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
      for (int ch = 0; ch < 3; ++ch) q[y].s[ch] = p[y].s[ch] + s[ch];
    }
  }
}

// Inlined: most callers need only some of the sums.
[[gnu::always_inline]] inline Painting4::Sums Painting4::Span(int y, int x0, int x1) const {
  const std::size_t H = std::size_t(model_.Height()), y0 = std::size_t(y), a0 = std::size_t(x0) * H + y0,
                    a1 = std::size_t(x1 + 1) * H + y0;
  const ErrorSums &a = errorSums_[a0], &b = errorSums_[a1];
  const BlockSums &ba = blockSums_[std::size_t(x0 >> kBlockBits) * H + y0],
                  &bb = blockSums_[std::size_t((x1 + 1) >> kBlockBits) * H + y0];
  const SourceSums &c = sourceSums_[a0], &d = sourceSums_[a1];
  return {bb.e - ba.e + (i64(b.e) - i64(a.e)),
          bb.e97 - ba.e97 + (i64(b.e97) - i64(a.e97)),
          i64(std::uint32_t(d.q - c.q)),
          {std::int32_t(d.s[0] - c.s[0]), std::int32_t(d.s[1] - c.s[1]), std::int32_t(d.s[2] - c.s[2])}};
}

// The model's errors changed over columns x0..x1 of rows y0..y1: their blocks are summed again,
// and the starts of the blocks after them move by what the rows' changed blocks gained. Worked
// a column at a time over up to 64 rows: the sums lie that way round, so each column's rows are
// a cache line or a few (a row at a time would take one line a column).
void Painting4::UpdateErrorSums(int y0, int y1, int x0, int x1) {
  if (!quick_) return;
  const int W = model_.Width();
  y0 = std::max(y0, 0);
  y1 = std::min(y1, model_.Height() - 1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, W - 1);
  if (x0 > x1) return;
  constexpr int kBlock = 1 << kBlockBits, kRows = 64;
  const int first = x0 >> kBlockBits, last = x1 >> kBlockBits;
  const bool tail = last + 2 < blocksWide_;
  const std::size_t H = std::size_t(model_.Height());
  for (int top = y0; top <= y1; top += kRows) {
    const std::size_t rows = std::size_t(std::min(y1 - top + 1, kRows));
    ErrorSums* sums = errorSums_.data() + std::size_t(top);
    BlockSums* blocks = blockSums_.data() + std::size_t(top);
    const std::uint16_t* errors = errors_.data() + std::size_t(top) * W;
    // The rows' running sums across a block, and where the block after the changed ones started.
    ErrorSums running[kRows];
    BlockSums moved[kRows];
    if (tail)
      for (std::size_t r = 0; r < rows; ++r) moved[r] = blocks[std::size_t(last + 1) * H + r];
    if (first == 0)
      for (std::size_t r = 0; r < rows; ++r) blocks[r] = {};
    for (int b = first; b <= last; ++b) {
      const int from = b << kBlockBits, to = std::min(from + kBlock, W);
      ErrorSums* start = sums + std::size_t(from) * H;
      for (std::size_t r = 0; r < rows; ++r) start[r] = running[r] = {};
      for (int x = from; x < to; ++x) {
        ErrorSums* next = x + 1 < from + kBlock ? sums + std::size_t(x + 1) * H : nullptr;
        for (std::size_t r = 0; r < rows; ++r) {
          const int e = errors[r * std::size_t(W) + std::size_t(x)];
          running[r].e += std::uint32_t(e);
          running[r].e97 += std::uint32_t(std::max(e - 97, 0));
          if (next) next[r] = running[r];
        }
      }
      // The next block starts where this one's sums end.
      if (b + 1 < blocksWide_) {
        const BlockSums* here = blocks + std::size_t(b) * H;
        BlockSums* after = blocks + std::size_t(b + 1) * H;
        for (std::size_t r = 0; r < rows; ++r) after[r] = {here[r].e + running[r].e, here[r].e97 + running[r].e97};
      }
    }
    if (!tail) continue;
    // Every later block's start moves as the first one after the changed blocks did.
    for (std::size_t r = 0; r < rows; ++r) {
      const BlockSums& now = blocks[std::size_t(last + 1) * H + r];
      moved[r] = {now.e - moved[r].e, now.e97 - moved[r].e97};
    }
    for (int b = last + 2; b < blocksWide_; ++b) {
      BlockSums* column = blocks + std::size_t(b) * H;
      for (std::size_t r = 0; r < rows; ++r) {
        column[r].e += moved[r].e;
        column[r].e97 += moved[r].e97;
      }
    }
  }
}

// The trial canvas may differ from the model over these pixels (clipped to the model).
void Painting4::MarkTrial(int x0, int y0, int x1, int y1) {
  if (!quick_) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, model_.Width() - 1);
  y1 = std::min(y1, model_.Height() - 1);
  if (x0 > x1) return;
  const MarkColumns m = ColumnsOf(x0, x1);
  for (int y = y0; y <= y1; ++y) ForMarks(y, m, [](int, std::uint64_t& word, std::uint64_t range) { word |= range; });
}

// True when the candidate cannot win, judged from sums. Its pixels are those of the rectangle
// (the fill and the outline) and those of the rest of the box whose trial colour is the
// stroke's; each adds (model error - stroke error) to the gain, which must reach G + 1 and 97 per
// pixel counted (one more than the pixels). A pixel of the fill adds at most its model error
// less its stroke error, the floor of a third of its channels' squared differences q, so at
// least (q - 2) / 3; any other pixel of the box adds at most its model error to the gain and at
// most its excess over 97 to the gain less 97 per pixel.
bool Painting4::RuledOut(const Candidate& c, const std::array<TPoint, 4>& corners, const u8 colour[3], i64 best,
                         i64* reach) const {
  i64 eBox = 0, e97Box = 0;
  for (int y = c.box.Top; y <= c.box.Bottom; ++y) {
    const Sums d = Span(y, c.box.Left, c.box.Right);
    eBox += d.e;
    e97Box += d.e97;
  }
  // The box alone bounds both: no pixel's stroke error is below zero, and a fill pixel's error
  // less 97 is at most its excess over 97. A candidate turned down here needs no fill.
  if (eBox < best + 1 || e97Box < 97) return true;
  // Any part of the fill bounds them as the whole fill does (its other pixels count as the
  // box's), and the bound tightens row by row: the rows stop once it is out of reach.
  // x sums q - 2 over the fill's pixels, n counts them.
  const i64 cc = i64(colour[0]) * colour[0] + i64(colour[1]) * colour[1] + i64(colour[2]) * colour[2] - 2;
  const i64 c2[3] = {2 * i64(colour[0]), 2 * i64(colour[1]), 2 * i64(colour[2])};
  i64 n = 0, eFill = 0, e97Fill = 0, x = 0;
  auto out = [&] {
    const i64 eaLow = x > 0 ? (x + 2) / 3 : 0;
    return eBox - eaLow < best + 1 || (e97Box - e97Fill) + (eFill - eaLow - 97 * n) < 97;
  };
  int rows = 0;
  bool early = false;
  ForRotatedRectFill(corners, MaskRegion{c.box.Left, c.box.Top, c.box.Right, c.box.Bottom},
                     [&](int y, int x0, int x1) __attribute__((always_inline)) {
                       const Sums d = Span(y, x0, x1);
                       const i64 len = x1 - x0 + 1;
                       n += len;
                       eFill += d.e;
                       e97Fill += d.e97;
                       x += d.q + len * cc - c2[0] * d.s[0] - c2[1] * d.s[1] - c2[2] * d.s[2];
                       if ((++rows & 1) == 0 && out()) {
                         early = true;
                         return false;
                       }
                       return true;
                     });
  if (early || out()) return true;
  // What the whole fill leaves it: a later, higher best turns it down below this.
  if (reach) *reach = eBox - (x > 0 ? (x + 2) / 3 : 0);
  return false;
}

// The same judged more closely, for the candidates that the first bound leaves open: all the
// rectangle's pixels (fill and outline) are bounded as the fill's are, and of the rest of the box
// only the pixels where the trial canvas may differ from the model are looked at. Where the two
// agree and carry the stroke colour, model and stroke errors are equal: such a pixel adds
// nothing to the gain and only counts.
// The rectangle's part reads only the model's errors and the source, which no candidate of a
// sub-iteration changes: the crew works it out (`gain`, the most those pixels can add, and
// `count`, their number).
void Painting4::RunsBound(const Candidate& c, const MaskRuns& runs, const u8 colour[3], i64& gain,
                          i64& count) const {
  i64 n = 0, eb = 0, q = 0, sc[3] = {0, 0, 0};
  for (int y = c.box.Top; y <= c.box.Bottom; ++y)
    for (const MaskRuns::Run* r = runs.RowBegin(y); r != runs.RowEnd(y); ++r) {
      const int a = std::max(r->X0, c.box.Left), b = std::min(r->X1, c.box.Right);
      if (a > b) continue;
      const Sums d = Span(y, a, b);
      n += b - a + 1;
      eb += d.e;
      q += d.q;
      for (int ch = 0; ch < 3; ++ch) sc[ch] += d.s[ch];
    }
  i64 squares = q + n * (i64(colour[0]) * colour[0] + i64(colour[1]) * colour[1] + i64(colour[2]) * colour[2]);
  for (int ch = 0; ch < 3; ++ch) squares -= 2 * i64(colour[ch]) * sc[ch];
  const i64 eaLow = squares - 2 * n > 0 ? (squares - 2 * n + 2) / 3 : 0;
  gain = eb - eaLow;
  count = n;
}

// The rest of the box, against the trial canvas as the sub-iteration's candidates so far left it.
bool Painting4::RuledOutByRuns(const Candidate& c, const MaskRuns& runs, const u8 colour[3], i64 best,
                               i64 runsGain, i64 runsCount) {
  const int W = model_.Width();
  i64 other = 0, otherCount = 0;
  const MarkColumns marks = ColumnsOf(c.box.Left, c.box.Right);
  for (int y = c.box.Top; y <= c.box.Bottom; ++y) {
    const MaskRuns::Run* r = runs.RowBegin(y);
    const MaskRuns::Run* last = runs.RowEnd(y);
    const u8* t = trial_.ScanLine(y);
    const u8* sp = src_.ScanLine(y);
    const std::uint16_t* ep = errors_.data() + std::size_t(y) * W;
    ForMarks(y, marks, [&](int base, std::uint64_t& word, std::uint64_t range) {
      for (std::uint64_t m = word & range; m; m &= m - 1) {
        const int x = base + __builtin_ctzll(m);
        while (r != last && r->X1 < x) ++r;
        if (r != last && r->X0 <= x) continue;
        const u8* tq = t + std::size_t(x) * 3;
        if (tq[0] != colour[0] || tq[1] != colour[1] || tq[2] != colour[2]) continue;
        ++otherCount;
        other += ep[x] - ColourError(sp + std::size_t(x) * 3, colour);
      }
    });
  }
  const i64 gain = runsGain + other;
  return gain < best + 1 || gain - 97 * (runsCount + otherCount) < 97;
}

// The trial canvas takes the model back over the box and one more column and row to its left and
// top, where they differ.
void Painting4::PutBackBox(const Candidate& c) {
  const MarkColumns marks = ColumnsOf(std::max(c.box.Left - 1, 0), c.box.Right);
  auto putBack = [&](int y, int base, std::uint64_t& word, std::uint64_t range) {
    std::uint64_t bits = word & range;
    if (!bits) return;
    word &= ~range;
    u8* t = trial_.ScanLine(y);
    const u8* m = model_.ScanLine(y);
    while (bits) {
      // A stretch of marked pixels at once.
      const int a = __builtin_ctzll(bits);
      const std::uint64_t from = bits >> a;
      const int n = ~from ? __builtin_ctzll(~from) : 64 - a;
      std::memcpy(t + std::size_t(base + a) * 3, m + std::size_t(base + a) * 3, std::size_t(n) * 3);
      bits &= n + a >= 64 ? 0 : ~std::uint64_t(0) << (a + n);
    }
  };
  const int top = std::max(c.box.Top - 1, 0);
  const std::size_t H = std::size_t(model_.Height());
  if (marks.w0 == marks.w1) {
    // Most boxes lie within one or two words a row: rows without marks there cost a look each.
    std::uint64_t* word = trialMarks_.data() + std::size_t(marks.w0) * H + std::size_t(top);
    for (int y = top; y <= c.box.Bottom; ++y, ++word)
      if (*word & marks.first) putBack(y, marks.w0 << 6, *word, marks.first);
  } else if (marks.w1 == marks.w0 + 1) {
    std::uint64_t* word = trialMarks_.data() + std::size_t(marks.w0) * H + std::size_t(top);
    for (int y = top; y <= c.box.Bottom; ++y, ++word) {
      if (!((word[0] & marks.first) | (word[H] & marks.last))) continue;
      putBack(y, marks.w0 << 6, word[0], marks.first);
      putBack(y, marks.w1 << 6, word[H], marks.last);
    }
  } else {
    for (int y = top; y <= c.box.Bottom; ++y)
      ForMarks(y, marks, [&](int base, std::uint64_t& word, std::uint64_t range) { putBack(y, base, word, range); });
  }
}

// The rectangle's pixels in the box's next column and row (inside the model), which the put-back
// leaves in the trial canvas, as stretches of a column or a row. `runs`: the rectangle's runs
// over the whole region, when already worked out.
void Painting4::LeftPixels(const Candidate& c, const std::array<TPoint, 4>& corners, const MaskRegion& region,
                           const MaskRuns* runs, std::vector<Stretch>& left) {
  left.clear();
  auto columnPixel = [&](int x, int y) {
    if (!left.empty() && left.back().X0 == x && left.back().X1 == x && left.back().Y1 == y - 1)
      left.back().Y1 = y;
    else
      left.push_back({x, y, x, y});
  };
  // The rectangle reaches no further than its corners.
  int right = corners[0].X, bottom = corners[0].Y;
  for (const TPoint& p : corners) {
    right = std::max(right, p.X);
    bottom = std::max(bottom, p.Y);
  }
  const bool column = region.X1 > c.box.Right && right >= region.X1;
  const bool row = region.Y1 > c.box.Bottom && bottom >= region.Y1;
  if (runs) {
    const int lastRow = row ? region.Y1 - 1 : region.Y1;
    if (column)
      for (int y = region.Y0; y <= lastRow; ++y)
        if (runs->RowBegin(y) != runs->RowEnd(y) && (runs->RowEnd(y) - 1)->X1 >= region.X1) columnPixel(region.X1, y);
    if (row)
      for (const MaskRuns::Run* r = runs->RowBegin(region.Y1); r != runs->RowEnd(region.Y1); ++r)
        left.push_back({r->X0, region.Y1, r->X1, region.Y1});
    return;
  }
  thread_local MaskRuns edgeRuns;
  if (column) {
    // Only rows near the edges' stretches right of the column's left neighbour can reach it: a
    // fill pixel there has a crossing right of its centre on its row, an outline pixel lies
    // within half a pixel of its edge. A row's margin either side covers both.
    const double limit = region.X1 - 1;
    double lo = region.Y1 + 1, hi = region.Y0 - 1;
    for (int i = 0; i < 4; ++i) {
      TPoint p = corners[std::size_t(i)], q = corners[std::size_t((i + 1) % 4)];
      if (p.X < q.X) std::swap(p, q);
      if (p.X < limit) continue;
      const double t = q.X >= limit ? 1.0 : (p.X - limit) / double(p.X - q.X);
      const double ya = p.Y, yb = p.Y + t * (q.Y - p.Y);
      lo = std::min({lo, ya, yb});
      hi = std::max({hi, ya, yb});
    }
    const int from = std::max(region.Y0, int(std::floor(lo)) - 1), to = std::min(region.Y1, int(std::ceil(hi)) + 1);
    if (from <= to) {
      RotatedRectRuns(corners, {region.X1, from, region.X1, to}, edgeRuns);
      for (int y = from; y <= to; ++y)
        if (edgeRuns.RowBegin(y) != edgeRuns.RowEnd(y)) columnPixel(region.X1, y);
    }
  }
  if (row) {
    RotatedRectRuns(corners, {region.X0, region.Y1, region.X1, region.Y1}, edgeRuns);
    for (const MaskRuns::Run* r = edgeRuns.RowBegin(region.Y1); r != edgeRuns.RowEnd(region.Y1); ++r)
      left.push_back({r->X0, region.Y1, r->X1, region.Y1});
  }
}

void Painting4::Leave(const Stretch* left, std::size_t count, const u8 colour[3], bool mark) {
  for (const Stretch* p = left; p != left + count; ++p)
    for (int y = p->Y0; y <= p->Y1; ++y) {
      u8* t = trial_.ScanLine(y);
      for (int x = p->X0; x <= p->X1; ++x) {
        t[3 * x] = colour[0];
        t[3 * x + 1] = colour[1];
        t[3 * x + 2] = colour[2];
      }
      if (!mark) continue;
      std::uint64_t* marks = trialMarks_.data() + std::size_t(y);
      const std::size_t H = std::size_t(model_.Height());
      for (int x = p->X0; x <= p->X1; ++x) marks[std::size_t(x >> 6) * H] |= std::uint64_t(1) << (x & 63);
    }
}

void Painting4::Rescale(int k) {
  if (s_ <= 1) return;
  int v = (100 - int(i64(k) * 100 / N_)) / 20;
  if (v == s_) return;
  s_ = std::max(v, 1);
  const int side = h_.PreviewCropSize();
  const TBitmap& source = h_.SourcePicture();
  // The trial canvas keeps a column and a row beyond the model (callers size the pictures so).
  const int w = std::min(preview_ ? side / s_ : source.Width() / s_, trial_.Width() - 1);
  const int hgt = std::min(preview_ ? side / s_ : source.Height() / s_, trial_.Height() - 1);
  // Both pictures are written whole below, row by row with pumps: made unfilled, a photo's
  // size of new pages is handed out a row at a time rather than in one long wait.
  src_ = TBitmap::Unfilled(w, hgt);
  Pump();  // between whole-picture steps
  // The model is brought up to the painting's size and back down to the new working size.
  ResizeBilinear15(model_, trial_, true);
  model_ = TBitmap::Unfilled(w, hgt);
  Pump();
  StretchWithPumps(trial_, model_);
  if (!preview_) {
    // From a copy taken once for the run (the window's picture may be replaced by a handler
    // between the resize's pumps; the copy is the run's own).
    if (sourceCopy_.Empty()) sourceCopy_ = CopyPumping(source);
    ResizeBilinear15(sourceCopy_, src_, true);
  } else {
    // The crop of the source under the preview, in the trial canvas's top-left corner.
    const TPoint o = h_.PreviewOrigin();
    const int pw = trial_.Width(), ph = trial_.Height();
    trial_.SetSize(side, side);
    trial_.Fill(clWhite);
    const int x0 = std::max(o.X, 0), y0 = std::max(o.Y, 0);
    const int x1 = std::min(o.X + side, source.Width()), y1 = std::min(o.Y + side, source.Height());
    if (x0 < x1 && y0 < y1)
      TCanvas(trial_).CopyRect(Rect(x0 - o.X, y0 - o.Y, x1 - o.X, y1 - o.Y), source, Rect(x0, y0, x1, y1));
    ResizeBilinear15(trial_, src_);
    trial_.SetSize(pw, ph);
  }
  SetSizes();
  RebuildErrors(true);
}

// A candidate's random draws, in the order the run makes them: positions, width (when random),
// length, angle; `wide`: the width is the early passes' fixed one. Reads only the model's errors
// and the source canvas, which no candidate of a sub-iteration changes, so that from the seed
// it starts from any thread draws the same candidate.
template <class Rng>
Candidate Painting4::Draw(int k, bool wide, Rng& rng) const {
  const int Wm = model_.Width(), Hm = model_.Height();
  Candidate c;
  c.x = rng.Next(Wm - 2) + 2;
  c.y = rng.Next(Hm - 2) + 2;
  int bestError = 0;
  const int more = PlaceSearches(k);
  for (int i = 0; i < more; ++i) {
    const int x = rng.Next(Wm - 2) + 2;
    const int y = rng.Next(Hm - 2) + 2;
    const int e = ModelError(x, y);
    if (e > bestError) {
      bestError = e;
      c.x = x;
      c.y = y;
    }
    if (bestError > kHotError) break;
  }
  c.w = DrawWidth(k, wide, rng);
  const int w = c.w;
  if (k < N_ * 3 / 10)
    c.len = rng.Next(w) + w / 2 + 1;
  else if (k < N_ * 5 / 10)
    c.len = rng.Next(w) + w / 16 + 1;
  else if (k < N_ * 7 / 10)
    c.len = rng.Next(w) + w / 3 + 1;
  else if (k < N_ * 8 / 10)
    c.len = rng.Next(w) + w / 12 + 1;
  else
    c.len = rng.Next(w) + w / 5 + 1;
  const u8* sp = src_.ScanLine(c.y) + std::size_t(c.x) * 3;
  c.colour = RGB(sp[2], sp[1], sp[0]);
  c.angle = rng.Next(360);
  return c;
}

// The generator moved through the draws of Draw on the sums' path, and no further: the search
// for a place ends at the first draw whose error is above kHotError, as Draw's does.
void Painting4::Advance(int k, bool wide, GlobalRandom& rng) const {
  const int Wm = model_.Width(), Hm = model_.Height();
  rng.Next(Wm - 2);
  rng.Next(Hm - 2);
  const int more = PlaceSearches(k);
  for (int i = 0; i < more; ++i) {
    const int x = rng.Next(Wm - 2) + 2;
    const int y = rng.Next(Hm - 2) + 2;
    if (Hot(x, y)) break;
  }
  rng.Next(DrawWidth(k, wide, rng));  // the length
  rng.Next(360);                      // the angle
}

// The candidate's corners, its box clamped to the model and the region one pixel round it.
void Painting4::Shape(Candidate& c, std::array<TPoint, 4>& corners, MaskRegion& region) const {
  const int Wm = model_.Width(), Hm = model_.Height();
  corners = RotatedRectCorners(c.x, c.y, c.w, c.len, c.angle);
  const RectBounds b = RotatedRectBounds(c.x, c.y, c.w, c.len, c.angle);
  c.box = {std::max(b.Left, 0), std::max(b.Top, 0), std::min(b.Right, Wm - 1), std::min(b.Bottom, Hm - 1)};
  region = RegionOf(c.box);
}

// A drawn candidate's work that depends on nothing the sub-iteration's candidates change: its
// shape, the first bound with no best yet (a later best only turns more down), and the pixels
// its put-back will leave. Run on any of the crew's threads.
void Painting4::Prepare(int i, Prepared& into, Extra& intoExtra) {
  PrepareWith(i, into, intoExtra, [&](const Candidate& c, const MaskRegion& region, const u8 colour[3], Prepared& p, Extra& x) {
    p.open = !RuledOut(c, p.corners, colour, 0, &p.reach);
    if (p.open) {
      RotatedRectRuns(p.corners, region, x.runs);
      RunsBound(c, x.runs, colour, p.gain, p.count);
    }
    LeftPixels(c, p.corners, region, p.open ? &x.runs : nullptr, x.left);
  });
}

// Candidate i drawn again from its seed and shaped; `work` fills in the rest of its result and
// the stretches its put-back leaves. A failure is handed to the engine's thread with the result.
template <class Work>
void Painting4::PrepareWith(int i, Prepared& p, Extra& x, Work&& work) {
  LocalRandom random{seeds_[std::size_t(i)]};
  Candidate c = Draw(drawK_, drawWide_, random);
  try {
    MaskRegion region;
    Shape(c, p.corners, region);
    p.box = c.box;
    p.colour = c.colour;
    const u8 colour[3] = {u8(GetBValue(c.colour)), u8(GetGValue(c.colour)), u8(GetRValue(c.colour))};
    work(c, region, colour, p, x);
    if (x.left.size() <= 2) {
      p.leftCount = std::uint8_t(x.left.size());
      std::copy(x.left.begin(), x.left.end(), p.left);
    } else {
      p.leftCount = kMany;
    }
    p.failed = false;
  } catch (...) {
    x.failure = std::current_exception();
    p.failed = true;
  }
  p.done.store(batch_, std::memory_order_release);
}

// Draws the sub-iteration's candidates here, in the run's order (on the sums' path only as far as
// the generator goes), keeping each one's seed, and hands each to the crew once drawn: to prepare
// from the sums, or (`measure`) to measure in full.
void Painting4::OpenBatch(int k, int count, bool measure) {
  drawK_ = k;
  drawWide_ = Wide(k);
  ++batch_;  // the results' marks: older ones no longer count, and nothing needs clearing
  measuring_ = measure;
  drawnOut_.store(0, std::memory_order_relaxed);
  rescuedItems_.clear();
  batchCount_ = count;
  stampItems_ = stamp_ && !stampClaimed_.load(std::memory_order_relaxed) ? 1 : 0;
  crew_->Open(count + stampItems_, item_, HelpersFor(count, measure));
  batchOpen_ = true;
  // Each candidate is handed to the crew as soon as its seed is known.
  GlobalRandom random;
  for (int n = 0; n < count; ++n) {
    seeds_[std::size_t(n)] = RandSeed;
    if (measure)
      drawn_[std::size_t(n)] = Draw(k, drawWide_, random);
    else
      Advance(k, drawWide_, random);
    // Every eighth: the helpers waiting on the count read its cache line, which each store takes
    // from them.
    if ((n + 1) % 8 == 0 || n + 1 == count) drawnOut_.store(n + 1, std::memory_order_release);
  }
}

// Stops handing out the sub-iteration's candidates and waits for those handed out.
void Painting4::CloseBatch() {
  const int handedOut = std::min(std::max(crew_->Close() - stampItems_, 0), batchCount_);
  for (int i = 0; i < handedOut; ++i) {
    const Prepared& p = prepared_[std::size_t(i)];
    crew_->Await([&] { return p.done.load(std::memory_order_acquire) == batch_; });
  }
  batchOpen_ = false;
}

// One sub-iteration's candidates on the sums' path. Their draws are made first (the same draws
// in the same order), the work that depends only on each candidate is shared with the crew, and
// the rest runs here in the candidates' order: the stop checks, the second bound and the measure
// against the trial canvas and the best so far, the put-back and the pumps. False at a stop,
// with the generator as the stopped candidate found it.
bool Painting4::QuickCandidates(int k, int count, i64& best, Candidate& found, bool& any) {
  OpenBatch(k, count, false);
  for (int n = 0; n < count; ++n) {
    if (preview_ && !h_.PreviewVisible() && !h_.RetouchMode) h_.AbortRender = true;
    if (Aborted()) {
      CloseBatch();
      RandSeed = seeds_[std::size_t(n)];
      return false;
    }
    // Each result comes from another core's cache: the next ones' are asked for ahead, and for
    // those that the first bound leaves open their runs, a step at a time.
    if (n + kAhead < count) __builtin_prefetch(&prepared_[std::size_t(n) + kAhead]);
    if (n + 3 < count) {
      const Prepared& q = prepared_[std::size_t(n) + 3];
      if (q.done.load(std::memory_order_acquire) == batch_ && q.open) __builtin_prefetch(&extra_[std::size_t(n) + 3]);
    }
    if (n + 1 < count) {
      const Prepared& q = prepared_[std::size_t(n) + 1];
      if (q.done.load(std::memory_order_acquire) == batch_ && q.open) {
        const MaskRuns& runs = extra_[std::size_t(n) + 1].runs;
        __builtin_prefetch(reinterpret_cast<const char*>(&q) + 64);  // its bounds
        __builtin_prefetch(runs.Start.data());
        __builtin_prefetch(runs.Runs.data());
        __builtin_prefetch(runs.Runs.data() + 8);
      }
    }
    const auto [prepared, extra] = PreparedFor(n);
    const Prepared& p = *prepared;
    const Extra& x = *extra;
    if (p.failed) {
      CloseBatch();
      std::rethrow_exception(x.failure);
    }
    // What the judging reads of the candidate: its box and colour.
    Candidate c;
    c.box = p.box;
    c.colour = p.colour;
    const u8 colour[3] = {u8(GetBValue(c.colour)), u8(GetGValue(c.colour)), u8(GetRValue(c.colour))};
    // Most candidates are turned down from the sums; the others are measured pixel by pixel.
    const bool out = !p.open || p.reach < best + 1 || RuledOutByRuns(c, x.runs, colour, best, p.gain, p.count);
    bool wins = false;
    if (!out || Painting4DecisionProbe) {
      const MaskRegion region = RegionOf(c.box);
      RotatedRectMask(p.corners, region, mask_);
      i64 gain = 0;
      wins = Wins(c, region, mask_.data(), colour, best, gain);
      if (Painting4DecisionProbe) Painting4DecisionProbe(out, wins);
      if (out) wins = false;  // the run keeps the sums' answer, as it does without the probe
      if (wins) best = gain;
    }
    PutBackBox(c);
    if (p.leftCount == kMany)
      Leave(x.left.data(), x.left.size(), colour, true);
    else
      Leave(p.left, p.leftCount, colour, true);
    if (wins) {
      // The whole candidate, drawn again from its seed.
      LocalRandom random{seeds_[std::size_t(n)]};
      found = Draw(k, drawWide_, random);
      found.box = p.box;
      any = true;
    }
    // A candidate here takes a few microseconds: the clock is read every eighth of them.
    if (n % 8 == 7) Pump();
  }
  crew_->Close();
  // A helper that still works on a candidate prepared here reads what the next batch changes.
  for (int n : rescuedItems_) {
    const Prepared& p = prepared_[std::size_t(n)];
    crew_->Await([&] { return p.done.load(std::memory_order_acquire) == batch_; }, [] { Pump(); });
  }
  batchOpen_ = false;
  return true;
}

std::pair<const Painting4::Prepared*, const Painting4::Extra*> Painting4::PreparedFor(int n) {
  const Prepared& p = prepared_[std::size_t(n)];
  const auto ready = [&] { return p.done.load(std::memory_order_acquire) == batch_; };
  std::chrono::steady_clock::time_point until{};
  for (;;) {
    if (ready()) return {&p, &extra_[std::size_t(n)]};
    // Its preparation, or another's after it meanwhile.
    if (crew_->RunOne()) continue;
    // Every candidate is handed out, so a helper holds this one: it answers within a few
    // microseconds unless the system took its processor away, for as long as it likes.
    const auto now = std::chrono::steady_clock::now();
    if (until == std::chrono::steady_clock::time_point{})
      until = now + Painting4RescueAfter;
    else if (now >= until)
      break;
    WorkerCrew::Pause();
  }
  rescuedItems_.push_back(n);
  Prepare(n, rescued_, rescuedExtra_);
  return {&rescued_, &rescuedExtra_};
}

// The box and one pixel round it, row by row, asked for all at once rather than waited for one
// row after another: the box lies anywhere on pictures far larger than the caches.
void Painting4::PrefetchRows(const u8* first, std::size_t stride, std::size_t bytesPerPixel, const RectBounds& box) const {
  const std::size_t x0 = std::size_t(std::max(box.Left - 1, 0)) * bytesPerPixel;
  const std::size_t x1 = (std::size_t(box.Right + 1) + 1) * bytesPerPixel - 1;
  for (int y = std::max(box.Top - 1, 0); y <= std::min(box.Bottom + 1, model_.Height() - 1); ++y) {
    const u8* row = first + std::size_t(y) * stride;
    for (std::size_t x = x0; x <= x1 + 63; x += 64) __builtin_prefetch(row + std::min(x, x1));
  }
}

// What measuring a box reads: its rows of the trial canvas, the source and the errors.
void Painting4::PrefetchBox(const RectBounds& box) const {
  PrefetchRows(trial_.ScanLine(0), trial_.Stride(), 3, box);
  PrefetchRows(src_.ScanLine(0), src_.Stride(), 3, box);
  PrefetchRows(reinterpret_cast<const u8*>(errors_.data()), std::size_t(model_.Width()) * 2, 2, box);
}

// A drawn candidate on a model too large for the sums, measured by the crew against the trial
// canvas as the sub-iteration found it; the pixels its put-back will leave come from its mask.
void Painting4::PrepareMeasure(int i) {
  PrepareWith(i, prepared_[std::size_t(i)], extra_[std::size_t(i)], [&](const Candidate& c, const MaskRegion& region, const u8 colour[3], Prepared& p, Extra& x) {
    PrefetchBox(c.box);
    thread_local std::vector<u8> mask;
    RotatedRectMask(p.corners, region, mask);
    Measure(c, region, mask.data(), colour, p.gain, p.count);
    MaskLeftPixels(c, region, mask.data(), x.left);
  });
}

// The rectangle's pixels in the box's next column and row (inside the model), read from its
// mask over the region: what a whole-box put-back leaves of it.
void Painting4::MaskLeftPixels(const Candidate& c, const MaskRegion& region, const u8* mask,
                               std::vector<Stretch>& left) {
  left.clear();
  const int mw = region.Width();
  auto inMask = [&](int px, int py) { return mask[std::size_t(py - region.Y0) * mw + (px - region.X0)] != 0; };
  if (region.X1 > c.box.Right)
    for (int y = region.Y0; y <= region.Y1; ++y)
      if (inMask(region.X1, y)) {
        if (!left.empty() && left.back().Y1 == y - 1)
          left.back().Y1 = y;
        else
          left.push_back({region.X1, y, region.X1, y});
      }
  if (region.Y1 > c.box.Bottom) {
    const std::size_t column = left.size();
    for (int px = region.X0; px <= region.X1; ++px)
      if (inMask(px, region.Y1)) {
        if (left.size() > column && left.back().X1 == px - 1)
          left.back().X1 = px;
        else
          left.push_back({px, region.Y1, px, region.Y1});
      }
  }
}

// The trial canvas takes the model back over the whole box and one more column and row to its
// left and top; the rectangle's pixels in the next column and row stay.
void Painting4::PutBackWhole(const Candidate& c, const Stretch* left, std::size_t count, const u8 colour[3]) {
  CopySamePlace(model_, trial_, i64(c.box.Left) - 1, i64(c.box.Top) - 1, c.box.Right + 1, c.box.Bottom + 1);
  Leave(left, count, colour, false);
}

// One sub-iteration's candidates on a model too large for the sums, with helpers. Drawn first as
// on the sums' path; the crew measures every one of them against the trial canvas as the
// sub-iteration found it (the box's own pixels, wherever they are, and the others carrying the
// stroke colour); then, in the candidates' order, each is judged against the best so far and
// put back. A candidate whose box meets what an earlier one put back (or left) is measured again
// here, on the trial canvas as it is by then. False at a stop, with the generator as the stopped
// candidate found it.
bool Painting4::LargeCandidates(int k, int count, i64& best, Candidate& found, bool& any) {
  OpenBatch(k, count, true);
  // No trial pixel changes before every measure is in. Large boxes may keep a helper busy a
  // while: events are pumped meanwhile (nothing here reads the host).
  for (int n = 0; n < count; ++n) {
    const Prepared& p = prepared_[std::size_t(n)];
    crew_->Await([&] { return p.done.load(std::memory_order_acquire) == batch_; }, [] { Pump(); });
  }
  crew_->Close();
  batchOpen_ = false;
  writtenRegions_.clear();
  tilesWide_ = (model_.Width() >> kTile) + 1;
  writtenTiles_.assign(std::size_t(tilesWide_) * std::size_t((model_.Height() >> kTile) + 1), 0);
  for (int n = 0; n < count; ++n) {
    if (preview_ && !h_.PreviewVisible() && !h_.RetouchMode) h_.AbortRender = true;
    if (Aborted()) {
      RandSeed = seeds_[std::size_t(n)];
      return false;
    }
    const Prepared& p = prepared_[std::size_t(n)];
    const Extra& x = extra_[std::size_t(n)];
    if (p.failed) std::rethrow_exception(x.failure);
    Candidate c = drawn_[std::size_t(n)];
    c.box = p.box;
    const u8 colour[3] = {u8(GetBValue(c.colour)), u8(GetGValue(c.colour)), u8(GetRValue(c.colour))};
    const MaskRegion region = RegionOf(c.box);
    // The crew's results come from other cores' caches: asked for a few candidates ahead.
    if (n + kAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(&prepared_[std::size_t(n) + kAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    // The next put-back's rows, while this one is judged.
    if (n + 1 < count) {
      const RectBounds& b = prepared_[std::size_t(n) + 1].box;
      PrefetchRows(model_.ScanLine(0), model_.Stride(), 3, b);
      PrefetchRows(trial_.ScanLine(0), trial_.Stride(), 3, b);
    }
    i64 gain = p.gain, counted = p.count;
    // Tiles first: most boxes meet no earlier region's tile at all.
    bool touched = false;
    if (AnyWrittenTile(c.box))
      for (const MaskRegion& w : writtenRegions_)
        if (w.X0 <= c.box.Right && c.box.Left <= w.X1 && w.Y0 <= c.box.Bottom && c.box.Top <= w.Y1) {
          touched = true;
          break;
        }
    if (touched) {
      RotatedRectMask(p.corners, region, mask_);
      Measure(c, region, mask_.data(), colour, gain, counted);
    }
    const bool wins = gain >= std::max(best + 1, 97 * counted);
    if (wins) {
      best = gain;
      found = c;
      any = true;
    }
    if (p.leftCount == kMany)
      PutBackWhole(c, x.left.data(), x.left.size(), colour);
    else
      PutBackWhole(c, p.left, p.leftCount, colour);
    writtenRegions_.push_back(region);
    MarkWrittenTiles(region);
    Pump();
  }
  return true;
}

// One candidate stroke on a model too large for the sums, with no helpers: drawn on the trial
// canvas, judged against the model over its box, and the box put back from the model. True when
// it beats the best of the sub-iteration so far.
bool Painting4::TryCandidate(int k, i64& best, Candidate& found) {
  GlobalRandom random;
  Candidate c = Draw(k, Wide(k), random);
  std::array<TPoint, 4> corners;
  MaskRegion region;
  Shape(c, corners, region);
  const u8 colour[3] = {u8(GetBValue(c.colour)), u8(GetGValue(c.colour)), u8(GetRValue(c.colour))};
  PrefetchBox(c.box);

  // The candidate is drawn on the trial canvas and measured there; the trial canvas then takes
  // the model back over the box and one more column and row to its left and top. The drawing
  // is worked out as a mask instead: only its pixels that the model does not cover again (one
  // more column and row to the right and bottom, inside the model) reach the trial canvas.
  RotatedRectMask(corners, region, mask_);
  i64 gain = 0;
  const bool wins = Wins(c, region, mask_.data(), colour, best, gain);
  if (wins) best = gain;
  MaskLeftPixels(c, region, mask_.data(), left_);
  PutBackWhole(c, left_.data(), left_.size(), colour);
  if (wins) found = c;
  return wins;
}

// The candidate measured pixel by pixel over its box, with its mask in mask_. The stroke's
// pixels are those of the box that carry its colour after the drawing: the drawing's own and any
// that had the colour before. c counts them (from 1), Eb sums the model's error over them and Ea
// the stroke colour's; the candidate wins when (Eb - Ea) div c > 96 and Eb - Ea > G, and `gain`
// gets Eb - Ea.
bool Painting4::Wins(const Candidate& c, const MaskRegion& region, const u8* mask, const u8 colour[3], i64 best,
                     i64& gain) const {
  i64 count = 1;
  Measure(c, region, mask, colour, gain, count);
  return gain >= std::max(best + 1, 97 * count);
}

// Eb - Ea and the count (from 1) over the box, `mask` holding the rectangle over the region.
void Painting4::Measure(const Candidate& c, const MaskRegion& region, const u8* mask, const u8 colour[3], i64& gain,
                        i64& count) const {
  const int Wm = model_.Width(), mw = region.Width();
  const u8 cb = colour[0], cg = colour[1], cr = colour[2];
  const int n = c.box.Right - c.box.Left + 1;
  i64 eb = 0, ea = 0;
  count = 1;
  for (int y = c.box.Top; y <= c.box.Bottom; ++y) {
    const u8* m = mask + std::size_t(y - region.Y0) * mw + (c.box.Left - region.X0);
    const u8* t = trial_.ScanLine(y) + std::size_t(c.box.Left) * 3;
    const u8* sp = src_.ScanLine(y) + std::size_t(c.box.Left) * 3;
    const std::uint16_t* ep = errors_.data() + std::size_t(y) * Wm + c.box.Left;
    int rowCount = 0, rowEb = 0, rowEa = 0;
    int i = 0;
    while (i < n) {
      if (m[i]) {
        for (; i < n && m[i]; ++i) {
          ++rowCount;
          rowEb += ep[i];
          rowEa += ColourError(sp + 3 * i, colour);
        }
      } else {
        for (; i < n && !m[i]; ++i) {
          const u8* q = t + 3 * i;
          if (q[0] != cb || q[1] != cg || q[2] != cr) continue;
          ++rowCount;
          rowEb += ep[i];
          rowEa += ColourError(sp + 3 * i, colour);
        }
      }
    }
    count += rowCount;
    eb += rowEb;
    ea += rowEa;
  }
  gain = eb - ea;
}

// As many as asked for when a number was set, else the program's choice.
int Painting4::HelpersFor(int count, bool measure) const {
  if (Painting4Helpers >= 0) return helpers_;
  return Painting4DefaultHelpers(helpers_, i64(model_.Width()) * model_.Height(), count, measure, preview_);
}

void Painting4::Accept(const Candidate& c) {
  SettleStamp();
  const std::vector<TBitmap>& custom = h_.CustomBrushes();
  const bool useCustom = h_.CustomBrushesLoaded() && !custom.empty();
  const int brush = useCustom ? Random(int(custom.size())) : Random(4);
  const RectBounds b = DrawRotatedRect(c.x, c.y, c.w, c.len, c.angle, model_, c.colour);
  // A corner may round one pixel past the bounds.
  UpdateErrors(b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1);
  UpdateErrorSums(b.Top - 1, b.Bottom + 1, b.Left - 1, b.Right + 1);
  if (quick_) {
    // The model changed under the rectangle, wherever its corners lie.
    const std::array<TPoint, 4> corners = RotatedRectCorners(c.x, c.y, c.w, c.len, c.angle);
    int x0 = b.Left - 1, y0 = b.Top - 1, x1 = b.Right + 1, y1 = b.Bottom + 1;
    for (const TPoint& p : corners) {
      x0 = std::min(x0, p.X);
      y0 = std::min(y0, p.Y);
      x1 = std::max(x1, p.X);
      y1 = std::max(y1, p.Y);
    }
    MarkTrial(x0, y0, x1, y1);
  }
  const i64 s = s_;
  CopySamePlace(painting_, trial_, s * b.Left, s * b.Top, s * b.Right + 1, s * b.Bottom + 1);
  if (quick_) {
    auto clip = [](i64 v, int limit) { return int(std::clamp<i64>(v, -1, limit)); };
    MarkTrial(clip(s * b.Left, model_.Width()), clip(s * b.Top, model_.Height()), clip(s * b.Right, model_.Width()),
              clip(s * b.Bottom, model_.Height()));
  }

  TAngledRect r;
  r.X = c.x;
  r.Y = c.y;
  r.Width = c.w;
  r.Length = c.len;
  r.Angle = c.angle;
  r.Color = int(c.colour);
  r.Left = c.box.Left;
  r.Right = c.box.Right;
  r.Top = c.box.Top;
  r.Bottom = c.box.Bottom;
  r.Scale = s_;
  r.BrushIndex = brush;
  strokes_.push_back(r);

  const double x = double(s * r.X), y = double(s * r.Y), w = double(s * r.Width), l = double(s * r.Length);
  const int R = GetRValue(c.colour), G = GetGValue(c.colour), B = GetBValue(c.colour);
  if (useCustom) {
    // The user's brush goes through the store's slot, which a handler may change meanwhile.
    StampCustomBrushStroke(x, y, w, l, r.Angle, painting_, R, G, B, brush);
    return;
  }
  stamp_ = Stamp{StandardBrushPicture(brush), x, y, w, l, r.Angle, R, G, B, CurrentBrushStampSettings()};
  stampClaimed_.store(false, std::memory_order_relaxed);
  stampLaid_.store(false, std::memory_order_relaxed);
}

void Painting4::ShowInResult() {
  if (!DrawsInResult()) return;
  SettleStamp();
  TCanvas(h_.ResultPicture()).Draw(0, 0, painting_);
  h_.RefreshResult();
}

void Painting4::End(bool stopped) {
  SettleStamp();
  if (stopped) {
    ShowProgress(101, 100, 1, 1);
    h_.Busy = false;
  }
  // The canvas goes to the result at a stop as well, so that the pane shows every stroke that
  // the records hold.
  if (MainWindowRun()) {
    TCanvas(h_.ResultPicture()).Draw(0, 0, painting_);
    h_.RefreshResult();
  } else if (preview_ && !stopped && out_) {
    ResizeBilinear15(painting_, *out_);
    ShowPreviewProgress(painting_, 100);
  }
  if (h_.RetouchMode && !stopped) TCanvas(model_).Draw(0, 0, painting_);
  if (strokesOut_ && !stopped) *strokesOut_ = strokes_;
  if (MainWindowRun()) {
    h_.ShowStrokeButtons();
    CommitStrokes(strokes_, h_.NewPainting);
  }
  Pump();
}

void Painting4::Run() {
  RandSeed = 1969;
  ShowProgress(0, 100, 1, 1);
  const int W = src_.Width(), H = src_.Height();
  src_.SetPixelFormat(PixelFormat::pf24bit);
  model_.SetPixelFormat(PixelFormat::pf24bit);
  s_ = s0_;
  SetSizes();

  const i64 pw = i64(W) * s0_ + s0_, ph = i64(H) * s0_ + s0_;
  // Seven times the working size: two canvases of a photo's size, filled row by row with pumps
  // (the system alone takes a good tenth of a second to hand out the pages of each).
  trial_ = TBitmap::Unfilled(int(pw), int(ph));
  FillPumping(trial_, clWhite);
  painting_ = TBitmap::Unfilled(int(pw), int(ph));
  if (h_.NewPainting) {
    FillPumping(painting_, h_.BackgroundColour());
    model_.Fill(h_.BackgroundColour());
  } else {
    FillPumping(painting_, clWhite);
    TCanvas(painting_).Draw(0, 0, h_.ResultPicture());
  }
  RebuildErrors(true);
  int r = 1;
  strokes_.reserve(512);

  for (int k = 0; k <= N_; ++k) {
    Rescale(k);
    const int subIterations = int(i64(k) * 15 / N_) + 1;
    for (int l = 0; l <= subIterations; ++l) {
      i64 best = 0;
      Candidate chosen;
      bool found = false;
      const int candidates = k <= N_ / 4 ? P4_ + 2 : 7 * P4_ + 2;
      if (quick_ && !ModelTooSmall()) {
        if (!QuickCandidates(k, candidates, best, chosen, found)) {
          End(true);
          return;
        }
      } else if (!ModelTooSmall() && HelpersFor(candidates, true) > 0) {
        if (!LargeCandidates(k, candidates, best, chosen, found)) {
          End(true);
          return;
        }
      } else {
        for (int n = 0; n < candidates; ++n) {
          if (preview_ && !h_.PreviewVisible() && !h_.RetouchMode) h_.AbortRender = true;
          if (Aborted()) {
            End(true);
            return;
          }
          if (!ModelTooSmall() && TryCandidate(k, best, chosen)) found = true;
          // Each candidate here reads its whole box (or none is tried).
          if (!quick_ || n % 8 == 7) Pump();
        }
      }
      if (found) Accept(chosen);
      if (preview_) {
        if (k % 10 == 0 && l % 10 == 0 && out_) {
          SettleStamp();
          ResizeBilinear15(painting_, *out_);
          ShowPreviewProgress(painting_, int(i64(k) * 100 / N_));
        }
      } else if ((k + 2) % 15 == 0 && l == 0) {
        ShowInResult();
      }
      ShowProgress(int(i64(k) * 100 / N_), 100, 1, 1);
      Pump();
    }
    if (i64(16) * k / N_ > r) {
      ++r;
      SettleStamp();
      ResizeBilinear15(painting_, model_, true);
      RebuildErrors(false);
    }
  }
  End(false);
}

}  // namespace

// Judged from sums, a candidate's preparation takes about a microsecond, and a helper pays once
// it gets a few dozen of them: the preview, which the user waits for at every tick, takes one for
// every 32 candidates, but never a lone one: on two processors one helper's hand-overs cost about
// what it saves. A render takes one at most, and only on models of some 180 x 180 pixels or
// more: further helpers, or helpers on the small boxes of smaller models, save little time for
// far more processor time.
// Measured against the trial canvas, the candidates of models of millions of pixels wait on
// memory more than on the processor: up to four helpers take part of that wait (more cost far
// more processor time for no more speed). Models of one to four million pixels wait less: there
// one or two helpers gain nothing against the put-back, which reads every box twice, and only
// three or more pay; smaller models, which the caches keep, are measured one after another.
int Painting4DefaultHelpers(int usable, std::int64_t area, int count, bool measure, bool preview) {
  constexpr i64 kSumsArea = i64(1) << 15, kMidMeasureArea = i64(1) << 20, kMeasureArea = i64(1) << 22;
  if (measure) {
    if (area >= kMeasureArea) return std::min(usable, 4);
    return area >= kMidMeasureArea && usable >= 3 ? std::min(usable, 4) : 0;
  }
  if (preview) {
    const int n = std::min(usable, count / 32);
    return n >= 2 ? n : 0;
  }
  return area >= kSumsArea ? std::min({usable, 1, count / 64}) : 0;
}

int Painting4Passes(int width, int height, int scale, int P2) {
  const double area = double(i64(scale) * scale * width * height);
  const i64 f = Floor(double(100 * (8 * P2 + 1)) * std::sqrt(area / 275217.0));
  return int(f / 100 + 1);
}

void RenderPainting4(TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4, int scale, bool preview,
                     TBitmap* previewOut, std::optional<std::vector<TAngledRect>>* strokesOut) {
  if (strokesOut) strokesOut->reset();
  Painting4 run(src, dst, P0, P1, P2, P4, scale, preview, previewOut, strokesOut);
  run.Run();
}
