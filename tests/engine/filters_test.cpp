// Neighbourhood filters and the finishing step: hand-worked values on tiny pictures, the edges
// of every filter, and the fast routines against plain literal versions on random pictures.
#include <gtest/gtest.h>

#include "common/test_pictures.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/contract.h"
#include "engine/operations/filters.h"
#include "engine/headless_host.h"
#include "engine/store/repository.h"
#include "platform/graphics/raster.h"

namespace {

// Records every bar position the progress display shows.
struct RecordingHost : HeadlessHost {
  std::vector<int> Positions;
  void ProgressSet(int position) override {
    HeadlessHost::ProgressSet(position);
    Positions.push_back(position);
  }
};

struct FilterTest : ::testing::Test {
  RecordingHost host;
  void SetUp() override { SetHost(&host); }
  void TearDown() override { SetHost(nullptr); }
};
using FinishEffectTest = FilterTest;
using SoftenBlurTest = FilterTest;
using Filter3x3Test = FilterTest;
using LocalContrastTest = FilterTest;
using AdaptiveBlockContrastTest = FilterTest;


std::vector<std::vector<int>> Channel(const TBitmap& b, int c) {
  std::vector<std::vector<int>> rows(b.Height(), std::vector<int>(b.Width()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) rows[y][x] = At(b, x, y, c);
  return rows;
}


// Small sizes that reach every border case: single pixels, single rows and columns, pictures
// narrower than the 9-pixel margin and the 10- and 15-pixel blocks.
const int kSizes[] = {1, 2, 3, 5, 8, 9, 10, 14, 15, 17, 26};

// --- Literal versions, written straight from the description of each filter. ---

TBitmap LiteralSoften(const TBitmap& in) {
  TBitmap out = in;
  const int w = in.Width(), h = in.Height();
  for (int c = 0; c < 3; ++c) {
    for (int y = 1; y <= h - 2; ++y)
      for (int x = 1; x <= w - 2; ++x) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sum += At(in, x + dx, y + dy, c);
        Put(out, x, y, c, (sum / 9 + At(in, x, y, c)) / 2);
      }
    for (int y : {0, h - 1})
      for (int x = 1; x <= w - 2; ++x)
        Put(out, x, y, c, (At(in, x - 1, y, c) + At(in, x, y, c) + At(in, x + 1, y, c)) / 3);
    for (int x : {0, w - 1})
      for (int y = 1; y <= h - 2; ++y)
        Put(out, x, y, c, (At(in, x, y - 1, c) + At(in, x, y, c) + At(in, x, y + 1, c)) / 3);
  }
  return out;
}

TBitmap LiteralInterior(const TBitmap& in, bool sharpen) {
  TBitmap out = in;
  for (int c = 0; c < 3; ++c)
    for (int y = 1; y <= in.Height() - 2; ++y)
      for (int x = 1; x <= in.Width() - 2; ++x) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sum += At(in, x + dx, y + dy, c);
        const int v = At(in, x, y, c);
        int r = sum / 9;
        if (sharpen) {
          const int s = 5 * v - ((sum - v) >> 3);
          r = s < 0 ? 0 : (s <= 1023 ? s >> 2 : 255);
        }
        Put(out, x, y, c, r);
      }
  return out;
}

TBitmap LiteralTexture(const TBitmap& in, const TBitmap& tile, int c) {
  TBitmap out = in;
  const int e = c * 10 / 128;
  for (int y = 1; y < in.Height(); ++y)
    for (int x = 1; x < in.Width(); ++x)
      for (int k = 0; k < 3; ++k) {
        const int t = At(tile, x % (tile.Width() - 1), y % (tile.Height() - 1), k);
        Put(out, x, y, k, Clamp(At(in, x, y, k) + c - e * t / 10));
      }
  return out;
}

// With `allSides` the right and bottom margins repeat the edge region too (copies drawn first at
// (18, 18), (9, 18), (0, 18), (18, 9), (18, 0)) and the last row and column change as well.
TBitmap LiteralLocalContrast(const TBitmap& in, int p, const long long means[3], bool allSides = false) {
  const int w = in.Width(), h = in.Height();
  TBitmap padded(w + 18, h + 18);
  padded.Fill(clBlack);
  TCanvas canvas(padded);
  if (allSides)
    for (auto [x, y] : {std::pair{18, 18}, {9, 18}, {0, 18}, {18, 9}, {18, 0}}) canvas.Draw(x, y, in);
  canvas.Draw(0, 0, in);
  canvas.Draw(9, 0, in);
  canvas.Draw(0, 9, in);
  canvas.Draw(9, 9, in);
  TBitmap out = in;
  const int last = allSides ? 1 : 2;
  for (int y = 0; y <= h - last; ++y)
    for (int x = 0; x <= w - last; ++x)
      for (int c = 0; c < 3; ++c) {
        long long sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
          for (int dx = -4; dx <= 4; ++dx) sum += At(padded, x + 9 + dx, y + 9 + dy, c);
        const int v = At(in, x, y, c);
        const long long local = (sum - v) / 80;
        const long long target = (means[c] + 2 * local) / 3;
        Put(out, x, y, c, Clamp(v + p * (v - target) / 100));
      }
  return out;
}

