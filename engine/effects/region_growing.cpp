#include "engine/effects/region_growing.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/progress.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using u64 = std::uint64_t;

// Mask colours as 0xRRGGBB. A mask pixel is white (free), the colour of the seed whose rings
// accepted it, or orange once the flood fill made it part of the region being painted.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kOrange = 0xFF7F00;
inline std::uint32_t Pack(int r, int g, int b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }
inline bool Green127(std::uint32_t c) { return ((c >> 8) & 255) == 127; }

inline int Cap254(int v) { return v < 0 ? 0 : (v > 254 ? 254 : v); }

// Events between long steps outside the preview, which the growing never pumps in: after work
// on at least kKeepAlivePixels pixels (smaller work never takes long enough to need it). The
// stop request is read only where it always was.
constexpr std::size_t kKeepAlivePixels = 1 << 16;
inline void KeepAlive(std::size_t pixels) {
  if (pixels >= kKeepAlivePixels && !PreviewMode()) Pump();
}

// Distances never exceed 3 x 255, so a larger tolerance accepts every pixel alike.
constexpr int kAcceptAll = 766;

// The 64 bits from bit `at` on.
inline u64 Bits64(const u64* bits, std::size_t at) {
  const std::size_t w = at >> 6;
  const unsigned s = unsigned(at & 63);
  u64 v = bits[w] >> s;
  if (s) v |= bits[w + 1] << (64 - s);
  return v;
}

// Bit i set: pixel i of the 64 from the channel planes' starts lies within `t` of the seed
// colour (sum of the three channel distances below t, with t at most kAcceptAll). Only the
// groups of 16 pixels that hold a bit of `wanted` are computed.
inline u64 Accepted(const u8* r, const u8* g, const u8* b, int r0, int g0, int b0, int t, u64 wanted) {
  u64 bits = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i vr = _mm_set1_epi8(char(r0)), vg = _mm_set1_epi8(char(g0)), vb = _mm_set1_epi8(char(b0));
  const __m128i vt = _mm_set1_epi16(short(t));
  for (int j = 0; j < 64; j += 16) {
    if (((wanted >> j) & 0xFFFF) == 0) continue;
    const __m128i R = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + j));
    const __m128i G = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + j));
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
    const __m128i dr = _mm_or_si128(_mm_subs_epu8(R, vr), _mm_subs_epu8(vr, R));
    const __m128i dg = _mm_or_si128(_mm_subs_epu8(G, vg), _mm_subs_epu8(vg, G));
    const __m128i db = _mm_or_si128(_mm_subs_epu8(B, vb), _mm_subs_epu8(vb, B));
    const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(dr, zero), _mm_unpacklo_epi8(dg, zero)),
                                     _mm_unpacklo_epi8(db, zero));
    const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(dr, zero), _mm_unpackhi_epi8(dg, zero)),
                                     _mm_unpackhi_epi8(db, zero));
    const __m128i in = _mm_packs_epi16(_mm_cmplt_epi16(lo, vt), _mm_cmplt_epi16(hi, vt));
    bits |= u64(unsigned(_mm_movemask_epi8(in))) << j;
  }
#else
  for (int j = 0; j < 64; ++j)
    if ((wanted >> j & 1) && std::abs(r[j] - r0) + std::abs(g[j] - g0) + std::abs(b[j] - b0) < t)
      bits |= u64(1) << j;
#endif
  return bits;
}

// Bits from..to-1 (0 <= from <= to <= 63).
inline u64 BitsBetween(int from, int to) { return ((u64(1) << to) - 1) & ~((u64(1) << from) - 1); }

// The source in the two orders the ring walk reads it: rows for the top and bottom sides of a
// ring, columns for its left and right sides, each as three channel planes, so that every side
// is a contiguous run of memory. Planes end with padding for the 64-pixel reads.
struct Planes {
  std::vector<u8> r, g, b;
  void Resize(std::size_t area) {
    for (auto* p : {&r, &g, &b}) p->assign(area + 64, 0);
  }
};

