// Effect 28 as the main window and the live preview run it: the photo stays as it was.
#include <gtest/gtest.h>

#include <random>

#include "app/render/effects.h"
#include "common/test_pictures.h"
#include "engine/headless_host.h"

namespace {

TEST(Painting10MethodTest, PaintsFromACopyAndEndsTheProgressDisplay) {
  HeadlessHost host;
  SetHost(&host);
  std::mt19937 gen(28);
  host.Source = RandomLevels(40, 30, gen, 4);
  host.Params = {50, 50, 50, 130, 30};  // P4 below 128 lowers the saturation of the copy only
  const TBitmap source = host.Source;
  EXPECT_EQ(ProcessPainting10(), MethodEnd::Finalize);
  EXPECT_TRUE(host.Source == source);
  EXPECT_EQ(host.Result.Width(), 40);
  EXPECT_FALSE(host.Reporting);

  host.ParametersVisible = true;
  TBitmap crop = source, p(40, 30);
  PreviewPainting10(crop, p);
  EXPECT_TRUE(crop == source);
  EXPECT_FALSE(host.Busy);
  SetHost(nullptr);
}

}  // namespace