// The 11 x 11 tile, white before each block, receives the inside part of the block. A stopped
// run is imitated by doing only the first `rows1` tile rows of pass 1 and the first `blocks2`
// blocks of pass 2.
TBitmap LiteralBlockContrast(const TBitmap& in, int amount, int rows1 = 1 << 30,
                             int blocks2 = 1 << 30) {
  TBitmap pic = in;
  const int w = pic.Width(), h = pic.Height();
  auto pass = [&](int rows, int cols, int offset, int budget) {
    for (int i = 0; i <= rows; ++i) {
      int t = 127;
      for (int j = 0; j <= cols; ++j) {
        if (budget-- <= 0) return;
        const int bx = 10 * j + offset, by = 10 * i + offset;
        TBitmap tile(11, 11);
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 10; ++x)
            if (bx + x < w && by + y < h)
              for (int c = 0; c < 3; ++c) Put(tile, x, y, c, At(pic, bx + x, by + y, c));
        int sum = 0;
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c) sum += At(tile, x, y, c);
        t = t + (sum / 300 - t) / 2;
        TBitmap adjusted = tile;
        for (int y = 0; y < 11; ++y)
          for (int x = 0; x < 11; ++x)
            for (int c = 0; c < 3; ++c) {
              const int v = At(tile, x, y, c);
              Put(adjusted, x, y, c, Clamp(v + (v - t) * (amount / 2) / 100));
            }
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 10; ++x)
            if (bx + x < w && by + y < h)
              for (int c = 0; c < 3; ++c) Put(pic, bx + x, by + y, c, At(adjusted, x, y, c));
      }
    }
  };
  const int cols1 = (w - 10) / 10;
  pass(std::min((h - 10) / 10, rows1 - 1), cols1, 0, 1 << 30);
  pass((h - 15) / 10, (w - 15) / 10, 5, blocks2);
  return pic;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FinishEffect and the paper texture

TEST_F(FinishEffectTest, WithoutOptionsGivesAnExactCopy) {
  std::mt19937 gen(1);
  TBitmap work = RandomPicture(gen, 7, 5);
  TBitmap result(3, 2, PixelFormat::pf32bit);
  FinishEffect(work, result);
  EXPECT_EQ(result, work);
  FinishEffect(result, result);  // the same picture as work and result
  EXPECT_EQ(result, work);
}

TEST_F(FinishEffectTest, TextureStrengthsOnOneTexturedPixel) {
  // On a 2 x 2 picture only (1, 1) gets texture: row 0 and column 0 are left as they are.
  struct Case {
    int item, v, t, expected;
  } cases[] = {
      {0, 100, 0, 164},    // light: + 64
      {0, 100, 255, 37},   // 100 + 64 - 5 * 255 div 10
      {1, 100, 128, 100},  // normal on mid-grey: no change
      {1, 100, 255, 0},    // 100 + 128 - 255
      {2, 200, 255, 0},    // heavy: 200 + 256 - 510
      {2, 100, 128, 100},  // heavy on mid-grey: no change
      {2, 100, 0, 255},    // 100 + 256
      {-1, 100, 0, 100},   // no item selected: strength 0
  };
  host.Texture = true;
  for (const Case& c : cases) {
    host.TextureStrengthItem = c.item;
    host.Repository().Image4.Fill(RGB(c.t, c.t, c.t));
    TBitmap result;
    FinishEffect(Grey(2, 2, c.v), result);
    EXPECT_EQ(Channel(result, 1), (std::vector<std::vector<int>>{{c.v, c.v}, {c.v, c.expected}}))
        << "item " << c.item << " v " << c.v << " t " << c.t;
  }
}