// Which pixels are still unpainted, one bit per pixel, in rows and in columns. Each line has a
// spare word at its end for the two-word reads.
struct Unpainted {
  int rowWords = 0, colWords = 0;
  std::vector<u64> rows, cols;
  void Reset(int w, int h) {
    rowWords = (w + 63) / 64 + 1;
    colWords = (h + 63) / 64 + 1;
    rows.assign(std::size_t(rowWords) * h, 0);
    cols.assign(std::size_t(colWords) * w, 0);
    auto fill = [](u64* line, int bits) {
      std::fill(line, line + bits / 64, ~u64(0));
      if (bits % 64) line[bits / 64] = (u64(1) << (bits % 64)) - 1;
    };
    for (int y = 0; y < h; ++y) fill(&rows[std::size_t(y) * rowWords], w);
    for (int x = 0; x < w; ++x) fill(&cols[std::size_t(x) * colWords], h);
  }
  bool At(int x, int y) const { return rows[std::size_t(y) * rowWords + x / 64] >> (x % 64) & 1; }
  void Paint(int x, int y) {
    rows[std::size_t(y) * rowWords + x / 64] &= ~(u64(1) << (x % 64));
    cols[std::size_t(x) * colWords + y / 64] &= ~(u64(1) << (y % 64));
  }
};

struct Span {
  int y, x0, x1;
};

class Grower {
 public:
  Grower(const TBitmap& src, TBitmap& dst, const RegionGrowingOptions& o)
      : src_(src), dst_(dst), o_(o), W_(src.Width()), H_(src.Height()) {}

  bool Run();

 private:
  std::size_t Index(int x, int y) const { return std::size_t(y) * W_ + x; }
  void Prepare();
  // One side of a ring: `n` pixels of a line from position `a` on. Accepted unpainted pixels
  // take the seed colour in the mask; painted pixels are passed over without ending a run.
  // Returns the longest run of accepted pixels.
  int Side(bool row, int line, int a, int n, int t);
  int GrowRings(int x, int y, std::int64_t n);
  void FloodFill(int x, int y, std::uint32_t from);
  void PaintRegion(int x, int y, int k);
  void CloseGaps(int x, int y);
  void ClearMask(int x, int y, int k);
  void PaintPixel(int px, int py, int x, int y, int r, int g, int b);
  bool ShowsInPane() const;
  void Report(int current, int maximum);
  void ShowInPane();

  const TBitmap& src_;
  TBitmap& dst_;
  RegionGrowingOptions o_;
  const int W_, H_;
  Planes byRow_, byColumn_;
  Unpainted unpainted_;
  std::vector<std::uint32_t> mask_;
  // Mask pixels that are not white: those the current region's rings accepted, and those left
  // by earlier attempts (rings that stopped too early, flood fills that reached past the square
  // they clear). Together they are every non-white mask pixel, so nothing needs a scan.
  std::vector<std::size_t> accepted_;
  // The leftovers, by tiles of kTile x kTile pixels.
  static constexpr int kTile = 64;
  int tilesX_ = 0, tilesY_ = 0;
  std::vector<std::vector<std::size_t>> leftovers_;
  void AddLeftovers();
  // Calls f(list, index) for the leftovers in the tiles that meet the rectangle.
  template <class F>
  void ForLeftoverTiles(int x0, int x1, int y0, int y1, F f);
  std::vector<Span> fill_;
  // Per column of the region: its first and last row and its pixel count.
  std::vector<int> colFirst_, colLast_, colCount_;
  std::vector<int> near_;  // gap closing: green-127 mask pixels per column in five rows
  int r0_ = 0, g0_ = 0, b0_ = 0;
  // The painted region's bounding box and colour.
  int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  int r_ = 0, g_ = 0, b_ = 0;
  std::uint32_t painted_ = 0;  // pixels painted by regions (gaps closed are not counted)
  int dirtyLeft_ = 0, dirtyRight_ = -1, dirtyTop_ = 0, dirtyBottom_ = -1;  // changed since the pane showed dst
};

bool Grower::ShowsInPane() const {
  if (o_.cartoon) return DrawsInResult();
  EngineHost& h = Host();
  return h.Busy && !h.RetouchMode;
}

void Grower::Report(int current, int maximum) {
  if (o_.cartoon && PreviewMode()) return;
  ShowProgress(current, maximum, 1, o_.stages);
}

void Grower::ShowInPane() {
  EngineHost& h = Host();
  if (dirtyTop_ <= dirtyBottom_ && dirtyLeft_ <= dirtyRight_) {
    const TRect r = Rect(dirtyLeft_, dirtyTop_, dirtyRight_ + 1, dirtyBottom_ + 1);
    TCanvas(h.ResultPicture()).CopyRect(r, dst_, r);
  }
  h.RefreshResult();
  dirtyLeft_ = W_;
  dirtyRight_ = -1;
  dirtyTop_ = H_;
  dirtyBottom_ = -1;
}

