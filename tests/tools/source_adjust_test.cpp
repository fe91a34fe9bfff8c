// The source modification window's adjustments on pictures whose outcome is known.
#include <gtest/gtest.h>

#include "engine/headless_host.h"
#include "tools/model/source_adjust.h"

namespace {
// Builds a w by h bitmap, 8 by 8 unless given, filled with grey level v in every channel.
TBitmap Grey(int v, int w = 8, int h = 8) {
  TBitmap b(w, h);
  b.Fill(RGB(v, v, v));
  return b;
}

TEST(SourceAdjust, BrightnessComesBeforeContrast) {
  HeadlessHost host;
  SetHost(&host);
  TBitmap p = Grey(100);
  ApplySourceAdjustments(p, {.Brightness = 50, .Contrast = -50}, true);
  // Byte 12 of row 4 is a channel of pixel 4 at three bytes per pixel; any channel serves, since
  // the picture is grey.
  EXPECT_EQ(p.ScanLine(4)[12], 152);
  // The other order would give 184: contrast first pulls 100 toward 127, then 50 % brighter.
  TBitmap q = Grey(100);
  ApplySourceAdjustments(q, {.Contrast = -50}, true);
  ApplySourceAdjustments(q, {.Brightness = 50}, true);
  EXPECT_EQ(q.ScanLine(4)[12], 184);
  SetHost(nullptr);
}

TEST(SourceAdjust, BlurAndSharpenPasses) {
  using P = BlurPass;
  // Negative amounts blur: larger ones start with Box passes before the Soften ones; positive
  // amounts give that many Sharpen passes; zero gives none.
  EXPECT_EQ(BlurSharpenPasses(-5), (std::vector<P>{P::Box, P::Box, P::Soften, P::Soften, P::Soften}));
  EXPECT_EQ(BlurSharpenPasses(-2), (std::vector<P>{P::Soften, P::Soften}));
  EXPECT_EQ(BlurSharpenPasses(0), std::vector<P>{});
  EXPECT_EQ(BlurSharpenPasses(5), std::vector<P>(5, P::Sharpen));
}

TEST(SourceAdjust, TheWholePhotoIsDoneEvenWhenAStopIsRaised) {
  HeadlessHost host;
  SetHost(&host);
  // The stop is raised before both calls: passing true finishes the whole picture anyway, while
  // false lets the stop cut the work short.
  host.AbortRender = true;
  TBitmap p(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      std::uint8_t* px = p.ScanLine(y) + x * 3;
      px[0] = std::uint8_t(x * 6), px[1] = std::uint8_t(y * 8), px[2] = std::uint8_t(200 - x);
    }
  TBitmap whole = p, stopped = p;
  ApplySourceAdjustments(whole, {.Saturation = 60, .Median = 2}, true);
  ApplySourceAdjustments(stopped, {.Saturation = 60, .Median = 2}, false);
  host.AbortRender = false;
  TBitmap expected = p;
  ApplySourceAdjustments(expected, {.Saturation = 60, .Median = 2}, false);
  EXPECT_EQ(PictureHash(whole), PictureHash(expected));
  EXPECT_NE(PictureHash(stopped), PictureHash(expected));
  SetHost(nullptr);
}

TEST(SourceAdjust, DragClamp) {
  struct Case {
    int value, size, expected;
  } cases[] = {{110, 100, 0}, {-5, 100, 0}, {110, 1000, 110}, {900, 1000, 850}, {-20, 1000, 0}, {0, 150, 0}};
  // The cases fit a range from 0 to size minus 150: 900 in 1000 drops to 850, and any size of 150
  // or less gives 0.
  for (const Case& c : cases) EXPECT_EQ(ClampPreviewOrigin(c.value, c.size), c.expected) << c.value << " " << c.size;
}
}  // namespace