TEST_F(FinishEffectTest, TilePeriodIs255) {
  // The tile is mid-grey but for one pixel at (45, 5); the result pixel (300, 260) uses it, and
  // so do (45, 5), (300, 5) and (45, 260) -- nothing else.
  host.Texture = true;
  host.TextureStrengthItem = 1;
  TBitmap& tile = host.Repository().Image4;
  tile.Fill(RGB(128, 128, 128));
  Put(tile, 45, 5, 2, 0);
  TBitmap result;
  FinishEffect(Grey(301, 261, 50), result);
  std::vector<std::pair<int, int>> changed;
  for (int y = 0; y < 261; ++y)
    for (int x = 0; x < 301; ++x) {
      EXPECT_EQ(At(result, x, y, 0), 50);
      if (At(result, x, y, 2) != 50) changed.push_back({x, y});
    }
  EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{45, 5}, {300, 5}, {45, 260}, {300, 260}}));
  EXPECT_EQ(At(result, 300, 260, 2), 178);  // 50 + 128 - 0
}

TEST_F(FinishEffectTest, SoftensThenTexturesLikeTheLiteralSteps) {
  std::mt19937 gen(2);
  host.Soften = true;
  host.Texture = true;
  TBitmap& tile = host.Repository().Image4;
  tile = RandomPicture(gen, 256, 256);
  for (int item : {0, 1, 2})
    for (int w : {1, 2, 9, 300})
      for (int h : {1, 2, 7, 260}) {
        host.TextureStrengthItem = item;
        TBitmap work = RandomPicture(gen, w, h), result;
        FinishEffect(work, result);
        EXPECT_EQ(result, LiteralTexture(LiteralSoften(work), tile, 64 << item))
            << "item " << item << " size " << w << "x" << h;
      }
}

// ---------------------------------------------------------------------------------------------
// SoftenBlur, BoxBlur3x3, Sharpen3x3

TEST_F(SoftenBlurTest, HandWorkedBordersAndInterior) {
  struct Case {
    std::vector<std::vector<int>> in, out;
  } cases[] = {
      // Interior (342 div 9 + 90) div 2; edges averaged along the edge; corners kept.
      {{{9, 30, 60}, {3, 90, 12}, {33, 6, 99}}, {{9, 33, 60}, {15, 64, 57}, {33, 46, 99}}},
      {{{10, 20, 40, 80, 160}}, {{10, 23, 46, 93, 160}}},          // one row
      {{{10}, {20}, {40}, {80}, {160}}, {{10}, {23}, {46}, {93}, {160}}},  // one column
      {{{7}}, {{7}}},                                                   // 1 x 1
      {{{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},                             // 2 x 2: corners only
  };
  for (const Case& c : cases) {
    TBitmap b = FromRows(c.in);
    SoftenBlur(b);
    EXPECT_EQ(Channel(b, 0), c.out);
    EXPECT_EQ(Channel(b, 2), c.out);
  }
}

// The last row repeats the row above it, then the last column the column to its left (the corner
// thus takes the pixel diagonally inside it); one row or column stays as it is that way.
TEST(RepeatInnerEdgeTest, LastRowAndColumnRepeatTheLineInside) {
  struct Case {
    std::vector<std::vector<int>> in, out;
  } cases[] = {
      {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{1, 2, 2}, {4, 5, 5}, {4, 5, 5}}},
      {{{1, 2, 3}}, {{1, 2, 2}}},
      {{{1}, {2}, {3}}, {{1}, {2}, {2}}},
      {{{7}}, {{7}}},
  };
  for (const Case& c : cases) {
    TBitmap b = FromRows(c.in);
    RepeatInnerEdge(b);
    EXPECT_EQ(Channel(b, 0), c.out);
    EXPECT_EQ(Channel(b, 2), c.out);
  }
}

TEST_F(Filter3x3Test, HandWorkedCentres) {
  // A 3 x 3 picture: centre level and the level of its eight neighbours.
  struct Case {
    bool sharpen;
    int centre, around, expected;
  } cases[] = {
      {true, 100, 100, 100},  // 500 - 100 = 400, 400 shr 2
      {true, 200, 100, 225},  // 1000 - 100 = 900
      {true, 203, 0, 253},    // 1015 shr 2
      {true, 250, 0, 255},    // 1250: 1024 or more
      {true, 0, 255, 0},      // below 0
      {false, 90, 0, 10},
      {false, 100, 100, 100},
  };
  for (const Case& c : cases) {
    TBitmap b = Grey(3, 3, c.around);
    for (int k = 0; k < 3; ++k) Put(b, 1, 1, k, c.centre);
    c.sharpen ? Sharpen3x3(b) : BoxBlur3x3(b);
    std::vector<std::vector<int>> expected(3, std::vector<int>(3, c.around));
    expected[1][1] = c.expected;
    EXPECT_EQ(Channel(b, 1), expected) << (c.sharpen ? "sharpen " : "box ") << c.centre;
  }
}

TEST_F(Filter3x3Test, SameAsLiteralVersionsOnRandomPictures) {
  std::mt19937 gen(3);
  for (int w : kSizes)
    for (int h : kSizes) {
      const TBitmap in = RandomPicture(gen, w, h);
      TBitmap soft = in, box = in, sharp = in;
      SoftenBlur(soft);
      BoxBlur3x3(box);
      Sharpen3x3(sharp);
      EXPECT_EQ(soft, LiteralSoften(in)) << w << "x" << h;
      EXPECT_EQ(box, LiteralInterior(in, false)) << w << "x" << h;
      EXPECT_EQ(sharp, LiteralInterior(in, true)) << w << "x" << h;
    }
}

TEST_F(FilterTest, ThirtyTwoBitPicturesKeepAlpha) {
  // The colour channels of a 32-bit picture are filtered as in a 24-bit picture.
  std::mt19937 gen(4);
  const TBitmap tile = RandomPicture(gen, 256, 256);
  const std::function<void(TBitmap&)> filters[] = {
      SoftenBlur, BoxBlur3x3, Sharpen3x3, [](TBitmap& b) { LocalContrast(b, 60); },
      [](TBitmap& b) { AdaptiveBlockContrast(b, 70); },
      [&](TBitmap& b) { ApplyPaperTexture(b, tile, 128); }};
  host.ParametersVisible = true;
  for (const auto& f : filters) {
    TBitmap wide = RandomPicture(gen, 23, 17, PixelFormat::pf32bit);
    const TBitmap before = wide;
    TBitmap narrow = wide;
    narrow.SetPixelFormat(PixelFormat::pf24bit);
    f(wide);
    f(narrow);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 23; ++x) {
        EXPECT_EQ(At(wide, x, y, 3), At(before, x, y, 3));
        for (int c = 0; c < 3; ++c) ASSERT_EQ(At(wide, x, y, c), At(narrow, x, y, c));
      }
  }
}

