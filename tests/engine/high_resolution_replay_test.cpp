// The high-resolution replay on hand-made stroke lists: the half-size first tenth and the one
// enlargement, the brush draws, the captions, a stop, a failure, and the SVG file's text.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"
#include "engine/effects/brush_stamps.h"
#include "engine/effects/high_resolution_replay.h"
#include "engine/effects/stroke_records.h"
#include "engine/headless_host.h"
#include "engine/operations/geometry.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

// `n` strokes spread over a 40 x 30 source found at model scale 2 (the first half) and 1.
std::vector<TAngledRect> HandMade(int n) {
  std::vector<TAngledRect> list;
  for (int i = 0; i < n; ++i) {
    TAngledRect s;
    s.Scale = i < n / 2 ? 2 : 1;
    s.X = (5 + 7 * i % 30) / s.Scale;
    s.Y = (4 + 5 * i % 24) / s.Scale;
    s.Width = 12 / s.Scale + i % 3;
    s.Length = 6 / s.Scale + 1;
    s.Angle = (37 * i) % 360;
    s.Color = int(RGB(40 + 9 * i, 200 - 7 * i, 30 + 11 * i));
    s.BrushIndex = i % 4;
    list.push_back(s);
  }
  return list;
}

void StampAt(const TAngledRect& s, double m, TBitmap& target) {
  StampStandardBrushStroke(s.X * m, s.Y * m, s.Width * m, s.Length * m, s.Angle, target, GetRValue(TColor(s.Color)),
                           GetGValue(TColor(s.Color)), GetBValue(TColor(s.Color)), s.BrushIndex);
}

class ReplayTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host.Source = TBitmap(40, 30);
    host.Result = RandomPicture(7, 40, 30);
    host.ResultWidth = 40;
    host.ResultHeight = 30;
    host.Background = RGB(250, 240, 200);
    host.Params = {20, 80, 25, 60, 30};  // P3 sets the stamps' opacity
    host.Busy = true;
  }
  void TearDown() override {
    EngineTest::TearDown();
    ClearStrokeRecords();
  }
  void Record(const std::vector<TAngledRect>& list) { Strokes() = {list, {}}; }
  // The replay worked out by hand: `halfCount` strokes on the half-size canvas, the
  // enlargement, the others at full size; `upTo` strokes in all.
  TBitmap Expected(const std::vector<TAngledRect>& list, double f, int halfCount, int upTo) {
    const int W = int(Round(40 * f)), H = int(Round(30 * f));
    TBitmap half(W / 2, H / 2);
    half.Fill(host.Background);
    for (int i = 0; i < halfCount && i < upTo; ++i) StampAt(list[std::size_t(i)], list[std::size_t(i)].Scale * f / 2, half);
    if (upTo <= halfCount) return half;
    TBitmap full(W, H);
    ResizeBilinear15(half, full);
    for (int i = halfCount; i < upTo; ++i) StampAt(list[std::size_t(i)], list[std::size_t(i)].Scale * f, full);
    return full;
  }
};

TEST_F(ReplayTest, FirstTenthAtHalfSizeThenOneEnlargement) {
  const struct {
    int strokes;
    double factor;
    int halfCount;
  } cases[] = {
      {20, 1.0, 2},   // 2 half-size stamps, the enlargement, 18 full-size ones
      {5, 2.5, 0},    // under 10 strokes: enlarged before the first
      {23, 1.55, 2},  // Round(62) x Round(46.5) = 62 x 46 (ties to even)
      {19, 1.0, 1},   // a tenth of 19 is 1 (rounded down, not up or to the nearest)
      {10, 2.0, 1},   // exactly one tenth
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strokes);
    const std::vector<TAngledRect> list = HandMade(c.strokes);
    Record(list);
    host.Busy = true;
    host.ReplayCaptions.clear();
    const TBitmap expected = Expected(list, c.factor, c.halfCount, c.strokes);
    EXPECT_EQ(RenderStrokesHD(c.factor), ReplayEnd::Completed);
    EXPECT_EQ(host.Result.Width(), int(Round(40 * c.factor)));
    EXPECT_EQ(host.Result.Height(), int(Round(30 * c.factor)));
    EXPECT_TRUE(host.Result == expected);
    EXPECT_EQ(host.ResultWidth, host.Result.Width());
    EXPECT_EQ(host.ResultHeight, host.Result.Height());
    EXPECT_FALSE(host.Busy);
    EXPECT_FALSE(host.Reporting);
    // The records are read, not changed: the replay can run again at another factor.
    EXPECT_EQ(Strokes().StrokeList.size(), list.size());
    // "i/a" while it runs (at least the first), "100 %" at the end.
    ASSERT_GE(host.ReplayCaptions.size(), 2u);
    EXPECT_EQ(host.ReplayCaptions.front(), "0/" + std::to_string(c.strokes));
    EXPECT_EQ(host.ReplayCaptions.back(), "100 %");
  }
  EXPECT_EQ(Round(40 * 1.55), 62);
  EXPECT_EQ(Round(30 * 1.55), 46);
}

