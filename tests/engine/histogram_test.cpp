// Histograms, equalisation, local contrast and the two median filters. The fast filters are
// checked pixel for pixel against plain versions written out here.
#include <gtest/gtest.h>

#include "common/test_pictures.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/headless_host.h"
#include "engine/operations/histogram.h"
#include "engine/operations/outer_lines.h"
#include "engine/tables.h"
#include "platform/graphics/arith.h"

namespace {

struct StopHost : HeadlessHost {
  int stopAt = -1;
  void ProcessMessages() override {
    if (++Pumps == stopAt) AbortRender = true;
  }
};

struct HistogramTest : ::testing::Test {
  StopHost host;
  void SetUp() override {
    std::fill(std::begin(ZeroHistogram), std::end(ZeroHistogram), 0u);  // as start-up leaves it
    SetHost(&host);
  }
  void TearDown() override { SetHost(nullptr); }
};

// ---- Plain versions ----

void LiteralLocalContrast(const TBitmap& read, TBitmap& written, int s) {
  for (int y = 2; y <= read.Height() - 3; ++y)
    for (int x = 2; x <= read.Width() - 3; ++x) {
      int sum[3] = {0, 0, 0};
      for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
          if (i == 0 || i == j) continue;
          auto c = Get(read, x + i, y + j);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
        }
      auto v = Get(read, x, y);
      int m[3], d = 0;
      for (int k = 0; k < 3; ++k) {
        m[k] = sum[k] / 24;
        d += v[k] - m[k];
      }
      int c = std::abs(d) / 3;
      int out[3];
      for (int k = 0; k < 3; ++k) {
        int n = v[k] + (v[k] - m[k]) * c / (256 - s);
        out[k] = std::max(std::min(n, 255), 0);
      }
      Put(written, x, y, out[0], out[1], out[2]);
    }
}

TBitmap LiteralMedianBitmap(const TBitmap& p, int size) {
  int h = size / 2;
  TBitmap out(p.Width(), p.Height());
  for (int x = 0; x < p.Width(); ++x)
    for (int y = 0; y < p.Height(); ++y) {
      std::vector<std::uint8_t> ch[3];
      for (int dx = -h; dx <= h; ++dx)
        for (int dy = -h; dy <= h; ++dy) {
          int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= p.Width() || yy >= p.Height()) continue;
          auto c = Get(p, xx, yy);
          for (int k = 0; k < 3; ++k) ch[k].push_back(std::uint8_t(c[k]));
        }
      int res[3];
      for (int k = 0; k < 3; ++k) {
        SortByteArray(ch[k], 1);
        std::size_t n = ch[k].size();
        res[k] = n % 2 == 1 ? ch[k][n / 2] : (ch[k][n / 2 - 1] + ch[k][n / 2]) / 2;
      }
      Put(out, x, y, res[0], res[1], res[2]);
    }
  return out;
}

// The rank filter as described: a padded copy drawn four times on black, every block of the
// padded picture ranked with HistogramRank into a padded result, its inner part copied out.
TBitmap LiteralMedianHistogram(const TBitmap& src, int b) {
  b = std::max(2, std::min(b, 11));
  int w = src.Width(), h = src.Height();
  TBitmap P(w + 2 * b, h + 2 * b), O(w + 2 * b, h + 2 * b);
  P.Fill(clBlack);
  const int offsets[4][2] = {{0, 0}, {0, b}, {b, 0}, {b, b}};
  for (auto& o : offsets)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto c = Get(src, x, y);
        Put(P, x + o[0], y + o[1], c[0], c[1], c[2]);
      }
  MedianRank = (b * b - 1) / 2;
  MedianLastIndex = b * b - 1;
  std::vector<std::uint16_t> v[3];
  for (auto& a : v) a.resize(std::size_t(b * b));
  for (int i = 0; i <= h + b - 1; ++i)
    for (int k = 0; k <= w + b - 1; ++k) {
      int mn[3] = {255, 255, 255};
      for (int r = 0; r < b; ++r)
        for (int m = 0; m < b; ++m) {
          auto c = Get(P, k + m, i + r);
          for (int q = 0; q < 3; ++q) {
            v[q][std::size_t(r + b * m)] = std::uint16_t(c[q]);
            mn[q] = std::min(mn[q], c[q]);
          }
        }
      int res[3];
      for (int q = 0; q < 3; ++q) res[q] = HistogramRank(v[q], mn[q]);
      Put(O, k + b / 2, i + b / 2, res[0], res[1], res[2]);
    }
  TBitmap out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto c = Get(O, x + b, y + b);
      Put(out, x, y, c[0], c[1], c[2]);
    }
  return out;
}

}  // namespace