// ---------------------------------------------------------------------------------------------
// LocalContrast

TEST_F(LocalContrastTest, HandWorkedPixels) {
  // A flat picture of 100 at 50 %, means (red 116, green 149, blue 69). Inside, the window
  // holds 81 pixels of 100: local 100, target (M + 200) div 3. At (18, 18) of 20 x 20 the
  // window reaches 3 columns and 3 rows into the black margins: 36 pixels of 100, local
  // (3600 - 100) div 80 = 43, target (M + 86) div 3.
  TBitmap b = Grey(20, 20, 100);
  LocalContrast(b, 50);
  const int blue = 0, green = 1, red = 2;
  EXPECT_EQ(At(b, 9, 9, red), 98);     // 100 + 50 * (100 - 105) div 100
  EXPECT_EQ(At(b, 9, 9, green), 92);   // 100 + 50 * (100 - 116) div 100
  EXPECT_EQ(At(b, 9, 9, blue), 105);   // 100 + 50 * (100 - 89) div 100
  EXPECT_EQ(At(b, 18, 18, red), 116);  // 100 + 50 * (100 - 67) div 100
  EXPECT_EQ(At(b, 18, 18, green), 111);
  EXPECT_EQ(At(b, 18, 18, blue), 124);
  for (int k = 0; k < 20; ++k) {  // the last row and column stay
    EXPECT_EQ(At(b, 19, k, red), 100);
    EXPECT_EQ(At(b, k, 19, blue), 100);
  }
}

// To the sides, a flat picture stays flat: every window holds 81 pixels of 100, the last row
// and column and the pixels beside the right and bottom margins (116 in red at (18, 18) with
// the black margins) included.
TEST_F(LocalContrastTest, ToTheSidesAFlatPictureStaysFlat) {
  TBitmap b = Grey(20, 20, 100);
  LocalContrastToTheSides(b, 50);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Get(b, x, y), (std::array<int, 3>{98, 92, 105})) << x << "," << y;
}

TEST_F(LocalContrastTest, PercentZeroChangesNothingAndPumpsOnlyInRenders) {
  std::mt19937 gen(5);
  const TBitmap in = RandomPicture(gen, 12, 60);
  TBitmap b = in;
  LocalContrast(b, 0);
  EXPECT_EQ(b, in);
  EXPECT_EQ(host.Pumps, 0);
  host.Busy = true;
  LocalContrast(b, 0);
  // Every 25th row: of the black padded copy (78 rows), of each of the picture's four copies
  // into it (60 rows) and of the pass (padded rows 25 and 50).
  EXPECT_EQ(host.Pumps, 3 + 4 * 2 + 2);
}

