// The lines along a picture's sides held apart from it: which pixels, where, and the exchange.
#include <gtest/gtest.h>

#include "common/test_pictures.h"

#include <random>
#include <tuple>
#include <utility>

#include "engine/operations/outer_lines.h"

namespace {

// Every pixel within `depth` of a side is held, in rows from the top and left to right, and
// none further in; the exchange swaps exactly those with the picture, in 24 and 32 bits.
TEST(OuterLinesTest, HoldsThePixelsNearTheSidesAndSwapsThem) {
  std::mt19937 gen(5);
  for (auto [w, h, depth] : {std::tuple{9, 7, 2}, {4, 6, 2}, {7, 3, 2}, {6, 6, 1}, {1, 1, 2}}) {
    for (PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
      SCOPED_TRACE(testing::Message() << w << " x " << h << " depth " << depth << " " << int(format));
      const TBitmap picture = RandomPicture(gen, w, h, format), other = RandomPicture(gen, w, h, format);
      const int B = picture.BytesPerPixel();
      OuterLines lines(picture, depth);
      int count = 0, lastX = -1, lastY = 0;
      for (int y = 0; y < h; ++y)
        lines.ForRow(y, [&](int x, std::uint8_t* p) {
          ASSERT_TRUE(y > lastY || x > lastX);
          lastX = x, lastY = y;
          ASSERT_EQ(p, lines.At(x, y));
          for (int c = 0; c < B; ++c) ASSERT_EQ(p[c], picture.ScanLine(y)[x * B + c]);
          ++count;
        });
      int near = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const bool held = x < depth || y < depth || x >= w - depth || y >= h - depth;
          near += held;
          EXPECT_EQ(lines.At(x, y) != nullptr, held) << x << "," << y;
        }
      EXPECT_EQ(count, near);
      EXPECT_EQ(lines.Pixels().Width(), near);
      EXPECT_EQ(lines.At(-1, 0), nullptr);
      EXPECT_EQ(lines.At(0, h), nullptr);

      OuterLines swapped(other, depth);
      TBitmap changed = picture;
      swapped.SwapWith(changed);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < B; ++c) {
            const bool held = x < depth || y < depth || x >= w - depth || y >= h - depth;
            ASSERT_EQ(changed.ScanLine(y)[x * B + c], (held ? other : picture).ScanLine(y)[x * B + c]);
            if (held) {
              ASSERT_EQ(swapped.At(x, y)[c], picture.ScanLine(y)[x * B + c]);
            }
          }
      swapped.SwapWith(changed);
      EXPECT_TRUE(changed == picture);
    }
  }
}

}  // namespace
