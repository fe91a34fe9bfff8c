// Effects 15 and 16 as the main window and the live preview run them: the photo stays as it was.
#include <gtest/gtest.h>

#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "common/test_pictures.h"
#include "engine/headless_host.h"

namespace {

struct StampingMethodTest : ::testing::Test {
  HeadlessHost host;
  std::mt19937 gen{15};
  void SetUp() override {
    SetHost(&host);
    host.Source = RandomLevels(48, 36, gen, 3);
    host.Result = TBitmap(5, 5);
  }
  void TearDown() override { SetHost(nullptr); }
};

// The methods start from a working copy of the photo; on a large photo it is made row by row
// with pumps, and it must be the photo itself in 24 bits whatever its format.
TEST_F(StampingMethodTest, WorkingCopyIsTheSourceIn24BitsAndPumpsOnTheWay) {
  for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
    TBitmap photo = RandomLevels(7, 300, gen);
    photo.SetPixelFormat(format);
    TBitmap expected = photo;
    expected.SetPixelFormat(PixelFormat::pf24bit);
    host.Pumps = 0;
    const TBitmap copy = WorkingCopy(photo);
    EXPECT_TRUE(copy == expected);
    EXPECT_EQ(copy.Format(), PixelFormat::pf24bit);
    EXPECT_EQ(host.Pumps, 2);  // rows 128 and 256
  }
}

TEST_F(StampingMethodTest, BothLeaveTheSourceAloneAndPaintTheResult) {
  const TBitmap source = host.Source;
  host.Effect = 15;
  host.Params = {120, 20, 50, 30, 190};  // P0 above P1: corrected, not a stop
  EXPECT_EQ(ProcessRandomStrokes(), MethodEnd::Finalize);
  EXPECT_EQ(host.Params[0], 20);
  EXPECT_FALSE(host.AbortRender);
  EXPECT_TRUE(host.Source == source);
  EXPECT_EQ(host.Result.Width(), 48);
  EXPECT_FALSE(host.Busy);  // the engine clears it at its normal end

  host.Effect = 16;
  host.Params = {0, 30, 20, 100, 200};
  EXPECT_EQ(ProcessPencilStrokes(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Source == source);
  EXPECT_FALSE(host.Result == Grey(48, 36, 255));
}

TEST_F(StampingMethodTest, PreviewsLeaveTheCropAlone) {
  host.ParametersVisible = true;
  TBitmap crop = RandomLevels(40, 40, gen, 3);
  const TBitmap before = crop;
  TBitmap p(40, 40);
  host.Effect = 15;
  host.Params = {10, 30, 50, 30, 190};
  PreviewRandomStrokes(crop, p);
  EXPECT_TRUE(crop == before);
  EXPECT_FALSE(p == Grey(40, 40, 255));
  host.Effect = 16;
  host.Params = {0, 30, 20, 100, 200};
  PreviewPencilStrokes(crop, p);
  EXPECT_TRUE(crop == before);
  EXPECT_FALSE(host.Busy);
}

}  // namespace
