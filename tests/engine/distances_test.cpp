// The row sums against their plain definitions, for runs shorter and longer than sixteen pixels.
#include <gtest/gtest.h>

#include "common/test_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "engine/operations/distances.h"

TEST(Distances, RowSumsMatchTheirDefinitions) {
  std::mt19937 gen(4);
  for (int pixels = 0; pixels <= 70; ++pixels) {
    const TBitmap a = RandomPicture(gen, pixels + 1, 1), b = RandomPicture(gen, pixels + 1, 1);
    const int colour[3] = {int(gen() % 256), int(gen() % 256), int(gen() % 256)};
    int distance = 0, toColour = 0, sa[3] = {0, 0, 0}, sb[3] = {0, 0, 0};
    // From the second pixel on, so that runs start off the row's alignment.
    for (int x = 1; x <= pixels; ++x)
      for (int c = 0; c < 3; ++c) {
        distance += std::abs(At(a, x, 0, c) - At(b, x, 0, c));
        toColour += std::abs(At(a, x, 0, c) - colour[c]);
        sa[c] += At(a, x, 0, c);
        sb[c] += At(b, x, 0, c);
      }
    const std::uint8_t* pa = a.ScanLine(0) + 3;
    const std::uint8_t* pb = b.ScanLine(0) + 3;
    EXPECT_EQ(RowDistance(pa, pb, pixels), distance) << pixels;
    EXPECT_EQ(RowDistanceToColour(pa, pixels, colour), toColour) << pixels;
    EXPECT_EQ(RowDistanceChange(pa, pb, pixels, RunColour(colour)), toColour - distance) << pixels;
    // The same run as a window one row high, and on three rows.
    for (int rows : {1, 3}) {
      TBitmap ta(pixels + 1, rows), tb(pixels + 1, rows);
      for (int y = 0; y < rows; ++y) {
        std::copy(a.ScanLine(0), a.ScanLine(0) + (pixels + 1) * 3, ta.ScanLine(y));
        std::copy(b.ScanLine(0), b.ScanLine(0) + (pixels + 1) * 3, tb.ScanLine(y));
      }
      const WindowSums sums = WindowSumsAndDistance(ta, tb, 1, 0, pixels, rows - 1);
      EXPECT_EQ(sums.distance, rows * distance);
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(sums.a[c], rows * sa[c]);
        EXPECT_EQ(sums.b[c], rows * sb[c]);
      }
    }
  }
}