void Grower::Prepare() {
  const std::size_t area = std::size_t(W_) * std::size_t(H_);
  // Mask, six channel planes and the bit maps.
  CheckAllocation(area * 4 + 6 * area + area / 2);
  // Events flow between the large allocations (a whole photo takes a while to fill).
  mask_.assign(area, kWhite);
  KeepAlive(area);
  byRow_.Resize(area);
  KeepAlive(area);
  byColumn_.Resize(area);
  KeepAlive(area);
  for (int y = 0; y < H_; ++y) {
    PumpAtRow(y);
    const u8* s = src_.ScanLine(y);
    for (int x = 0; x < W_; ++x, s += 3) {
      const std::size_t i = Index(x, y), t = std::size_t(x) * H_ + y;
      byRow_.b[i] = byColumn_.b[t] = s[0];
      byRow_.g[i] = byColumn_.g[t] = s[1];
      byRow_.r[i] = byColumn_.r[t] = s[2];
    }
  }
  unpainted_.Reset(W_, H_);
  colFirst_.assign(std::size_t(W_), 0);
  colLast_.assign(std::size_t(W_), 0);
  colCount_.assign(std::size_t(W_), 0);
  near_.assign(std::size_t(W_), 0);
  tilesX_ = (W_ + kTile - 1) / kTile;
  tilesY_ = (H_ + kTile - 1) / kTile;
  leftovers_.assign(std::size_t(tilesX_) * tilesY_, {});
}

int Grower::Side(bool row, int line, int a, int n, int t) {
  const Planes& p = row ? byRow_ : byColumn_;
  const std::size_t base = std::size_t(line) * (row ? W_ : H_);
  const u8 *r = p.r.data() + base, *g = p.g.data() + base, *b = p.b.data() + base;
  const u64* bits = row ? &unpainted_.rows[std::size_t(line) * unpainted_.rowWords]
                        : &unpainted_.cols[std::size_t(line) * unpainted_.colWords];
  const std::uint32_t seed = Pack(r0_, g0_, b0_);
  int run = 0, longest = 0;
  for (int j = 0; j < n; j += 64) {
    const int m = std::min(64, n - j);
    u64 open = Bits64(bits, std::size_t(a) + j);
    if (m < 64) open &= (u64(1) << m) - 1;
    if (!open) continue;
    const int at = a + j;
    const u64 in = Accepted(r + at, g + at, b + at, r0_, g0_, b0_, t, open);
    u64 take = in & open;
    const u64 refuse = open & ~in;
    int pos = 0;
    while (take) {
      const int bit = std::countr_zero(take);
      take &= take - 1;
      if (refuse & BitsBetween(pos, bit)) run = 0;
      longest = std::max(longest, ++run);
      pos = bit + 1;
      const std::size_t i = row ? base + at + bit : Index(line, at + bit);
      mask_[i] = seed;
      accepted_.push_back(i);
    }
    if (pos < 64 && (refuse >> pos)) run = 0;
  }
  return longest;
}

// Grows rings around the seed until one holds too few accepted pixels in runs. Returns the ring
// at which growth stopped, or the largest ring + 1 when every ring kept going.
int Grower::GrowRings(int x, int y, std::int64_t n) {
  EngineHost& h = Host();
  const int K = std::max({x, W_ - x, y, H_ - y});
  const int p1 = h.Param(1);
  // Regions grow more tolerant as the run advances, 16 times faster while no main-window
  // render runs (the live preview).
  const int shift = h.Busy ? 9 : 5;
  const std::int64_t growth = (n * (std::int64_t(p1) + 1)) >> shift;
  for (int k = 1; k <= K; ++k) {
    // The rings of a late region can span the picture: events keep flowing meanwhile (the stop
    // request is read after the growth, as always).
    if (k % 64 == 0 && !PreviewMode()) Pump();
    const int t = int(std::min<std::int64_t>(kAcceptAll, std::max(p1 - k, p1 >> 3) + 1 + growth));
    const int xa = std::max(0, x - k), xb = std::min(W_ - 1, x + k);
    const int ya = std::max(0, y - k), yb = std::min(H_ - 1, y + k);
    int sum = 0;
    if (y - k >= 0) sum += Side(true, y - k, xa, xb - xa + 1, t);
    if (y + k <= H_ - 1) sum += Side(true, y + k, xa, xb - xa + 1, t);
    if (x - k >= 0) sum += Side(false, x - k, ya, yb - ya + 1, t);
    if (x + k <= W_ - 1) sum += Side(false, x + k, ya, yb - ya + 1, t);
    if (sum < (k < 20 ? 4 : 11)) return k;
  }
  return K + 1;
}

