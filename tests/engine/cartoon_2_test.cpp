// Cartoon 2: the smoothing pass, the contour kernel and the lift on hand-worked pictures, the
// whole effect against a literal reading of its steps (pass counts, stops), and pictures from
// 1 x 1 up.
#include <gtest/gtest.h>

#include "common/test_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "engine/effects/cartoon_2.h"
#include "engine/headless_host.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/store/repository.h"
#include "platform/graphics/random.h"

namespace {

// Stops the render when the progress display reaches a chosen position.
struct InkHost : HeadlessHost {
  int StopAtPosition = -1;
  std::vector<std::string> Events;
  void ProgressBegin() override {
    HeadlessHost::ProgressBegin();
    Events.push_back("begin");
  }
  void ProgressSet(int position) override {
    HeadlessHost::ProgressSet(position);
    Events.push_back(std::to_string(position));
    if (position == StopAtPosition) AbortRender = true;
  }
  void ProgressEnd() override {
    HeadlessHost::ProgressEnd();
    Events.push_back("end");
  }
};

struct Cartoon2Test : ::testing::Test {
  InkHost host;
  std::mt19937 gen{18};
  void SetUp() override {
    SetHost(&host);
    host.Params = {30, 30, 10, 127, 0};
    host.Repository().Image4 = RandomPicture(gen, 256, 256);
  }
  void TearDown() override { SetHost(nullptr); }

  // The effect read step by step as written, one copy per step, `passes` passes at most.
  TBitmap Literal(TBitmap src, int passes) {
    const auto& p = host.Params;
    SoftenBlur(src);
    TBitmap work = src, dst = src;
    // The core.
    SoftenBlur(work);
    const TBitmap keep = work;
    dst = work;
    SoftenBlur(work);
    AdjustSaturation(work, 15);
    AdjustSaturation(work, 15);
    LocalContrastToTheSides(work, 100);
    AdjustBrightness(work, 25);
    for (int pass = 0; pass < passes; ++pass) {
      ColourInkSmoothingPass(work, keep, dst, p[0] / 2);
      work = dst;
    }
    if (passes == p[2] + 1) {
      work = keep;
      SoftenBlur(work);
      const int t = 255 - p[1];
      // The first row and column compare with copies of themselves.
      for (int y = 0; y < dst.Height(); ++y)
        for (int x = 0; x < dst.Width(); ++x) {
          int across = 0, down = 0;
          for (int c = 0; c < 3; ++c) {
            across += std::abs(At(work, std::max(x - 1, 0), y, c) - At(work, x, y, c));
            down += std::abs(At(work, x, std::max(y - 1, 0), c) - At(work, x, y, c));
          }
          for (int c = 0; c < 3; ++c)
            Put(dst, x, y, c, across < t && down < t ? Clamp(At(dst, x, y, c) + p[3] - 127) : At(work, x, y, c) * 98 / 100);
        }
      SoftenBlur(dst);
      if (host.Texture) ApplyPaperTexture(dst, host.Repository().Image4, TextureStrength(host.TextureItem()));
    }
    // After the core.
    work = dst;
    AdjustBrightness(work, p[3] - 127);
    dst = work;
    ColourInkContours(src, dst, p[1] - 64);
    if (host.Texture) ApplyPaperTexture(dst, host.Repository().Image4, TextureStrength(host.TextureItem()));
    return dst;
  }

  TBitmap Render(TBitmap src) {
    TBitmap dst;
    RenderColourInk(src, dst);
    return dst;
  }
};

}  // namespace