TEST_F(HistogramTest, EqualisationExamples) {
  // One value everywhere: cum[v] equals the total, so every pixel becomes 254 or 255.
  TBitmap flat(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) Put(flat, x, y, 77, 0, 200);
  EqualizeHistogram(flat, 0.2f);
  for (int k = 0; k < 3; ++k) EXPECT_GE(Get(flat, 2, 1)[k], 254);
  // Red 10 on 1 pixel and 200 on 31 pixels: w = 1 and 31^0.2, level 10 maps to 85.
  TBitmap two(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) Put(two, x, y, x + y == 0 ? 10 : 200, 0, 0);
  EqualizeHistogram(two, 0.2f);
  EXPECT_EQ(Get(two, 0, 0)[0], 85);
  EXPECT_GE(Get(two, 5, 2)[0], 254);
  // A 32-bit picture is made 24-bit first; one pixel and no pixels are fine.
  TBitmap wide(2, 2, PixelFormat::pf32bit);
  EqualizeHistogram(wide, 0.23f);
  EXPECT_EQ(wide.Format(), PixelFormat::pf24bit);
  TBitmap one(1, 1), none;
  EqualizeHistogram(one, 0.2f);
  EXPECT_GE(Get(one, 0, 0)[1], 254);
  EqualizeHistogram(none, 0.2f);
}

TEST_F(HistogramTest, AccumulateAndSort) {
  float in[256], out[256];
  for (int i = 0; i < 256; ++i) in[i] = float(i % 3);
  AccumulateHistogram(in, out);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[4], 0.0f + 1 + 2 + 0 + 1);
  std::vector<std::uint8_t> v = {5, 0, 255, 5, 7};
  SortByteArray(v, 1);
  EXPECT_EQ(v, (std::vector<std::uint8_t>{0, 5, 5, 7, 255}));
  SortByteArray(v, 0);
  EXPECT_EQ(v, (std::vector<std::uint8_t>{255, 7, 5, 5, 0}));
}

TEST_F(HistogramTest, LocalContrastFlatGreyAndBorders) {
  TBitmap p(7, 6);
  p.Fill(RGB(120, 120, 120));
  BoostLocalContrast(p, p, 20);
  // (2, 2): mean 16 * 120 / 24 = 80, contrast 40, 120 + 40 * 40 / 236 = 126.
  EXPECT_EQ(Get(p, 2, 2), (std::array<int, 3>{126, 126, 126}));
  for (int x = 0; x < 7; ++x)
    for (int y : {0, 1, 4, 5}) EXPECT_EQ(Get(p, x, y), (std::array<int, 3>{120, 120, 120}));
  for (int y = 0; y < 6; ++y)
    for (int x : {0, 1, 5, 6}) EXPECT_EQ(Get(p, x, y), (std::array<int, 3>{120, 120, 120}));
  // Fewer than 5 rows or columns: nothing happens.
  std::mt19937 rng(3);
  for (auto [w, h] : {std::pair{4, 9}, {9, 4}, {1, 1}}) {
    TBitmap q = RandomLevels(w, h, rng), before = q;
    BoostLocalContrast(q, q, 200);
    EXPECT_EQ(q, before);
  }
}

TEST_F(HistogramTest, LocalContrastMatchesPlainVersion) {
  std::mt19937 rng(11);
  for (auto [w, h, s] : {std::tuple{5, 5, 0}, {23, 17, 20}, {40, 9, 255}, {9, 31, 128}}) {
    TBitmap input = RandomLevels(w, h, rng);
    TBitmap fast = input, plain = input;
    BoostLocalContrast(fast, fast, s);
    LiteralLocalContrast(plain, plain, s);
    EXPECT_EQ(fast, plain) << w << "x" << h << " s " << s;
    // Separate pictures: every window sees the unchanged picture.
    TBitmap fastOut = input, plainOut = input;
    BoostLocalContrast(input, fastOut, s);
    LiteralLocalContrast(input, plainOut, s);
    EXPECT_EQ(fastOut, plainOut) << w << "x" << h << " s " << s;
  }
}

