// The effect list's sample pictures: the built-in strip holds each effect's fresh render, so
// that an effect whose picture changes gets its tile made anew.
#include <gtest/gtest.h>

#include <string>

#include "app/render/thumbnails.h"
#include "engine/store/builtin_picture.h"
#include "platform/graphics/random.h"

namespace {

const TBitmap& Strip() {
  static const TBitmap strip = BuiltinPicture(kThumbnailStripFile, PixelFormat::pf24bit);
  return strip;
}

class Thumbnail : public ::testing::TestWithParam<int> {};

TEST_P(Thumbnail, TileIsTheEffectsFreshRender) {
  static const TBitmap start = BuiltinPicture("Form1/Image1.jpg", PixelFormat::pf24bit);
  static const TBitmap drawing = BuiltinPicture("Form1/Image2.jpg", PixelFormat::pf24bit);
  const int tile = GetParam();
  const int effect = ThumbnailEffects()[std::size_t(tile)];
  ASSERT_EQ(Strip().Width(), 30 * kThumbnailSide);
  ASSERT_EQ(Strip().Height(), kThumbnailSide);
  // Whatever the generator held before: the sample seeds it.
  RandSeed = 12345u + std::uint32_t(tile);
  const TBitmap fresh = RenderThumbnail(effect, start, drawing);
  EXPECT_TRUE(ThumbnailTile(Strip(), tile) == fresh)
      << "the sample picture of effect " << effect << " is out of date; make the strip anew with " << kThumbnailCommand;
}

INSTANTIATE_TEST_SUITE_P(EffectList, Thumbnail, ::testing::Range(0, 30));

TEST(Thumbnails, TilesFollowTheListWithoutItsHeaders) {
  const std::vector<int> effects = ThumbnailEffects();
  ASSERT_EQ(effects.size(), 30u);
  EXPECT_EQ(effects.front(), 0);   // item 1, pencil sketch 1
  EXPECT_EQ(effects[16], 27);      // item 19, painting 9
  EXPECT_EQ(effects.back(), 14);   // item 35, frame, texture and text only
  EXPECT_TRUE(ThumbnailTile(Strip(), 30).Empty());
  // Item 1 is the first tile, item 35 the last; headers have none.
  const struct {
    int item, tile;
  } items[] = {{1, 0}, {6, 5}, {7, -1}, {8, 6}, {17, 14}, {21, -1}, {35, 29}, {36, -1}, {-1, -1}};
  for (const auto& c : items) EXPECT_EQ(ThumbnailOfItem(c.item), c.tile) << c.item;
}

}  // namespace
