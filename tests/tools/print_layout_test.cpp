// The print preview's arithmetic: the page picture, full page, the printed rectangle and the
// scale field.
#include <gtest/gtest.h>

#include "tools/model/print_layout.h"

namespace {
// A4 at 600 dots per inch, the whole page printable.
PrintPage A4(bool portrait) {
  PrintPage p;
  p.PW = portrait ? 4960 : 7016;
  p.PH = portrait ? 7016 : 4960;
  p.sx = p.sy = DotsPerPixel(600);
  return p;
}

TEST(PrintLayout, PrintedSizeAndOffset) {
  PrintPage page = A4(false);
  // 1000 pixels at 100 % on a 600 dpi printer: 6000 dots, printed at 94 %.
  PrintedRect r = PrintPlacement(page, 1000, 500, 100, 0, 0, 130, 91);
  EXPECT_EQ(r.width, 5640);
  EXPECT_EQ(r.left, (7016 - 5640) / 2);
  // An X offset of 10 on a 130-pixel page picture of a 4960-dot page: 381 dots.
  page = A4(true);
  PrintedRect centred = PrintPlacement(page, 400, 300, 100, 0, 0, 130, 183);
  PrintedRect moved = PrintPlacement(page, 400, 300, 100, 10, 0, 130, 183);
  EXPECT_EQ(moved.left - centred.left, 381);
}

TEST(PrintLayout, FullPageFitsBothSides) {
  struct Case {
    bool portrait;
    int RW, RH, scale;
  } cases[] = {
      {true, 800, 1200, 7016 * 100 / (1200 * 6) - 5},  // 92: the longer side binds, as before
      {false, 1000, 900, 86},                           // the height binds on a landscape page
      {true, 1, 1, 1000},                               // kept within 5 to 1000
      {false, 100000, 100000, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(FullPageScale(A4(c.portrait), c.RW, c.RH), c.scale) << c.RW << "x" << c.RH;
  // A printer under 96 dpi counts one dot per pixel.
  EXPECT_EQ(DotsPerPixel(72), 1);
}

TEST(PrintLayout, PagePictureAndDrawing) {
  PagePreview p = PreviewPlacement(A4(true), true, 456, 329, 400, 300, 100, 0, 0);
  ASSERT_TRUE(p.valid && p.drawing);
  EXPECT_EQ(p.width, 130);
  EXPECT_EQ(p.height, 130 * (7016 * 100 / 4960) / 100);
  EXPECT_EQ(p.left, (456 - 130 - 180) / 2 + 180);
  // kx = 4960 × 100 div 400; the drawing is 130 × 100 div kx × 6 wide.
  EXPECT_EQ(p.pw, 130 * 100 / (4960 * 100 / 400) * 6);
  p = PreviewPlacement(A4(false), false, 456, 329, 400, 300, 100, 0, 0);
  EXPECT_EQ(p.height, 130);
  // Nothing to draw instead of a division by zero.
  EXPECT_FALSE(PreviewPlacement(PrintPage{}, true, 456, 329, 400, 300, 100, 0, 0).valid);
  EXPECT_FALSE(PreviewPlacement(A4(true), true, 456, 329, 0, 300, 100, 0, 0).drawing);
  EXPECT_FALSE(PrintPlacement(A4(true), 0, 300, 100, 0, 0, 130, 183).valid);
}

TEST(PrintLayout, ScaleField) {
  struct Case {
    const char* text;
    int scale;
  } cases[] = {{"250%", 250}, {"250", 250}, {"abc", 5}, {"", 5}, {"3", 5},
               {"999999999999", 1000}, {"1000%", 1000}, {"50%%", 5}};
  for (const Case& c : cases) EXPECT_EQ(ReadPrintScale(c.text), c.scale) << c.text;
  EXPECT_EQ(ReadOffset("-12"), -12);
  EXPECT_EQ(ReadOffset("x"), 100);
}
}  // namespace