TEST_F(LocalContrastTest, SameAsLiteralVersionOnRandomPictures) {
  std::mt19937 gen(6);
  std::uniform_int_distribution<int> level(0, 255);
  const int percents[] = {-40, 37, 100, 250};
  int n = 0;
  for (int w : kSizes)
    for (int h : kSizes) {
      host.MeanRed = level(gen);
      host.MeanGreen = level(gen);
      host.MeanBlue = level(gen);
      const long long means[3] = {host.MeanBlue, host.MeanGreen, host.MeanRed};
      const int p = percents[n++ % 4];
      const TBitmap in = RandomPicture(gen, w, h);
      TBitmap b = in, sides = in;
      LocalContrast(b, p);
      EXPECT_EQ(b, LiteralLocalContrast(in, p, means)) << w << "x" << h << " at " << p;
      LocalContrastToTheSides(sides, p);
      EXPECT_EQ(sides, LiteralLocalContrast(in, p, means, true)) << w << "x" << h << " at " << p << " to the sides";
    }
}

// ---------------------------------------------------------------------------------------------
// AdaptiveBlockContrast

TEST_F(AdaptiveBlockContrastTest, HandWorkedBlocks) {
  // 10 x 10 of 100, amount 40 (20 %). Pass 1, one block: t = 127 + (100 - 127) div 2 = 114,
  // 100 + (100 - 114) * 20 div 100 = 98. Pass 2, one block at (5, 5) with 25 pixels inside and
  // 75 white: m = (25 * 294 + 75 * 765) div 300 = 215, t = 127 + 44 = 171,
  // 98 + (98 - 171) * 20 div 100 = 84.
  TBitmap b = Grey(10, 10, 100);
  AdaptiveBlockContrast(b, 40);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(At(b, x, y, 1), x >= 5 && y >= 5 ? 84 : 98);
}

TEST_F(AdaptiveBlockContrastTest, ReportsMaximaNineAndEightFor100Rows) {
  host.Busy = true;
  TBitmap b = Grey(30, 100, 90);
  AdaptiveBlockContrast(b, 20);
  std::vector<int> expected;
  for (int i = 0; i <= 9; ++i) expected.push_back(i * 101 / 9 / 2);
  for (int i = 0; i <= 7; ++i) expected.push_back((i * 101 / 8 + 100) / 2);
  EXPECT_EQ(host.Positions, expected);
  EXPECT_FALSE(host.Reporting);  // (8, 8, 2, 2) ends the display

  host.Positions.clear();
  AdaptiveBlockContrast(b, 30);  // only amount 20 reports
  host.ParametersVisible = true;
  AdaptiveBlockContrast(b, 20);  // and never in preview mode
  EXPECT_TRUE(host.Positions.empty());
}

TEST_F(AdaptiveBlockContrastTest, StopLeavesTheBlocksDoneSoFar) {
  // Outside preview mode the first poll comes after the first tile row of pass 1; in preview
  // mode pass 1 runs through and pass 2 stops after its first block.
  std::mt19937 gen(8);
  const TBitmap in = RandomPicture(gen, 40, 40);
  for (bool preview : {false, true}) {
    host.ParametersVisible = preview;
    host.AbortRender = true;
    TBitmap b = in;
    AdaptiveBlockContrast(b, 60);
    EXPECT_EQ(b, preview ? LiteralBlockContrast(in, 60, 1 << 30, 1) : LiteralBlockContrast(in, 60, 1, 0))
        << (preview ? "preview" : "render");
  }
}

TEST_F(AdaptiveBlockContrastTest, SameAsLiteralVersionOnRandomPictures) {
  std::mt19937 gen(7);
  host.ParametersVisible = true;  // no pumps or progress on the way
  const int amounts[] = {0, 20, 50, 100};
  int n = 0;
  for (int w : kSizes)
    for (int h : kSizes) {
      const int amount = amounts[n++ % 4];
      const TBitmap in = RandomPicture(gen, w, h);
      TBitmap b = in;
      AdaptiveBlockContrast(b, amount);
      EXPECT_EQ(b, LiteralBlockContrast(in, amount)) << w << "x" << h << " amount " << amount;
    }
  for (int w : {33, 47}) {  // several blocks a row and running levels
    const TBitmap in = RandomPicture(gen, w, 58);
    TBitmap b = in;
    AdaptiveBlockContrast(b, 80);
    EXPECT_EQ(b, LiteralBlockContrast(in, 80)) << w;
  }
}