TEST_F(ReplayTest, OnlyBrushesThatDoNotFitAreDrawn) {
  std::vector<TAngledRect> list = HandMade(12);
  for (TAngledRect& s : list) s.BrushIndex = 3;
  list[5].BrushIndex = 5;  // from a painting with custom brushes, replayed with the standard ones
  Record(list);
  RandomLogger = LogDraw;
  g_draws.clear();
  RenderStrokesHD(1.0);
  EXPECT_EQ(g_draws, std::vector<int>{4});

  // With two custom brushes, index 3 no longer fits; index 1 does.
  host.Painting4Custom = true;
  host.Painting4Brushes = {MakeCustomBrush(TBitmap(8, 8)), MakeCustomBrush(TBitmap(8, 8))};
  list[5].BrushIndex = 1;
  Record(list);
  host.Busy = true;
  g_draws.clear();
  RenderStrokesHD(1.0);
  EXPECT_EQ(g_draws, std::vector<int>(11, 2));
}

TEST_F(ReplayTest, AStopKeepsTheCanvasAsFarAsItGot) {
  const std::vector<TAngledRect> list = HandMade(30);  // the first 3 at half size
  // Each stroke pumps before its stamp, inside it and after it; the enlargement twice.
  const struct {
    int pump;
    int stamped;
  } cases[] = {
      {3, 1},   // after the first stroke, on the half-size canvas
      {12, 4},  // in the enlargement before the fourth stroke, which is stamped before the poll
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pump);
    Record(list);
    host.Busy = true;
    host.AbortRender = false;
    host.Pumps = 0;
    host.StopAtPump = c.pump;
    host.ReplayCaptions.clear();
    EXPECT_EQ(RenderStrokesHD(2.0), ReplayEnd::Stopped);
    EXPECT_TRUE(host.Result == Expected(list, 2.0, 3, c.stamped));
    EXPECT_EQ(host.ResultWidth, host.Result.Width());
    EXPECT_EQ(host.ReplayCaptions.back(), "100 %");
    EXPECT_FALSE(host.Busy);
    EXPECT_FALSE(host.Reporting);
  }
}

TEST_F(ReplayTest, AFailurePutsTheEarlierResultBack) {
  const TBitmap before = host.Result;
  Record(HandMade(30));
  for (int pump : {2, 16}) {  // inside the first stamp, and the fifth (after the enlargement)
    SCOPED_TRACE(pump);
    host.Busy = true;
    host.Pumps = 0;
    host.FailAtPump = pump;
    EXPECT_THROW(RenderStrokesHD(3.0), EOutOfMemory);
    EXPECT_TRUE(host.Result == before);
    EXPECT_EQ(host.ResultWidth, 40);
    EXPECT_EQ(host.ResultHeight, 30);
    EXPECT_FALSE(host.Busy);
    EXPECT_FALSE(host.Reporting);
  }
}

