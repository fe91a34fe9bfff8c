// The triptych frame and the shadow along a panel's top and left edge.
#include <gtest/gtest.h>

#include "common/test_pictures.h"
#include "engine/headless_host.h"
#include "engine/operations/triptych.h"

namespace {
constexpr TColor kFill = RGB(31, 32, 33);

// Source pixel (x, y) of the fixture: every channel 100 + 10 y + x, never low enough to clamp.
int Level(int x, int y) { return 100 + 10 * y + x; }
TBitmap Fixture(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(b, x, y, Level(x, y), Level(x, y), Level(x, y));
  return b;
}

// The shade a panel pixel dx, dy from the panel's corner gets.
int Drop(int dx, int dy) {
  if (dy < dx) return dy <= 10 ? 80 - 8 * dy : 0;
  return dx <= 10 ? 80 - 8 * dx : 0;
}

struct TriptychTest : ::testing::Test {
  HeadlessHost host;
  void SetUp() override {
    SetHost(&host);
    host.FrameFill = kFill;
  }
  void TearDown() override { SetHost(nullptr); }
};
}  // namespace

TEST(ShadePanelEdges, DarkensTopAndLeftMitredAlongTheDiagonal) {
  struct Case {
    int x, y, want;
  } cases[] = {{0, 0, 120}, {5, 3, 144}, {3, 5, 144}, {4, 4, 152}, {12, 10, 200},
               {12, 11, 200}, {10, 12, 200}, {11, 12, 200}, {12, 9, 192}, {9, 12, 192}};
  TBitmap b = Grey(13, 13, 200);
  ShadePanelEdges(b, 0, 0, 13, 13);
  for (const Case& c : cases) EXPECT_EQ(At(b, c.x, c.y, 1), c.want) << c.x << "," << c.y;

  // A rectangle reaching outside the picture shades only what lies on it, from its own corner;
  // right and bottom edges excluded, levels stop at 0.
  TBitmap d = Grey(6, 6, 50);
  ShadePanelEdges(d, -2, -2, 4, 4);
  EXPECT_EQ(At(d, 0, 0, 0), 0);   // dx = dy = 2: drop 64
  EXPECT_EQ(At(d, 3, 0, 2), 0);   // dy = 2 < dx = 5: drop 64
  EXPECT_EQ(At(d, 4, 0, 2), 50);  // right edge excluded
  EXPECT_EQ(At(d, 0, 4, 2), 50);  // bottom edge excluded
}

TEST_F(TriptychTest, PanelsSizesAndClipping) {
  struct Case {
    int w, h, m, g;
    int cw, ch;
  } cases[] = {
      {7, 4, 2, 1, 10, 6},   // even margin, W mod 3 = 1
      {7, 4, 3, 1, 11, 7},   // odd margin: panels at m div 2
      {6, 3, 0, 2, 9, 3},    // margin 0, W divisible by 3: the third panel's last column is cut
      {8, 3, 1, 0, 8, 4},    // W mod 3 = 2, no gap
      {2, 5, 0, 3, 7, 5},    // narrower than 3: panels 0 wide, only the fill colour
      {1, 1, 0, 0, 1, 1},    // would be 0 wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " m" << c.m << " g" << c.g);
    host.Frame.Gap = c.g;
    TBitmap t = Fixture(c.w, c.h);
    MakeTriptych(t, c.m);
    ASSERT_EQ(t.Width(), c.cw);
    ASSERT_EQ(t.Height(), c.ch);
    const int half = c.m / 2, p = c.w / 3;
    for (int y = 0; y < c.ch; ++y)
      for (int x = 0; x < c.cw; ++x) {
        int want = GetRValue(kFill);
        for (int i = 0; i < 3; ++i) {
          const int x0 = half + i * (c.g + p);
          if (x < x0 || x >= x0 + p || y < half || y >= half + c.h) continue;
          const int dx = x - x0, dy = y - half;
          const int base = dy < c.h - 1 ? Level(i * p + dx, dy) : GetRValue(kFill);
          want = std::max(base - Drop(dx, dy), 0);
        }
        ASSERT_EQ(At(t, x, y, 2), want) << x << "," << y;
      }
  }
}
