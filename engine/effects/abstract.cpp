#include "engine/effects/abstract.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u16 = std::uint16_t;

// Columns left..right of `shape` on row y, clipped to 0..width-1; false when it has none there.
bool ShapeRow(const AbstractShape& shape, int y, int width, int& left, int& right) {
  const int h = shape.half;
  if (h <= 0 || y < shape.y - h || y >= shape.y + h) return false;
  if (shape.square) {
    left = shape.x - h;
    right = shape.x + h - 1;
  } else if (!EllipseRowSpan(Rect(shape.x - h, shape.y - h, shape.x + h, shape.y + h), y, left, right)) {
    return false;
  }
  left = std::max(left, 0);
  right = std::min(right, width - 1);
  return left <= right;
}

// The covered parts of one row as sorted, disjoint, non-adjacent column ranges. Walking the
// shapes from the last to the first, the parts of a shape not yet covered are the parts of the
// row that show its colour.
class RowCover {
 public:
  explicit RowCover(int width) : width_(width) {}
  void Clear() { covered_.clear(); }
  bool Full() const { return covered_.size() == 1 && covered_[0].first == 0 && covered_[0].second == width_ - 1; }

  // Covers left..right and calls gap(a, b) for every range in it that was not covered yet.
  template <class Gap>
  void Cover(int left, int right, Gap&& gap) {
    merged_.clear();
    int next = left;  // first column of left..right not yet known to be covered
    int lo = left, hi = right;
    bool placed = false;
    for (const auto& [a, b] : covered_) {
      if (b < left - 1) {
        merged_.emplace_back(a, b);
      } else if (a > right + 1) {
        if (!placed) Place(next, right, lo, hi, placed, gap);
        merged_.emplace_back(a, b);
      } else {
        if (a > next) gap(next, std::min(right, a - 1));
        next = std::max(next, b + 1);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
      }
    }
    if (!placed) Place(next, right, lo, hi, placed, gap);
    covered_.swap(merged_);
  }

 private:
  template <class Gap>
  void Place(int next, int right, int lo, int hi, bool& placed, Gap& gap) {
    if (next <= right) gap(next, right);
    merged_.emplace_back(lo, hi);
    placed = true;
  }

  int width_;
  std::vector<std::pair<int, int>> covered_, merged_;
};

}  // namespace

int AbstractBaseSize(int size, int paneWidth) {
  const std::int64_t n = (std::int64_t(size) + 1) * paneWidth;
  // Floor of the quotient, also for a (never seen) negative product.
  std::int64_t q = n / 314;
  if (n % 314 != 0 && n < 0) --q;
  return int(q);
}

std::vector<AbstractShape> DrawAbstractLayer(const TBitmap& src, int j, int layers, int base) {
  const int w = src.Width(), h = src.Height();
  const int n = std::min((w / 40) * (h / 40), 100);
  const int range = 4 * (layers - j) + base;
  std::vector<AbstractShape> shapes(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    AbstractShape& s = shapes[std::size_t(i)];
    s.half = Random(range) / 2;
    s.x = Random(w);
    s.y = Random(h);
    s.square = i % 4 == 0;
    const std::uint8_t* p = src.ScanLine(s.y) + std::size_t(s.x) * src.BytesPerPixel();
    s.b = p[0];
    s.g = p[1];
    s.r = p[2];
  }
  return shapes;
}