// A retouch patch replays its strokes into a box of the drawing: the box holds what a replay of
// the same strokes onto the whole drawing holds there, the strokes that run off its edges cut
// where the box ends, with either rotation of the brushes.
TEST_F(ReplayTest, StrokesReplayedIntoABoxAreThatPartOfTheWhole) {
  const std::vector<TAngledRect> list = HandMade(24);
  const double f = 3;
  const TRect box = Rect(25, 33, 95, 50);
  for (bool plg : {true, false}) {
    SCOPED_TRACE(plg);
    host.UsePlgBltRotation = plg;
    TBitmap whole(120, 90), part(box.Width(), box.Height());
    whole.Fill(host.Background);
    part.Fill(host.Background);
    ReplayStrokesOnto(whole, list, 0, 0, f, f);
    ReplayStrokesOnto(part, list, -box.Left, -box.Top, f, f);
    TBitmap expected(box.Width(), box.Height());
    TCanvas(expected).CopyRect(Rect(0, 0, box.Width(), box.Height()), whole, box);
    EXPECT_TRUE(part == expected);
    EXPECT_FALSE(part == TBitmap(box.Width(), box.Height()));
  }
}

// Replayed into a box in bands of rows on helper threads, the strokes leave the box, the
// generator and the user's brush slot as the replay in one band on the engine's thread does:
// the standard brushes under both rotations and the user's brushes (some strokes drawing theirs
// at random), at one scale and at two, over a box the strokes cross and one they overhang.
TEST_F(ReplayTest, StrokesReplayedInBandsAreThoseReplayedInOne) {
  std::vector<TAngledRect> list = HandMade(40);
  for (std::size_t i = 0; i < list.size(); i += 5) list[i].BrushIndex = 9;  // none of its own
  const std::vector<TBitmap> brushes = {MakeCustomBrush(RandomPicture(3, 60, 30)),
                                        MakeCustomBrush(RandomPicture(4, 50, 50))};
  const int helpers = ReplayHelpers;
  struct Case {
    bool plg, custom;
    double scaleX, scaleY;
    TRect box;
  } cases[] = {{false, false, 3, 3, Rect(10, 20, 110, 75)},
               {true, false, 3, 3, Rect(10, 20, 110, 75)},
               {true, true, 4, 2.5, Rect(-7, 5, 150, 66)},
               {false, true, 2, 2, Rect(0, 0, 80, 60)}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << n++);
    host.UsePlgBltRotation = c.plg;
    host.Painting4Custom = c.custom;
    host.Painting4Brushes = c.custom ? brushes : std::vector<TBitmap>{};
    auto replay = [&](int threads) {
      ReplayHelpers = threads;
      RandSeed = 77;
      host.Repository().Painting4Brush = brushes[0];
      TBitmap box(c.box.Width(), c.box.Height());
      box.Fill(host.Background);
      ReplayStrokesOnto(box, list, -c.box.Left, -c.box.Top, c.scaleX, c.scaleY);
      return std::tuple(box, RandSeed, host.Repository().Painting4Brush);
    };
    const auto one = replay(0);
    EXPECT_FALSE(std::get<0>(one) == TBitmap(c.box.Width(), c.box.Height()));
    for (int threads : {1, 3, 7}) {
      const auto banded = replay(threads);
      EXPECT_TRUE(std::get<0>(banded) == std::get<0>(one)) << threads;
      EXPECT_EQ(std::get<1>(banded), std::get<1>(one)) << threads;
      EXPECT_TRUE(std::get<2>(banded) == std::get<2>(one)) << threads;
    }
  }
  ReplayHelpers = helpers;
}

TEST(SvgFile, HeaderStrokeLinesAndClosingLineEachEndedByCrLf) {
  HeadlessHost host;
  SetHost(&host);
  host.Params = {0, 0, 0, 128, 0};
  SvgRotatedRect(10, 20, 8, 4, 0, RGB(255, 0, 0));
  SvgRotatedRect(30, 10, 6, 2, 90, RGB(0, 128, 255));
  EXPECT_EQ(SvgFileText(40, 30, Strokes().SvgLines),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"30\" width=\"40\">\r\n"
            "<polygon points=\"6,18,14,18,14,22,6,22\" style=\"fill:rgb(255,0,0)\" fill-opacity=\"0.5\" />\r\n"
            "<polygon points=\"31,7,31,13,29,13,29,7\" style=\"fill:rgb(0,128,255)\" fill-opacity=\"0.5\" />\r\n"
            "</svg>\r\n");
  EXPECT_EQ(Strokes().SvgLines.size(), 2u);
  SetHost(nullptr);
  ClearStrokeRecords();
}

}  // namespace