// Replaces the 4-connected area of exactly `from` around (x, y) with orange, noting its spans.
void Grower::FloodFill(int x, int y, std::uint32_t from) {
  fill_.clear();
  if (from == kOrange) return;
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    std::uint32_t* row = &mask_[Index(0, sy)];
    if (row[sx] != from) continue;
    int xl = sx, xr = sx;
    while (xl > 0 && row[xl - 1] == from) --xl;
    while (xr < W_ - 1 && row[xr + 1] == from) ++xr;
    std::fill(row + xl, row + xr + 1, kOrange);
    fill_.push_back({sy, xl, xr});
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= H_) continue;
      const std::uint32_t* nrow = &mask_[Index(0, ny)];
      bool inRun = false;
      for (int i = xl; i <= xr; ++i) {
        const bool match = nrow[i] == from;
        if (match && !inRun) stack.push_back({i, ny});
        inRun = match;
      }
    }
  }
}

void Grower::PaintPixel(int px, int py, int x, int y, int r, int g, int b) {
  u8* p = dst_.ScanLine(py) + std::size_t(px) * 3;
  if (o_.grid) {
    // One paper sample for the three channels, shifted by the seed and the region's red.
    const int t = o_.grid[(x + r + px) % 1023][(y + r + py) % 767];
    const int shift = ((o_.gridMean - t) * o_.strength) / 255;
    p[2] = u8(Cap254(r + shift));
    p[1] = u8(Cap254(g + shift));
    p[0] = u8(Cap254(b + shift));
  } else {
    p[2] = u8(Cap254(r));
    p[1] = u8(Cap254(g));
    p[0] = u8(Cap254(b));
  }
  unpainted_.Paint(px, py);
}