// A grey 100 picture with one reddish pixel at (3, 2): its own window has means (100, 100,
// 100) and a red difference of 100; its neighbours see the red pixel among their 14 and get a
// red mean of (13 * 100 + 200) div 14 = 107, a difference of 7. Pixels of the outer band read
// their window with copies of the edge beyond the sides and follow the same rule; those that
// do not see the red pixel get the plain mean 100.
TEST_F(Cartoon2Test, SmoothingPassTakesMeansOrTheKeptPixel) {
  TBitmap in = Grey(7, 5, 100);
  Put(in, 3, 2, 200, 100, 100);
  const TBitmap keep = Grey(7, 5, 9);
  struct Case {
    int limit;
    std::array<int, 3> centre, neighbour;
  } cases[] = {
      {6, {9, 9, 9}, {9, 9, 9}},
      {7, {9, 9, 9}, {107, 100, 100}},
      {99, {9, 9, 9}, {107, 100, 100}},
      {100, {100, 100, 100}, {107, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    TBitmap out = Grey(7, 5, 55);
    ColourInkSmoothingPass(in, keep, out, c.limit);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool seesRed = std::abs(x - 3) <= 2 && std::abs(y - 2) <= 1;
        const auto expected = x == 3 && y == 2 ? c.centre : (seesRed ? c.neighbour : std::array<int, 3>{100, 100, 100});
        EXPECT_EQ(Get(out, x, y), expected) << x << "," << y;
      }
  }
}

// Dark columns 0..3 and bright (level 90) columns 4..8: the kernel sums to 2 x the level on flat
// parts and swings to -900 on the last dark column; below the threshold turns black, the rest is
// lifted (grey 100 becomes 126). The two outer rows and columns read the kernel with copies of
// the edge beyond the sides: every row is alike, columns 0 and 1 answer 0 and columns 7 and 8
// answer 180 like the flat bright part.
TEST_F(Cartoon2Test, ContourKernelOnAStepEdge) {
  TBitmap src(9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) Put(src, x, y, x < 4 ? 0 : 90, x < 4 ? 0 : 90, x < 4 ? 0 : 90);
  // v per column 2..6: -450, -900, 1080, 630, 180.
  struct Case {
    int threshold;
    std::array<int, 9> row;  // the red level of each column of an inner row
  } cases[] = {
      {-34, {126, 126, 0, 0, 126, 126, 126, 126, 126}},
      {-450, {126, 126, 126, 0, 126, 126, 126, 126, 126}},
      {181, {0, 0, 0, 0, 126, 126, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    TBitmap dst = Grey(9, 9, 100);
    ColourInkContours(src, dst, c.threshold);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) EXPECT_EQ(At(dst, x, y, 2), c.row[std::size_t(x)]) << x << "," << y;
  }
}

TEST_F(Cartoon2Test, LiftCapsTheLightnessAt255AndRaisesItToTen) {
  struct Case {
    TColor in;
    TColor out;
  } cases[] = {
      {RGB(0, 0, 0), RGB(27, 27, 27)},
      {RGB(100, 100, 100), RGB(126, 126, 126)},
      {RGB(227, 227, 227), RGB(254, 254, 254)},
      {RGB(228, 228, 228), RGB(255, 255, 255)},  // lightness 240 exactly
      {RGB(240, 240, 240), RGB(255, 255, 255)},  // 251: channels above 255 become 255
      {RGB(255, 255, 255), RGB(255, 255, 255)},  // 265, capped at 255
  };
  for (const Case& c : cases) EXPECT_EQ(ColourInkLift(c.in), c.out) << std::hex << c.in;
  // A dark saturated red: L 4 and S 240 would give 5; it is raised to 10.
  int h, l, s;
  ColorRGBToHLS(RGB(8, 0, 0), h, l, s);
  ASSERT_EQ(l - s / 10 + 25, 5);
  EXPECT_EQ(ColourInkLift(RGB(8, 0, 0)), ColorHLSToRGB(h, 10, s));
}

// A flat picture comes out as one flat colour, its sides included: the contrast step before the
// smoothing sees the picture's own edge beyond the right and bottom sides, not black, so the
// lines along them are not lifted and then swapped for the darker kept pixels by the passes.
TEST_F(Cartoon2Test, FlatPictureStaysFlatToTheSides) {
  TBitmap src(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) Put(src, x, y, 200, 140, 90);
  const TBitmap out = Render(src);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(At(out, x, y, c), At(out, 20, 15, c)) << x << ", " << y << " channel " << c;
}

// The passes alternate two pictures in the engine; the literal reading copies after each one.
TEST_F(Cartoon2Test, WholeEffectFollowsItsSteps) {
  struct Case {
    std::array<int, 5> params;
    bool texture;
  } cases[] = {
      {{30, 30, 10, 127, 0}, false}, {{30, 30, 0, 127, 0}, true},   {{0, 0, 1, 0, 0}, false},
      {{255, 255, 2, 255, 0}, true}, {{60, 200, 3, 90, 0}, false},
  };
  const TBitmap src = RandomLevels(23, 17, gen, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[2]);
    host.Params = c.params;
    host.Texture = c.texture;
    host.TextureStrengthItem = 2;
    const TBitmap expected = Literal(src, c.params[2] + 1);
    RandSeed = 5;
    EXPECT_EQ(Render(src), expected);
    EXPECT_EQ(RandSeed, 1969u);
  }
}

// P2 = 0 runs one pass and its progress ends the display at once; a stop keeps the passes done
// and still draws brightness, contours and texture.
TEST_F(Cartoon2Test, ProgressPassesAndStops) {
  const TBitmap src = RandomLevels(20, 16, gen, 5);
  host.Texture = true;
  host.Busy = true;
  host.Params[2] = 0;
  Render(src);
  EXPECT_EQ(host.Events, (std::vector<std::string>{"begin", "end"}));

  host.Params[2] = 4;
  host.Events.clear();
  Render(src);
  EXPECT_EQ(host.Events, (std::vector<std::string>{"begin", "0", "25", "50", "75", "end"}));

  // Stops seen at the poll before passes 0 to 3 (positions 0, 25, 50, 75).
  for (auto [position, done] : {std::pair{0, 0}, {25, 1}, {50, 2}, {75, 3}}) {
    SCOPED_TRACE(position);
    host.AbortRender = false;
    const TBitmap expected = Literal(src, done);
    host.StopAtPosition = position;
    EXPECT_EQ(Render(src), expected);
  }
  // In preview mode nothing is reported.
  host.AbortRender = false;
  host.StopAtPosition = -1;
  host.ParametersVisible = true;
  host.Events.clear();
  Render(src);
  EXPECT_TRUE(host.Events.empty());
}

TEST_F(Cartoon2Test, AnySizeFromOnePixel) {
  host.Texture = true;
  for (auto [w, h] : {std::pair{1, 1}, {1, 200}, {200, 1}, {4, 4}, {5, 3}, {5, 4}, {9, 9}, {11, 11}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const TBitmap src = RandomLevels(w, h, gen);
    const TBitmap expected = Literal(src, host.Params[2] + 1);
    const TBitmap out = Render(src);
    EXPECT_EQ(out.Width(), w);
    EXPECT_EQ(out.Height(), h);
    EXPECT_EQ(out, expected);
  }
}