// On an even grain the sides come out in the inside's tones. The inside reads its cells above
// and to the left already pushed, which lifts it less than a neighbourhood read wholly from
// before the push would: sides read that way stood out as a lighter line.
TEST_F(HistogramTest, LocalContrastToTheSidesOnEvenGrain) {
  std::mt19937 rng(13);
  TBitmap p(60, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const int v = 200 + int(rng() % 31);
      Put(p, x, y, v, v, v);
    }
  BoostLocalContrastToTheSides(p, 15);
  double side = 0, inner = 0;
  int sides = 0, inners = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool outer = x < 2 || x > 57 || y < 2 || y > 47;
      (outer ? side : inner) += Get(p, x, y)[0];
      ++(outer ? sides : inners);
    }
  side /= sides;
  inner /= inners;
  EXPECT_NEAR(side, inner, 1.0);
}

// Side pixels against cell-by-cell sums, mirrored about the outer line, in the boost's order:
// cells above and to the left as the picture stands, the others as before the boost; the inner
// pixels are those of the boost alone, which reads the two outer lines of the inside view when
// one is given. Pictures under 5 lines stay.
TEST_F(HistogramTest, LocalContrastToTheSidesMatchesPlainVersion) {
  std::mt19937 rng(12);
  for (auto [w, h, s, view] : {std::tuple{5, 5, 15, false}, {6, 9, 0, false}, {23, 17, 15, false}, {12, 8, 255, false},
                               {4, 9, 15, false}, {9, 4, 15, false}, {23, 17, 15, true}, {5, 6, 15, true}}) {
    const TBitmap input = RandomLevels(w, h, rng), other = RandomLevels(w, h, rng);
    TBitmap fast = input, plain = input;
    OuterLines inside(other, 2);
    BoostLocalContrastToTheSides(fast, s, view ? &inside : nullptr);
    if (w >= 5 && h >= 5) {
      // The two outer lines of `from` into the plain version.
      auto outerLinesOf = [&plain](const TBitmap& from, int w, int h) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
              const auto c = Get(from, x, y);
              Put(plain, x, y, c[0], c[1], c[2]);
            }
      };
      if (view) outerLinesOf(other, w, h);
      LiteralLocalContrast(plain, plain, s);
      outerLinesOf(input, w, h);
      auto fold = [](int v, int n) { return v < 0 ? -v : (v >= n ? 2 * n - 2 - v : v); };
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (x >= 2 && x < w - 2 && y >= 2 && y < h - 2) continue;
          int sum[3] = {0, 0, 0};
          for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j) {
              if (i == 0 || i == j) continue;
              const bool done = j < 0 || (j == 0 && i < 0);
              const auto c = Get(done ? plain : input, fold(x + i, w), fold(y + j, h));
              for (int k = 0; k < 3; ++k) sum[k] += c[k];
            }
          const auto v = Get(input, x, y);
          int m[3], d = 0;
          for (int k = 0; k < 3; ++k) {
            m[k] = sum[k] / 24;
            d += v[k] - m[k];
          }
          int out[3];
          for (int k = 0; k < 3; ++k) out[k] = Clamp(v[k] + (v[k] - m[k]) * (std::abs(d) / 3) / (256 - s));
          Put(plain, x, y, out[0], out[1], out[2]);
        }
    }
    EXPECT_EQ(fast, plain) << w << "x" << h << " s " << s;
  }
}

TEST_F(HistogramTest, HistogramRankPositions) {
  MedianRank = (9 - 1) / 2;
  MedianLastIndex = 8;
  std::vector<std::uint16_t> v = {9, 1, 8, 2, 7, 3, 6, 4, 5};
  EXPECT_EQ(HistogramRank(v, 1), 4);
  EXPECT_EQ(HistogramRank(v, 256), 0);
  MedianRank = (4 - 1) / 2;  // b = 2: the smallest
  MedianLastIndex = 3;
  EXPECT_EQ(HistogramRank(std::vector<std::uint16_t>{40, 30, 90, 31}, 30), 30);
}

TEST_F(HistogramTest, MedianBitmapWindows) {
  // Corner (0, 0) with size 3 gathers 4 values: the truncated mean of the 2nd and 3rd smallest.
  TBitmap p(3, 3);
  p.Fill(clWhite);
  Put(p, 0, 0, 10, 0, 0);
  Put(p, 1, 0, 21, 0, 0);
  Put(p, 0, 1, 30, 0, 0);
  Put(p, 1, 1, 40, 0, 0);
  TBitmap r;
  ASSERT_TRUE(MedianFilterBitmap(p, r, 3));
  EXPECT_EQ(Get(r, 0, 0)[0], (21 + 30) / 2);
  // Sizes 2 and 3 share a 3 x 3 window, sizes 4 and 5 a 5 x 5 one.
  std::mt19937 rng(5);
  TBitmap q = RandomLevels(9, 8, rng);
  TBitmap a, b;
  MedianFilterBitmap(q, a, 2);
  MedianFilterBitmap(q, b, 3);
  EXPECT_EQ(a, b);
  MedianFilterBitmap(q, a, 4);
  MedianFilterBitmap(q, b, 5);
  EXPECT_EQ(a, b);
}

