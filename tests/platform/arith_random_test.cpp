/*
 * Tests pin the global random generator, the rounding helpers and TBitmap. Each random test sets
 * the shared RandSeed before it draws, because every draw advances that one seed. The Random tests
 * fix the sequence from seed 1969 and check that skipping, a taken local copy and precomputed
 * jumps all land on the same seeds as single draws. The Arith tests fix which way halves round,
 * and the Bitmap tests fix how resizing, pixel formats and hashing treat pixel bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/graphics/arith.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/random.h"

// Random(100) matches each new seed over 2^32, times 100, truncated: 3380570742 / 4294967296 ≈
// 0.787 gives 78, and 0.649 gives 64.
TEST(Random, SequenceFromSeed1969) {
  RandSeed = 1969;
  std::uint32_t seeds[3];
  for (auto& s : seeds) {
    RandomReal();
    s = RandSeed;
  }
  EXPECT_EQ(seeds[0], 3380570742u);
  EXPECT_EQ(seeds[1], 2786192463u);
  EXPECT_EQ(seeds[2], 1454004620u);

  RandSeed = 1969;
  EXPECT_EQ(Random(100), 78);
  EXPECT_EQ(Random(100), 64);
  EXPECT_EQ(Random(100), 33);
}

TEST(Random, RealIsSeedOverTwoToThe32) {
  RandSeed = 1969;
  double r = RandomReal();
  EXPECT_DOUBLE_EQ(r, 3380570742.0 / 4294967296.0);
  RandSeed = 7;
  // Random(0) returns 0 here instead of dividing by a zero range.
  EXPECT_EQ(Random(0), 0);
}

// Skipping, the local copy and the jumps land where single draws do.
TEST(Random, SkipAndLocalCopyFollowTheSameSequence) {
  // Zero skips must leave the seed alone, and large counts must still equal that many single
  // draws.
  for (std::uint64_t n : {0ull, 1ull, 2ull, 7ull, 1000ull, 123457ull}) {
    RandSeed = 1969;
    for (std::uint64_t i = 0; i < n; ++i) Random(1);
    const std::uint32_t expected = RandSeed;
    RandSeed = 1969;
    SkipRandom(n, 1);
    EXPECT_EQ(RandSeed, expected) << n;
  }
  RandSeed = 1969;
  // Draws on g change only g.seed; RandSeed keeps 1969 until Give writes g's seed back.
  LocalRandom g = LocalRandom::Take();
  EXPECT_EQ(g.Next(100), 78);
  // The jump predicts the seed two draws ahead without drawing, so it must equal g.seed after the
  // next two Next calls.
  const std::uint32_t ahead = RandomJump::Over(2).From(g.seed);
  EXPECT_EQ(g.Next(100), 64);
  EXPECT_EQ(g.Next(100), 33);
  EXPECT_EQ(g.seed, ahead);
  EXPECT_EQ(RandSeed, 1969u);  // until it is given back
  g.Give();
  EXPECT_EQ(RandSeed, 1454004620u);
}

// Round sends halves to the even neighbour (2.5 → 2, -2.5 → -2), Trunc goes toward zero, Floor
// goes down (-0.5 → -1).
TEST(Arith, RoundHalvesToEvenTruncAndFloor) {
  struct Case {
    double x;
    std::int64_t round, trunc, floor;
  } cases[] = {
      {0.5, 0, 0, 0},   {1.5, 2, 1, 1},    {2.5, 2, 2, 2},       {-0.5, 0, 0, -1},
      {-1.5, -2, -1, -2}, {-2.5, -2, -2, -3}, {2.4999, 2, 2, 2}, {-2.7, -3, -2, -3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << c.x;
    EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
    EXPECT_EQ(Floor(c.x), c.floor) << c.x;
  }
}

// Round takes a shortcut below 2^51: it must agree with the library's rounding everywhere,
// across the limit, at halves and at the largest values too.
TEST(Arith, RoundAgreesWithTheLibraryAcrossItsShortcut) {
  const double limit = 2251799813685248.0;  // 2^51
  std::vector<double> xs = {limit - 0.5, limit - 1.5, limit, limit + 1, -limit + 0.5, 4503599627370495.5,
                            9007199254740993.0, 1e18, -1e18, 0.49999999999999994, -0.49999999999999994};
  std::mt19937_64 gen(51);
  std::uniform_real_distribution<double> any(-1e7, 1e7);
  for (int i = 0; i < 20000; ++i) {
    const double x = any(gen);
    xs.push_back(x);
    xs.push_back(std::floor(x) + 0.5);  // a half
    xs.push_back(std::ldexp(x, 33));    // beyond the shortcut
  }
  // std::nearbyint in the default rounding mode rounds halves to even, so it is the reference
  // here.
  for (double x : xs) EXPECT_EQ(Round(x), static_cast<std::int64_t>(std::nearbyint(x))) << x;
}

// Exact halves round away from zero (1·1/2 → 1, -1·1/2 → -1). 4000·65536/3000 = 87381.33 gives
// 87381, and division by zero gives -1.
TEST(Arith, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(1, 1, 2), 1);
  EXPECT_EQ(MulDiv(-1, 1, 2), -1);
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(5, 1, 4), 1);
  EXPECT_EQ(MulDiv(4000, 65536, 3000), 87381);
  EXPECT_EQ(MulDiv(1 << 30, 8, 4), -1);  // overflows 32 bits
  EXPECT_EQ(MulDiv(7, 3, 0), -1);
}

TEST(Bitmap, NewAndEnlargedAreasAreWhiteAndKeptPixelsStay) {
  TBitmap b(3, 2);
  EXPECT_EQ(b.Pixel(2, 1), clWhite);
  // Rows are padded to whole 4-byte groups: 3 pixels of 3 bytes take 12.
  EXPECT_EQ(b.Stride() % 4, 0u);
  b.SetPixel(1, 1, RGB(10, 20, 30));
  b.SetSize(5, 4);
  EXPECT_EQ(b.Pixel(1, 1), RGB(10, 20, 30));
  EXPECT_EQ(b.Pixel(4, 3), clWhite);
  b.SetSize(1, 1);
  EXPECT_EQ(b.Width(), 1);
  // A negative width empties the picture rather than failing.
  b.SetSize(-3, 2);
  EXPECT_TRUE(b.Empty());
  // A picture of no width has no buffer: resizing from and to it and comparing it copy nothing.
  EXPECT_TRUE(b == TBitmap(0, 2));
  b.SetSize(2, 2);
  EXPECT_EQ(b.Pixel(1, 1), clWhite);

  TBitmap c(2, 1, PixelFormat::pf32bit);
  // New 32-bit pixels start with their fourth byte at 255.
  EXPECT_EQ(c.ScanLine(0)[3], 255);
  c.SetPixelFormat(PixelFormat::pf24bit);
  EXPECT_EQ(c.BytesPerPixel(), 3);
}

// The fourth byte is left out, so a white 24-bit and a white 32-bit picture hash alike.
TEST(Bitmap, HashCoversColourBytesOnly) {
  TBitmap a(3, 1), b(3, 1, PixelFormat::pf32bit);
  b.ScanLine(0)[3] = 7;  // alpha does not count
  EXPECT_EQ(PictureHash(a), PictureHash(b));
  a.SetPixel(2, 0, RGB(1, 2, 3));
  EXPECT_NE(PictureHash(a), PictureHash(b));
}