// Paints the region that grew to ring k around the seed (x, y): flood fill, mean colour, paint.
void Grower::PaintRegion(int x, int y, int k) {
  const std::uint32_t seed = Pack(r0_, g0_, b0_);
  const int sx0 = std::max(0, x - k), sx1 = std::min(W_ - 1, x + k);
  const int sy0 = std::max(0, y - k), sy1 = std::min(H_ - 1, y + k);
  // The statistics count every orange pixel in the square around the seed. Those are the fill's
  // pixels, unless the square already holds orange (a fill of an earlier region that reached
  // past the square it cleared) or the seed colour is orange itself (the fill then changes
  // nothing): the square is scanned then.
  bool scan = seed == kOrange;
  if (!scan)
    ForLeftoverTiles(sx0, sx1, sy0, sy1, [&](std::vector<std::size_t>& list) {
      for (std::size_t i : list) {
        const int px = int(i % std::size_t(W_)), py = int(i / std::size_t(W_));
        if (mask_[i] == kOrange && px >= sx0 && px <= sx1 && py >= sy0 && py <= sy1) scan = true;
      }
    });
  const std::size_t seedIndex = Index(x, y);
  mask_[seedIndex] = seed;
  accepted_.push_back(seedIndex);
  FloodFill(x, y, seed);

  std::vector<Span> region;
  if (scan) {
    for (int py = sy0; py <= sy1; ++py) {
      const std::uint32_t* row = &mask_[Index(0, py)];
      for (int px = sx0; px <= sx1; ++px) {
        if (row[px] != kOrange) continue;
        int end = px;
        while (end < sx1 && row[end + 1] == kOrange) ++end;
        region.push_back({py, px, end});
        px = end;
      }
    }
  } else {
    for (const Span& s : fill_)
      if (s.y >= sy0 && s.y <= sy1 && s.x1 >= sx0 && s.x0 <= sx1)
        region.push_back({s.y, std::max(s.x0, sx0), std::min(s.x1, sx1)});
  }

  std::uint64_t sr = 0, sg = 0, sb = 0, count = 1;
  int cx0 = W_, cx1 = -1;
  for (const Span& s : region) {
    const std::size_t base = Index(0, s.y);
    for (int px = s.x0; px <= s.x1; ++px) {
      sr += byRow_.r[base + px];
      sg += byRow_.g[base + px];
      sb += byRow_.b[base + px];
    }
    count += std::uint64_t(s.x1 - s.x0 + 1);
    cx0 = std::min(cx0, s.x0);
    cx1 = std::max(cx1, s.x1);
  }
  for (int px = cx0; px <= cx1; ++px) colCount_[px] = 0;
  for (const Span& s : region)
    for (int px = s.x0; px <= s.x1; ++px) {
      if (colCount_[px]++ == 0) {
        colFirst_[px] = colLast_[px] = s.y;
      } else {
        colFirst_[px] = std::min(colFirst_[px], s.y);
        colLast_[px] = std::max(colLast_[px], s.y);
      }
    }
  // The bounding box, as the statistics walk it (columns outer, rows inner): a pixel that lowers
  // the minimum does not raise the maximum, and the maxima start at 1.
  int minX = W_, maxX = 1, minY = H_, maxY = 1;
  for (int px = cx0; px <= cx1; ++px) {
    if (colCount_[px] == 0) continue;
    if (px < minX) minX = px;
    else if (px > maxX) maxX = px;
    if (colCount_[px] > 1 && px > maxX) maxX = px;
    const int first = colFirst_[px];
    if (first < minY) minY = first;
    else if (first > maxY) maxY = first;
    if (colCount_[px] > 1 && colLast_[px] > maxY) maxY = colLast_[px];
  }
  // On a picture one pixel wide or high the box's starting maximum lies outside it.
  maxX = std::min(maxX, W_ - 1);
  maxY = std::min(maxY, H_ - 1);

  int r = int(sr / count), g = int(sg / count), b = int(sb / count);
  if (o_.colourShift) {
    const int j = Random(24) - 8;
    r = ClampByte(r + j);
    g = ClampByte(g + j);
    b = ClampByte(b + j);
  }
  for (const Span& s : region) {
    if (s.y < minY || s.y > maxY) continue;
    for (int px = std::max(s.x0, minX); px <= std::min(s.x1, maxX); ++px) {
      PaintPixel(px, s.y, x, y, r, g, b);
      ++painted_;
    }
  }
  if (minY <= maxY && minX <= maxX) {
    dirtyLeft_ = std::min(dirtyLeft_, minX);
    dirtyRight_ = std::max(dirtyRight_, maxX);
    dirtyTop_ = std::min(dirtyTop_, minY);
    dirtyBottom_ = std::max(dirtyBottom_, maxY);
  }
  minX_ = minX;
  maxX_ = maxX;
  minY_ = minY;
  maxY_ = maxY;
  r_ = r;
  g_ = g;
  b_ = b;
}

// Unpainted holes and bays of the region: a pixel free in the mask with at least 8 pixels of
// green 127 (the region's orange among them) in its 5 x 5 neighbourhood takes the region's paint,
// even over an earlier region. These pixels do not count as painted.
void Grower::CloseGaps(int x, int y) {
  const int x0 = minX_ + 2, x1 = maxX_ - 2, y0 = minY_ + 2, y1 = maxY_ - 2;
  if (x0 > x1 || y0 > y1) return;
  // near_[px]: green-127 pixels of column px in the five rows around the current one.
  auto addRow = [&](int py, int sign) {
    const std::uint32_t* row = &mask_[Index(0, py)];
    for (int px = minX_; px <= maxX_; ++px) near_[px] += sign * Green127(row[px]);
  };
  std::fill(near_.begin() + minX_, near_.begin() + maxX_ + 1, 0);
  for (int py = y0 - 2; py <= y0 + 2; ++py) addRow(py, 1);
  for (int py = y0; py <= y1; ++py) {
    if (py > y0) {
      addRow(py + 2, 1);
      addRow(py - 3, -1);
    }
    const std::uint32_t* row = &mask_[Index(0, py)];
    int window = near_[x0 - 2] + near_[x0 - 1] + near_[x0] + near_[x0 + 1] + near_[x0 + 2];
    for (int px = x0; px <= x1; ++px) {
      if (px > x0) window += near_[px + 2] - near_[px - 3];
      if (window >= 8 && row[px] == kWhite) PaintPixel(px, py, x, y, r_, g_, b_);
    }
  }
}

