// Cartoon 1: posterising, outlines and brightness worked out on tiny pictures, the draws, stops
// and the smallest pictures. The 2 x 2 merge it shares with painting 3 is tested there.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <random>
#include <vector>

#include "engine/effects/cartoon_1.h"
#include "engine/headless_host.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "platform/graphics/random.h"

namespace {

struct Cartoon1Test : EngineTest {
  TBitmap Cartoon(const TBitmap& src, int p2, int p3) {
    host.Params = {225, 70, p2, p3, 127};  // P4 127: saturation unchanged
    host.Busy = true;
    TBitmap dst;
    RenderCartoonify(src, dst);
    return dst;
  }
  // The last two steps, block contrast and saturation (P4 127: none), on a picture.
  static TBitmap Finished(TBitmap picture) {
    AdaptiveBlockContrast(picture, 50);
    AdjustSaturation(picture, 0);
    return picture;
  }
};

}  // namespace

TEST(Cartoon1, PosterLevels) {
  const int cases[][2] = {{0, 0}, {10, 0}, {11, 12}, {131, 132}, {241, 252}, {242, 255}, {255, 255}};
  for (auto [v, want] : cases) EXPECT_EQ(PosterLevel(v), want) << v;
}

// A near-white 3 x 3 picture grows no region: it stays white through posterising, merging and
// brightening. The one outline pixel is the centre: its softened neighbours above and below
// differ by 5 in every channel, s = 15 div 3 = 5, which outlines when 5 > 255 - P3 and then
// takes 2 s - 1 off. Every pixel still white takes the source capped at 254, and the block
// contrast and saturation follow. The only draws are the 151 seed tries, x then y.
TEST_F(Cartoon1Test, NearWhitePictureOutlinesAndFill) {
  TBitmap src = Grey(3, 3, 255);
  Put(src, 1, 0, 250, 250, 250);
  for (auto [p3, centre] : {std::pair{0, 254}, {250, 254}, {251, 246}, {255, 246}}) {
    SCOPED_TRACE(p3);
    LogDraws();
    const TBitmap dst = Cartoon(src, 50, p3);
    StopLogging();
    ASSERT_EQ(Draws().size(), 302u);
    for (std::size_t i = 0; i < Draws().size(); ++i) EXPECT_EQ(Draws()[i], 2);
    TBitmap before = Grey(3, 3, 254);
    Put(before, 1, 0, 250, 250, 250);
    Put(before, 1, 1, centre, centre, centre);
    EXPECT_EQ(dst, Finished(before));
    EXPECT_FALSE(host.Busy);
  }
}

// Brightness b = (P2 - 50) x 2: P2 100 makes every channel 255, so (without outlines) every
// pixel takes its source colour capped at 254; P2 0 makes everything black.
TEST_F(Cartoon1Test, BrightnessExtremes) {
  std::mt19937 rng(17);
  const TBitmap src = RandomLevels(24, 18, rng, 4);
  TBitmap capped = src;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 24; ++x)
      for (int c = 0; c < 3; ++c) Put(capped, x, y, c, std::min(At(src, x, y, c), 254));
  EXPECT_EQ(Cartoon(src, 100, 0), Finished(capped));
  EXPECT_EQ(Cartoon(src, 0, 0), Finished(Grey(24, 18, 0)));
}

// Regions draw nothing of their own: only x and y per seed try.
TEST_F(Cartoon1Test, OnlySeedTriesDraw) {
  std::mt19937 rng(4);
  TBitmap src = RandomLevels(40, 30, rng, 3);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x) Put(src, x, y, 200, 90, 30);  // a flat half, where regions grow
  LogDraws();
  Cartoon(src, 55, 220);
  StopLogging();
  ASSERT_GT(Draws().size(), 2u);
  ASSERT_EQ(Draws().size() % 2, 0u);
  for (std::size_t i = 0; i < Draws().size(); ++i) EXPECT_EQ(Draws()[i], i % 2 ? 29 : 39) << i;
}

// A stop in the regions' stage keeps what was painted on white and leaves Busy to the caller.
TEST_F(Cartoon1Test, StopInTheRegionsLeavesWhiteAndBusy) {
  std::mt19937 rng(4);
  host.StopAtPump = 1;  // after the first region's growth, before its paint
  const TBitmap dst = Cartoon(RandomLevels(40, 30, rng, 3), 55, 220);
  EXPECT_EQ(dst, Grey(40, 30, 255));
  EXPECT_TRUE(host.Busy);
  EXPECT_EQ(host.Pumps, 1);
}

TEST_F(Cartoon1Test, TinyPicturesFinish) {
  std::mt19937 rng(11);
  for (auto [w, h] : {std::pair{1, 1}, {1, 200}, {200, 1}, {9, 9}, {11, 11}, {3, 5}})
    for (bool preview : {false, true}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << (preview ? " preview" : ""));
      host.ParametersVisible = preview;
      const TBitmap dst = Cartoon(RandomLevels(w, h, rng, 3), 55, 220);
      EXPECT_EQ(dst.Width(), w);
      EXPECT_EQ(dst.Height(), h);
      EXPECT_FALSE(host.Busy);
    }
}