void AddAbstractLayer(std::span<const AbstractShape> shapes, int width, int height, u16* const diff[3]) {
  RowCover cover(width);
  for (int y = 0; y < height; ++y) {
    // The shapes cost nothing to draw; the window is kept alive while their spans are walked.
    PumpAtRow(y);
    u16* d[3];
    for (int c = 0; c < 3; ++c) d[c] = diff[c] + std::size_t(y) * width;
    std::array<u16, 3> colour{};
    // Adds the colour over columns a..b: +v at a, -v after b (all modulo 2^16).
    auto paint = [&](int a, int b) {
      for (int c = 0; c < 3; ++c) {
        d[c][a] = u16(d[c][a] + colour[c]);
        if (b + 1 < width) d[c][b + 1] = u16(d[c][b + 1] - colour[c]);
      }
    };
    cover.Clear();
    for (std::size_t i = shapes.size(); i-- > 0 && !cover.Full();) {
      int left, right;
      if (!ShapeRow(shapes[i], y, width, left, right)) continue;
      colour = {shapes[i].b, shapes[i].g, shapes[i].r};
      cover.Cover(left, right, paint);
    }
    // What no shape covers keeps the sheet's white.
    colour = {255, 255, 255};
    cover.Cover(0, width - 1, paint);
  }
}

void AbstractSumsFromDifferences(int width, int height, u16* const diff[3]) {
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < height; ++y) {
      PumpAtRow(y);
      u16* row = diff[c] + std::size_t(y) * width;
      u16 sum = 0;
      for (int x = 0; x < width; ++x) row[x] = sum = u16(sum + row[x]);
    }
}

void RenderAbstract(const TBitmap& src, TBitmap& dst, int size, int layers) {
  EngineHost& host = Host();
  // The 16-bit sums hold at most 257 layers; the sliders never ask for more.
  layers = std::clamp(layers, 0, 256);
  const int w = src.Width(), h = src.Height();
  const std::size_t pixels = std::size_t(w) * std::size_t(h);
  CheckAllocation(pixels * 3 * sizeof(u16) + (dst.Width() == w && dst.Height() == h ? 0 : pixels * 3));

  RandSeed = std::uint32_t(size + layers);
  const int base = AbstractBaseSize(size, host.SourcePaneWidth());
  // The averaging writes every pixel of dst: it needs the size only.
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(w, h);
  if (src.Empty()) return;
  Pump();

  std::vector<u16> tables(pixels * 3, 0);
  u16* const diff[3] = {tables.data(), tables.data() + pixels, tables.data() + 2 * pixels};
  Pump();

  ShowProgress(0, 100, 1, 3);
  int drawn = 0;
  for (int j = 0; j <= layers; ++j) {
    const std::vector<AbstractShape> shapes = DrawAbstractLayer(src, j, layers, base);
    AddAbstractLayer(shapes, w, h, diff);
    ++drawn;
    Pump();
    ShowProgress(j, layers, 1, 3);
    if (Aborted()) break;
  }

  // Averaging: every sum s gives the same level, so one table per call serves all pixels.
  AbstractSumsFromDifferences(w, h, diff);
  const int offset = host.Param(3) - 127;
  std::vector<std::uint8_t> level(65536);
  for (int s = 0; s < 65536; ++s) level[std::size_t(s)] = std::uint8_t(std::clamp(s / drawn + offset, 0, 255));
  // Column by column as far as the progress display shows it, in strips of columns so that the
  // rows are read in order.
  constexpr int kStrip = 64;
  for (int x0 = 0; x0 < w; x0 += kStrip) {
    const int x1 = std::min(x0 + kStrip, w);
    for (int y = 0; y < h; ++y) {
      std::uint8_t* out = dst.ScanLine(y);
      const std::size_t at = std::size_t(y) * w;
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) out[3 * x + c] = level[diff[c][at + std::size_t(x)]];
    }
    for (int x = x0; x < x1; ++x) ShowProgress(x, w - 1, 2, 3);
    Pump();
  }
  tables = std::vector<u16>();

  ShowProgress(33, 100, 3, 3);
  LocalContrastToTheSides(dst, host.Param(4) / 2);
  ShowProgress(67, 100, 3, 3);
  // Also after a stop the picture gets its saturation over every row.
  AdjustSaturationToEnd(dst, (host.Param(2) - 50) * 2);
  ShowProgress(101, 100, 3, 3);
}
