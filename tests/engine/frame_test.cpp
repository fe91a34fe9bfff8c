// The engine frame: progress reporting, the preview's progress, shared tables, text checks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/contract.h"
#include "engine/engine_state.h"
#include "engine/headless_host.h"
#include "engine/progress.h"
#include "engine/tables.h"
#include "engine/text.h"

namespace {
// Each test installs a fresh host and starts it busy, so ShowProgress reports unless a case turns
// that off. TearDown clears the host so later tests don't reach this fixture's member.
struct HostFixture : ::testing::Test {
  HeadlessHost host;
  void SetUp() override {
    SetHost(&host);
    host.Busy = true;
  }
  void TearDown() override { SetHost(nullptr); }
};
using ShowProgressTest = HostFixture;
using PreviewProgressTest = HostFixture;
}  // namespace

// Each case blocks reporting on its own: not busy, zero stages, or finalizing. The bar must keep
// its preset 33.
TEST_F(ShowProgressTest, NoOpsChangeNothing) {
  struct Case {
    bool busy, finalizing;
    int stages;
  } cases[] = {{false, false, 1}, {true, false, 0}, {true, true, 1}};
  for (const Case& c : cases) {
    host.Busy = c.busy;
    host.FinalizeRunning = c.finalizing;
    host.BarPosition = 33;
    ShowProgress(0, 100, 1, c.stages);
    ShowProgress(50, 100, 1, c.stages);
    EXPECT_FALSE(host.Reporting);
    EXPECT_EQ(host.BarPosition, 33);
  }
}

// Cases run in order on one host without a reset, so each starts from the previous state: 99/99 at
// stage 2 of 2 and 101/100 at stage 3 of 3 end reporting, and the next case starts it again.
// 100/100 at stage 1 of 2 keeps reporting at 50. Bar and label are checked only while reporting.
TEST_F(ShowProgressTest, PositionFormulaAndStates) {
  struct Case {
    int current, maximum, stage, stages;
    bool reporting;
    int bar;
  } cases[] = {
      {0, 100, 1, 1, true, 0},      {50, 100, 1, 1, true, 50},  {100, 100, 1, 2, true, 50},
      {40, 100, 2, 3, true, 46},    {999, 1000, 1, 1, true, 100}, {99, 99, 2, 2, false, 100},
      {0, 100, 1, 3, true, 0},      {101, 100, 3, 3, false, 0},
  };
  for (const Case& c : cases) {
    ShowProgress(c.current, c.maximum, c.stage, c.stages);
    EXPECT_EQ(host.Reporting, c.reporting) << c.current << "/" << c.maximum << " " << c.stage << "/" << c.stages;
    if (c.reporting) {
      EXPECT_EQ(host.BarPosition, c.bar);
      EXPECT_EQ(host.PercentLabel, std::to_string(c.bar) + "%");
    }
  }
}

TEST_F(ShowProgressTest, MaximumOfZeroNeitherDividesByZeroNorBlocksTheEnd) {
  ShowProgress(0, 0, 1, 1);  // the start: current 0 >= maximum 0 also ends it
  EXPECT_FALSE(host.Reporting);
  // Start a two-stage run first, so the zero maximum in its last stage is what ends it.
  ShowProgress(0, 100, 1, 2);
  ShowProgress(0, 0, 2, 2);
  EXPECT_FALSE(host.Reporting);
}

TEST_F(ShowProgressTest, StopAtPercentageFiresOnceAtTheMarker) {
  host.StopPercentValue = 30;
  for (int i = 0; i <= 100; i += 10) ShowProgress(i, 100, 1, 1);
  EXPECT_EQ(host.StopChecks, 1);  // at 30; AbortRender then stays set
  EXPECT_TRUE(host.AbortRender);

  // The host persists between the three parts, so the flag and counter are reset by hand.
  host.AbortRender = false;
  host.StopChecks = 0;
  host.StopPercentValue = 100;
  for (int i = 0; i <= 1000; i += 1) ShowProgress(i, 1000, 1, 1);
  EXPECT_FALSE(host.AbortRender);  // reached only at "100%", where the check does nothing

  host.StopChecks = 0;
  host.StopPercentValue = 0;
  ShowProgress(0, 100, 1, 1);
  EXPECT_EQ(host.StopChecks, 1);  // 0 stops at the first report
}

TEST_F(PreviewProgressTest, HiddenWindowDrawsNothingAndPumpsNothing) {
  host.ParametersVisible = false;
  TBitmap work(10, 10);
  work.Fill(clBlack);
  // With the parameters window hidden the preview keeps its initial white, and no events are
  // pumped.
  ShowPreviewProgress(work, 7);
  EXPECT_EQ(host.Pumps, 0);
  EXPECT_EQ(host.Preview.Pixel(0, 0), clWhite);
  EXPECT_TRUE(host.PreviewTexts.empty());
}

TEST_F(PreviewProgressTest, DrawsPictureAndShadowedPercentage) {
  host.ParametersVisible = true;
  TBitmap work(22, 22);
  work.Fill(RGB(1, 2, 3));
  // A percentage of -1 draws the picture and pumps but writes no text.
  ShowPreviewProgress(work, -1);
  EXPECT_EQ(host.Preview.Pixel(219, 219), RGB(1, 2, 3));
  EXPECT_GE(host.Pumps, 2);
  EXPECT_TRUE(host.PreviewTexts.empty());
  ShowPreviewProgress(work, 7);
  ASSERT_EQ(host.PreviewTexts.size(), 2u);
  // The black shadow is drawn first, one pixel right of and below the white label.
  EXPECT_EQ(host.PreviewTexts[0], "7 %@103,106#" + std::to_string(clBlack));
  EXPECT_EQ(host.PreviewTexts[1], "7 %@102,105#" + std::to_string(clWhite));
}

TEST(EngineTables, StrokeAngleTableAndPlgBltCheck) {
  HeadlessHost host;
  SetHost(&host);
  // InitEngineState needs an installed host to record the transfer check; the angle table is read
  // after the host is cleared.
  InitEngineState();
  EXPECT_TRUE(host.UsePlgBltRotation);  // our parallelogram transfer rotates exactly
  SetHost(nullptr);
  // A zero first argument gives 3.14159 whatever the second. Otherwise the result is atan(second /
  // first) + 1.5707, so swapping the arguments changes it.
  EXPECT_DOUBLE_EQ(StrokeAngle(0, 17), 3.14159);
  EXPECT_DOUBLE_EQ(StrokeAngle(0, -255), 3.14159);
  EXPECT_DOUBLE_EQ(StrokeAngle(3, -7), std::atan(-7.0 / 3.0) + 1.5707);
  EXPECT_DOUBLE_EQ(StrokeAngle(-7, 3), std::atan(3.0 / -7.0) + 1.5707);
  EXPECT_NE(StrokeAngle(3, -7), StrokeAngle(-7, 3));
  EXPECT_DOUBLE_EQ(StrokeAngle(255, 255), std::atan(1.0) + 1.5707);
  for (std::uint32_t v : ZeroHistogram) EXPECT_EQ(v, 0u);
}

TEST(EngineText, IsNumber) {
  // Only digits pass, and the empty string counts as a number; a sign, space or decimal point
  // rejects.
  EXPECT_TRUE(IsNumber(""));
  EXPECT_TRUE(IsNumber("0042"));
  EXPECT_FALSE(IsNumber("-5"));
  EXPECT_FALSE(IsNumber("12 "));
  EXPECT_FALSE(IsNumber("1.5"));
}
