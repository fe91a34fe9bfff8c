// Linear halftoning's lines: a band's first columns worked out by hand, the cells that fit, and
// lines that reach past the picture.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include "engine/effects/linear_halftoning.h"

namespace {

struct HalftoneTest : EngineTest {
  TBitmap Lines(const TBitmap& src) {
    TBitmap dst(src.Width(), src.Height());
    RenderHalfToneLines(src, dst);
    return dst;
  }
};

bool White(const TBitmap& b) { return b == Grey(b.Width(), b.Height(), 255); }

}  // namespace

TEST_F(HalftoneTest, BandOfUniformCells) {
  // P0 = 0: cells of n = 4 offset by h = 2; a 10 x 8 picture holds one band (y0 = 0 < 8 - 7)
  // of two cells (x0 = 0 and 4 <= 10 - 6). Grey 90 everywhere: m = 90, target width
  // T = 165 div 63 = 2, line colour 90 (P2 = 100); the line is centred on row yc = 6.
  host.Params = {0, 0, 100, 0, 0};
  const TBitmap out = Lines(Grey(10, 8, 90));
  // Column by column: (rows of the core, rows of the two edge pixels, their level). Column 0
  // has c = 0: no core, edge pixels at rows 6 and 5 of (90 + 255 + 255) div 3. Then c = 1.1,
  // 1.37, 1.71 (edge colour 238, 194, 137 averaged with the one before), and from column 4 on
  // c = 2.12 with a core of rows 5..6 and edge pixels at rows 4 and 7.
  struct Column {
    int coreFrom, coreTo, top, bottom, level;
  } columns[] = {{0, -1, 5, 6, 200}, {0, -1, 5, 6, 194}, {0, -1, 5, 6, 174}, {0, -1, 5, 6, 140},
                 {5, 6, 4, 7, 154},  {5, 6, 4, 7, 186},  {5, 6, 4, 7, 186}, {5, 6, 4, 7, 186}};
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 8; ++y) {
      int expected = 255;
      if (x < 8) {
        const Column& c = columns[x];
        if (y >= c.coreFrom && y <= c.coreTo) expected = 90;
        if (y == c.top || y == c.bottom) expected = c.level;
      }
      ASSERT_EQ(Get(out, x, y), (std::array<int, 3>{expected, expected, expected})) << x << "," << y;
    }
}

TEST_F(HalftoneTest, LineColourMixesSourceAndBrightness) {
  // P2 = 0: the line is grey m * 100 div 165; a dark cell's line is wide enough for a core.
  host.Params = {0, 0, 0, 0, 0};
  TBitmap src(10, 8);
  src.Fill(RGB(40, 10, 10));  // m = (80 + 10 + 10) div 4 = 25, grey 15
  const TBitmap out = Lines(src);
  EXPECT_EQ(Get(out, 6, 6), (std::array<int, 3>{15, 15, 15}));
  host.Params[2] = 100;
  EXPECT_EQ(Get(Lines(src), 6, 6), (std::array<int, 3>{40, 10, 10}));
}

// Cells are taken only where they lie wholly inside the picture, a band's first cell included;
// lines that reach past the last row draw nothing there.
TEST_F(HalftoneTest, NarrowPicturesAndLinesPastTheEdge) {
  host.Params = {255, 0, 100, 0, 0};  // n = 131, h = 65
  EXPECT_TRUE(White(Lines(Grey(195, 400, 0))));
  EXPECT_FALSE(White(Lines(Grey(196, 400, 0))));
  EXPECT_TRUE(White(Lines(Grey(30, 2000, 0))));
  for (auto [w, h] : {std::pair{1, 1}, {1, 50}, {50, 1}})
    EXPECT_TRUE(White(Lines(Grey(w, h, 0)))) << w << "x" << h;

  // n = 14, h = 7: one band centred on row 21 of a black picture 23 rows high; its line grows
  // toward 14 pixels and reaches past row 22.
  host.Params = {20, 0, 100, 0, 0};
  const TBitmap out = Lines(Grey(40, 23, 0));
  EXPECT_EQ(At(out, 20, 22, 0), 0);
  EXPECT_EQ(At(out, 20, 15, 0), 0);
}