// Both filters run with the widest byte vectors of this processor and with the narrowest.
struct MedianVectors : HistogramTest, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    HistogramTest::SetUp();
    UseBaselineRankVectors(GetParam());
  }
  void TearDown() override {
    UseBaselineRankVectors(false);
    HistogramTest::TearDown();
  }
};
INSTANTIATE_TEST_SUITE_P(Widths, MedianVectors, ::testing::Values(false, true));

TEST_P(MedianVectors, MedianBitmapMatchesPlainVersion) {
  std::mt19937 rng(17);
  // Narrow pictures work near the edges only; wide ones cross several column strips.
  for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {6, 1}, {13, 11}, {20, 5}, {290, 14}}) {
    for (int levels : {256, 3}) {
      TBitmap input = RandomLevels(w, h, rng, levels);
      for (int size = 0; size <= 13; ++size) {
        TBitmap fast;
        ASSERT_TRUE(MedianFilterBitmap(input, fast, size));
        ASSERT_EQ(fast, LiteralMedianBitmap(input, size)) << w << "x" << h << " size " << size;
      }
    }
  }
  // The result may replace its own source.
  TBitmap p = RandomLevels(8, 6, rng);
  TBitmap expected = LiteralMedianBitmap(p, 5);
  ASSERT_TRUE(MedianFilterBitmap(p, p, 5));
  EXPECT_EQ(p, expected);
}

TEST_F(HistogramTest, MedianBitmapStopLeavesLaterColumnsWhite) {
  std::mt19937 rng(23);
  TBitmap input = RandomLevels(300, 5, rng);
  // Pumps come before each column: a stop at pump n leaves n - 1 columns done.
  for (int size : {3, 13}) {
    TBitmap full = LiteralMedianBitmap(input, size);
    for (int stopAt : {1, 3, 131}) {
      host.Pumps = 0;
      host.AbortRender = false;
      host.stopAt = stopAt;
      TBitmap r;
      EXPECT_FALSE(MedianFilterBitmap(input, r, size));
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 300; ++x)
          ASSERT_EQ(Get(r, x, y), x < stopAt - 1 ? Get(full, x, y) : (std::array<int, 3>{255, 255, 255}))
              << "size " << size << " stop " << stopAt << " at " << x << "," << y;
    }
  }
}

TEST_P(MedianVectors, MedianHistogramMatchesPlainVersion) {
  std::mt19937 rng(29);
  for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {5, 4}, {14, 12}, {25, 3}, {70, 13}}) {
    for (int levels : {256, 4}) {
      TBitmap input = RandomLevels(w, h, rng, levels);
      for (int b : {1, 2, 3, 4, 5, 8, 11, 20}) {
        TBitmap fast(w, h);
        MedianFilterHistogram(input, fast, b, 1, 1);
        ASSERT_EQ(fast, LiteralMedianHistogram(input, b)) << w << "x" << h << " b " << b;
      }
    }
  }
}

TEST_F(HistogramTest, MedianHistogramKeepsBlackPadding) {
  // White picture, b = 3: the bottom-right pixel's window holds 5 black padding cells, so its
  // 4th smallest value is black; every other pixel has at most 3 and stays white.
  TBitmap p(4, 4);
  TBitmap r(4, 4);
  MedianFilterHistogram(p, r, 3, 1, 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Get(r, x, y)[0], x == 3 && y == 3 ? 0 : 255) << x << "," << y;
}

TEST_F(HistogramTest, MedianHistogramStopLeavesDestination) {
  std::mt19937 rng(31);
  TBitmap input = RandomLevels(9, 7, rng);
  TBitmap dst = RandomLevels(9, 7, rng), before = dst;
  host.Busy = true;
  host.stopAt = 4;
  MedianFilterHistogram(input, dst, 3, 1, 2);
  EXPECT_TRUE(host.AbortRender);
  EXPECT_EQ(dst, before);
  // Progress with a maximum below 1 (a picture of b + 1 rows or fewer) does not fail.
  host.AbortRender = false;
  host.stopAt = -1;
  TBitmap tiny = RandomLevels(3, 2, rng);
  MedianFilterHistogram(tiny, dst, 5, 1, 1);
  EXPECT_EQ(dst, LiteralMedianHistogram(tiny, 5));
}