// Clears the mask over the square of ring k (one more column and row to the left and top).
void Grower::ClearMask(int x, int y, int k) {
  const int cx0 = x - k - 1, cx1 = x + k, cy0 = y - k - 1, cy1 = y + k;
  for (std::size_t i : accepted_) mask_[i] = kWhite;
  ForLeftoverTiles(cx0, cx1, cy0, cy1, [&](std::vector<std::size_t>& list) {
    std::erase_if(list, [&](std::size_t i) {
      const int px = int(i % std::size_t(W_)), py = int(i / std::size_t(W_));
      if (px < cx0 || px > cx1 || py < cy0 || py > cy1) return false;
      mask_[i] = kWhite;
      return true;
    });
  });
}

void Grower::AddLeftovers() {
  for (std::size_t i : accepted_) {
    const int px = int(i % std::size_t(W_)), py = int(i / std::size_t(W_));
    leftovers_[std::size_t(py / kTile) * tilesX_ + px / kTile].push_back(i);
  }
}

template <class F>
void Grower::ForLeftoverTiles(int x0, int x1, int y0, int y1, F f) {
  const int tx0 = std::max(x0, 0) / kTile, tx1 = std::min(x1, W_ - 1) / kTile;
  const int ty0 = std::max(y0, 0) / kTile, ty1 = std::min(y1, H_ - 1) / kTile;
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      std::vector<std::size_t>& list = leftovers_[std::size_t(ty) * tilesX_ + tx];
      if (!list.empty()) f(list);
    }
}

bool Grower::Run() {
  EngineHost& h = Host();
  const std::size_t area = std::size_t(W_) * std::size_t(H_);
  if (ShowsInPane()) h.ResultPicture().Fill(clWhite);
  KeepAlive(area);
  dst_.SetPixelFormat(PixelFormat::pf24bit);
  dst_.SetSize(W_, H_);
  dst_.Fill(clWhite);
  Report(0, 85);
  if (area == 0) return true;
  KeepAlive(area);
  Prepare();
  dirtyLeft_ = W_;
  dirtyTop_ = H_;

  // Pictures under 140 pixels would divide by zero: at least one pixel per step.
  const std::uint64_t coverageUnit = std::max<std::uint64_t>(area / 140, 1);
  const std::uint64_t percentUnit = std::max<std::uint64_t>(area / 100, 1);
  const std::int64_t lastRegion = (std::int64_t(W_) + H_) * 100;
  for (std::int64_t n = 0; n <= lastRegion; ++n) {
    int x = 0, y = 0;
    bool seeded = false;
    for (int tries = 0; tries < 151 && !seeded; ++tries) {
      x = Random(W_ - 1);
      y = Random(H_ - 1);
      const std::size_t i = Index(x, y);
      seeded = unpainted_.At(x, y) && (byRow_.r[i] < 250 || byRow_.g[i] < 250 || byRow_.b[i] < 250);
    }
    if (!seeded) break;
    if (painted_ / coverageUnit > std::uint64_t(h.Param(0) >> 1)) break;
    const std::size_t seedIndex = Index(x, y);
    r0_ = byRow_.r[seedIndex];
    g0_ = byRow_.g[seedIndex];
    b0_ = byRow_.b[seedIndex];

    accepted_.clear();
    const int k = GrowRings(x, y, n);
    if (!PreviewMode()) Pump();
    if (Aborted()) return false;

    if (k >= 4) {
      PaintRegion(x, y, k);
      if (o_.cartoon && Aborted()) return false;
      CloseGaps(x, y);
      ClearMask(x, y, k);
      // A late region can cover much of the picture: events flow before the next one (its
      // growth is followed by the stop check, as always).
      KeepAlive(std::size_t(maxX_ - minX_ + 1) * std::size_t(std::max(maxY_ - minY_ + 1, 0)));
    } else {
      // A region that stopped at ring 1, 2 or 3 paints nothing; its accepted pixels stay in the
      // mask and may join a later region of exactly the same seed colour.
      AddLeftovers();
    }

    if (n % 150 == 0 && ShowsInPane()) ShowInPane();
    if (n % 33 == 0) Report(int(painted_ / percentUnit), 85);
  }
  return true;
}

}  // namespace

bool GrowRegions(const TBitmap& src, TBitmap& dst, const RegionGrowingOptions& options) {
  if (!Grower(src, dst, options).Run()) return false;
  // After freeing the work pictures.
  KeepAlive(std::size_t(src.Width()) * std::size_t(src.Height()));
  return true;
}

