// The retouch stamp: the tint it draws on the patch and the mask cells it lowers, worked out by
// hand on a 7 x 2 brush laid one pixel above and left of the picture.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/test_pictures.h"
#include "engine/headless_host.h"
#include "engine/operations/retouch.h"

namespace {
struct RetouchStamp : ::testing::Test {
  HeadlessHost host;
  void SetUp() override {
    SetHost(&host);
    // Row 0 lies above the picture; in row 1 the first pixel lies left of it.
    RetouchBrushBitmap = FromRows({{255, 250, 249, 200, 100, 0, 0}, {123, 255, 250, 249, 200, 100, 0}});
    RetouchMask.Reset(6, 1);
  }
  void TearDown() override {
    RetouchBrushBitmap = TBitmap();
    RetouchMask.Clear();
    SetHost(nullptr);
  }
  static TBitmap Patch() {
    TBitmap p(7, 2);
    p.Fill(RGB(20, 200, 10));
    return p;
  }
  void Stamp(int strength) {
    host.BrushStrength = strength;
    TBitmap patch = Patch();
    StampRetouchMask(patch, -1, -1);
  }
  static std::vector<int> Mask() {
    std::vector<int> cells;
    for (int x = 0; x < RetouchMask.Width(); ++x) cells.push_back(RetouchMask.At(x, 0));
    return cells;
  }
};

TEST_F(RetouchStamp, MaskFallsByCoverageAndStrengthInsideThePictureOnly) {
  struct Case {
    int strength;
    std::vector<int> mask;
  } cases[] = {
      {100, {255, 250, 249, 200, 100, 0}},
      {50, {254, 252, 251, 227, 177, 127}},
      {5, {254, 254, 254, 252, 247, 242}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    RetouchMask.Reset(6, 1);
    Stamp(c.strength);
    EXPECT_EQ(Mask(), c.mask);
  }
}

// Red and blue rise to 150 - c, green falls to 3 x the brush's green: in whole numbers, so
// 150 - 200 and 3 x 100 neither wrap nor clip the wrong way. Pixels of coverage 250 and more
// keep their colour. The rows outside the picture are tinted all the same.
TEST_F(RetouchStamp, TintShowsWhereTheBrushWent) {
  host.BrushStrength = 100;
  TBitmap patch = Patch();
  StampRetouchMask(patch, -1, -1);
  const std::array<int, 3> kept{20, 200, 10};
  const std::vector<std::array<int, 3>> row0 = {kept, kept, {20, 200, 10}, {20, 200, 10}, {50, 200, 50},
                                                {150, 0, 150}, {150, 0, 150}};
  const std::vector<std::array<int, 3>> row1 = {{27, 200, 27}, kept, kept, {20, 200, 10}, {20, 200, 10},
                                                {50, 200, 50}, {150, 0, 150}};
  for (int x = 0; x < 7; ++x) {
    EXPECT_EQ(Get(patch, x, 0), row0[x]) << x;
    EXPECT_EQ(Get(patch, x, 1), row1[x]) << x;
  }
}

TEST_F(RetouchStamp, EachCellKeepsTheStrongestCoverageOfTheStroke) {
  Stamp(100);
  Stamp(5);
  // Only the untouched-white cell takes the weaker stamp's 254.
  EXPECT_EQ(Mask(), (std::vector<int>{254, 250, 249, 200, 100, 0}));
  RetouchMask.Reset(6, 1);
  Stamp(5);
  Stamp(50);
  EXPECT_EQ(Mask(), (std::vector<int>{254, 252, 251, 227, 177, 127}));
}

// A patch smaller than the brush, and a mask smaller than both: nothing is written outside.
TEST_F(RetouchStamp, WritesStayInsideThePatchAndTheMask) {
  host.BrushStrength = 100;
  TBitmap patch(3, 1);
  patch.Fill(RGB(20, 200, 10));
  RetouchMask.Reset(2, 2);
  StampRetouchMask(patch, 0, 1);
  EXPECT_EQ(Get(patch, 2, 0), (std::array<int, 3>{20, 200, 10}));
  EXPECT_EQ(RetouchMask.At(0, 1), 255);
  EXPECT_EQ(RetouchMask.At(1, 1), 250);
  EXPECT_EQ(RetouchMask.At(0, 0), 255);
}
}  // namespace