void RenderRegionGrowing(const TBitmap& source, TBitmap& dst, const char* style) {
  EngineHost& h = Host();
  TBitmap copy;
  const TBitmap& src = SourcePixels(source, dst, copy);
  const bool watercolour = std::string_view(style) == "Watercolor";
  const int W = src.Width(), H = src.Height();

  // A private copy of the paper, so that a refill of the grids during a pump cannot reach it.
  struct Paper {
    std::uint8_t cells[kPaperGridColumns][kPaperGridRows];
  };
  auto paper = std::make_unique<Paper>();
  std::memcpy(paper->cells, watercolour ? WatercolourTexture : ImpastoTexture, sizeof paper->cells);
  const int M = paper->cells[kPaperGridColumns - 1][kPaperGridRows - 1];
  const int S = 2 * h.Param(4);

  RegionGrowingOptions o;
  o.grid = paper->cells;
  o.gridMean = M;
  o.strength = S;
  o.colourShift = true;
  if (!GrowRegions(src, dst, o)) return;

  // Pixels no region reached: the source with the paper. Each pixel on its own, so rows may
  // go first.
  for (int py = 0; py < H; ++py) {
    PumpAtRow(py);
    const u8* s = src.ScanLine(py);
    u8* d = dst.ScanLine(py);
    for (int px = 0; px < W; ++px, s += 3, d += 3) {
      if (!(d[0] == 255 && d[1] == 255 && d[2] == 255)) continue;
      const int shift = ((M - paper->cells[px % 1023][py % 767]) * S) / 255;
      for (int c = 0; c < 3; ++c) d[c] = u8(Cap254(s[c] + shift));
    }
  }
  ShowProgress(85, 85, 1, 1);

  // Grain and brightness: one draw per pixel, columns outer, also where its range is 0. The
  // rows go first here; each pixel finds its own draw by jumping the generator.
  const int lift = h.Param(3) - 127;
  auto grain = [&](u8* d, int g) {
    for (int c = 0; c < 3; ++c) d[c] = u8(ClampByte(d[c] + g + lift));
  };
  auto level = [&](const u8* d) { return watercolour ? (d[0] + d[1] + d[2]) >> 5 : 0; };
  if (RandomLogger) {
    for (int px = 0; px < W; ++px)
      for (int py = 0; py < H; ++py) {
        u8* d = dst.ScanLine(py) + std::size_t(px) * 3;
        const int a = level(d);
        grain(d, a + Random(a >> 2));
      }
  } else {
    const RandomJump down = RandomJump::Over(1), across = RandomJump::Over(std::uint64_t(H));
    std::uint32_t rowSeed = RandSeed;
    for (int py = 0; py < H; ++py) {
      PumpAtRow(py);
      rowSeed = down.From(rowSeed);
      std::uint32_t seed = rowSeed;
      u8* d = dst.ScanLine(py);
      for (int px = 0; px < W; ++px, d += 3, seed = across.From(seed)) {
        const int a = level(d);
        grain(d, a + RandomFrom(seed, a >> 2));
      }
    }
    RandSeed = RandomJump::Over(std::uint64_t(W) * std::uint64_t(H)).From(RandSeed);
  }

  // The source's edges darken the painting, most in dark, contrasted areas. The last row and
  // column have no neighbour to compare with.
  for (int py = 0; py <= H - 2; ++py) {
    PumpAtRow(py);
    const u8* s = src.ScanLine(py);
    const u8* below = src.ScanLine(py + 1);
    u8* d = dst.ScanLine(py);
    for (int px = 0; px <= W - 2; ++px, s += 3, below += 3, d += 3) {
      int e = 0;
      for (int c = 0; c < 3; ++c) e += std::abs(s[c] - s[c + 3]) + std::abs(s[c] - below[c]);
      e /= 4;
      const int t = std::min(e * (356 - (s[0] + s[1] + s[2]) / 3) / 256, 65);
      if (t < 5) continue;
      for (int c = 0; c < 3; ++c) d[c] = u8(std::max(0, d[c] - t));
    }
  }

  AdjustSaturation(dst, (h.Param(2) - 50) * 2);
  if (h.Busy && !h.RetouchMode) {
    TCanvas(h.ResultPicture()).Draw(0, 0, dst);
    h.RefreshResult();
  }
  h.SetCursor(TCursor::Default);
  h.Busy = false;
}
