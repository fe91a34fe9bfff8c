// Painting 4: the number of passes, the order of the first draws, determinism, the falling model
// scale, the stroke records at the end and at a stop, painting over, tiny pictures, the
// candidates judged from sums against the same candidates measured pixel by pixel, and the helper
// threads (the same pictures with any number; when they start).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <tuple>
#include <vector>

#include "common/draw_log.h"
#include "common/test_pictures.h"
#include "engine/effects/brush_stamps.h"
#include "engine/effects/painting_4.h"
#include "engine/effects/stroke_records.h"
#include "engine/headless_host.h"
#include "engine/operations/geometry.h"
#include "engine/worker_crew.h"
#include "platform/graphics/random.h"

namespace {

// Raises the stop flag at the chosen pump, or at the first pump after a draw; or hides the
// preview at its chosen look (the run looks once before each candidate).
struct StoppingHost : HeadlessHost {
  int StopAt = 1 << 30;
  bool StopAfterADraw = false;
  int HideAtLook = 1 << 30;
  int Looks = 0;
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    if (Pumps >= StopAt || (StopAfterADraw && !g_draws.empty())) AbortRender = true;
  }
  bool PreviewVisible() override { return ++Looks < HideAtLook && ParametersVisible; }
};

// Large patches of a few colours: a picture that strokes can follow.
TBitmap Patches(int w, int h) {
  TBitmap b(w, h);
  const TColor colours[4] = {RGB(200, 40, 30), RGB(30, 160, 60), RGB(240, 220, 80), RGB(20, 30, 120)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = colours[((x * 3 / w) + 2 * (y * 2 / h) + (x + y < w / 2 ? 1 : 0)) % 4];
      Put(b, x, y, GetRValue(c), GetGValue(c), GetBValue(c));
    }
  return b;
}

struct Painting4Test : ::testing::Test {
  StoppingHost host;
  std::mt19937 gen{4};
  void SetUp() override {
    SetHost(&host);
    host.Params = {20, 80, 25, 0, 30};
    ClearStrokeRecords();
  }
  void TearDown() override {
    RandomLogger = nullptr;
    SetHost(nullptr);
    ClearStrokeRecords();
  }
  // A main-window run as "Draw !" makes it: the working pictures at 1/scale of the source.
  void Paint(const TBitmap& source, int scale) {
    host.Source = source;
    if (host.NewPainting) host.Result = source;
    host.Busy = true;
    TBitmap s = source, w1(source.Width() / scale, source.Height() / scale), w2 = w1;
    SmoothResize(s, w1);
    SmoothResize(s, w2);
    const auto& p = host.Params;
    RenderPainting4(w1, w2, p[0], p[1], p[2], p[3], p[4], scale, false);
  }
  // A live preview of the whole of `source` (its side, a square crop) with the sliders' values.
  TBitmap PreviewOf(const TBitmap& source, int side) {
    host.ParametersVisible = true;
    host.Source = source;
    host.CropSize = side;
    TBitmap small(side / 7, side / 7), work = small, out(side, side);
    const auto& p = host.Params;
    RenderPainting4(small, work, p[0], p[1], p[2], p[3], p[4], 7, true, &out);
    host.ParametersVisible = false;
    return out;
  }
  // The recorded strokes stamped again on a blank canvas, cut to the source's size.
  TBitmap Replay(int width, int height, int scale) const {
    TBitmap canvas((width / scale) * scale + scale, (height / scale) * scale + scale);
    canvas.Fill(host.Background);
    for (const TAngledRect& r : Strokes().StrokeList)
      StampStandardBrushStroke(r.X * r.Scale, r.Y * r.Scale, r.Width * r.Scale, r.Length * r.Scale, r.Angle, canvas,
                               GetRValue(r.Color), GetGValue(r.Color), GetBValue(r.Color), r.BrushIndex);
    TBitmap cut(width, height);
    TCanvas(cut).Draw(0, 0, canvas);
    return cut;
  }
};

TEST_F(Painting4Test, NumberOfPasses) {
  // A 4000 x 3000 photo gives a 571 x 428 working picture at scale 7.
  EXPECT_EQ(Painting4Passes(571, 428, 7, 25), 1326);
  EXPECT_EQ(Painting4Passes(571, 428, 7, 0), 7);
  EXPECT_EQ(Painting4Passes(1, 1, 7, 0), 1);
  EXPECT_EQ(Painting4Passes(0, 0, 7, 100), 1);
}

TEST_F(Painting4Test, FirstCandidateDrawsPositionsWidthLengthAngle) {
  RandomLogger = LogDraw;
  host.StopAfterADraw = true;  // at the first pump, a few candidates in
  g_draws.clear();
  Paint(RandomPicture(gen, 70, 70), 7);
  // The first candidate's draws.
  auto first = [](std::size_t n) {
    return std::vector<int>(g_draws.begin(), g_draws.begin() + std::ptrdiff_t(std::min(n, g_draws.size())));
  };
  // Scale 5 at the first pass: a 14 x 14 model; the width is not drawn on a new canvas.
  EXPECT_EQ(first(6), (std::vector<int>{12, 12, 12, 12, 51, 360}));

  ClearStrokeRecords();
  host.NewPainting = false;
  host.AbortRender = false;
  host.Pumps = 0;
  g_draws.clear();
  Paint(RandomPicture(gen, 70, 70), 1);
  // 27 passes at full size: the width below (N - k) * maxSize comes before the length.
  EXPECT_EQ(first(7), (std::vector<int>{68, 68, 68, 68, 27 * 81, g_draws.size() > 5 ? g_draws[5] : -1, 360}));
  ASSERT_GE(g_draws.size(), 6u);
  EXPECT_GE(g_draws[5], 21);  // a length below the width drawn, at least minSize
}

TEST_F(Painting4Test, SameHashTwiceAndTheScaleFalls) {
  const TBitmap source = Patches(120, 90);
  Paint(source, 7);
  const auto first = PictureHash(host.Result);
  const std::vector<TAngledRect> strokes = Strokes().StrokeList;
  ASSERT_GT(strokes.size(), 20u);
  Paint(source, 7);
  EXPECT_EQ(PictureHash(host.Result), first);
  EXPECT_EQ(Strokes().StrokeList.size(), strokes.size());
  EXPECT_EQ(Strokes().SvgLines.size(), strokes.size());
  EXPECT_FALSE(host.Result == source);

  // Found at 1/5 of the size first and at full size last, never going back up.
  EXPECT_EQ(strokes.front().Scale, 5);
  EXPECT_EQ(strokes.back().Scale, 1);
  for (std::size_t i = 1; i < strokes.size(); ++i) EXPECT_LE(strokes[i].Scale, strokes[i - 1].Scale);
  for (const TAngledRect& r : strokes) {
    EXPECT_GE(r.X, 2);
    EXPECT_LT(r.X * r.Scale, 120);
    EXPECT_GE(r.Left, 0);
    EXPECT_LE(r.Right * r.Scale, 120);
  }
  EXPECT_EQ(host.StrokeButtonsShown, 2);
}

TEST_F(Painting4Test, AStopLeavesRecordsLinesAndPictureInAgreement) {
  const TBitmap source = Patches(80, 60);
  for (int stopAt : {1, 150, 2000}) {
    ClearStrokeRecords();
    host.AbortRender = false;
    host.Pumps = 0;
    host.StopAt = stopAt;
    Paint(source, 7);
    EXPECT_FALSE(host.Busy);
    EXPECT_FALSE(host.Reporting);
    EXPECT_EQ(Strokes().SvgLines.size(), Strokes().StrokeList.size());
    // The result pane shows exactly the recorded strokes.
    EXPECT_TRUE(host.Result == Replay(80, 60, 7)) << stopAt;
  }
  EXPECT_GT(Strokes().StrokeList.size(), 0u);
}

TEST_F(Painting4Test, PaintingOverAppendsAndThePreviewRecordsNothing) {
  const TBitmap source = Patches(60, 50);
  Paint(source, 7);
  const std::vector<TAngledRect> first = Strokes().StrokeList;
  const std::vector<std::string> lines = Strokes().SvgLines;

  // The preview paints into its own picture and leaves the records alone.
  host.ParametersVisible = true;
  TBitmap small(50 / 7, 50 / 7), work = small, out(50, 50);
  host.CropSize = 50;
  RenderPainting4(small, work, 20, 80, 25, 0, 30, 7, true, &out);
  EXPECT_EQ(Strokes().StrokeList.size(), first.size());
  EXPECT_EQ(host.StrokeButtonsShown, 1);
  host.ParametersVisible = false;

  host.NewPainting = false;
  Paint(source, 1);
  const std::vector<TAngledRect>& all = Strokes().StrokeList;
  ASSERT_GT(all.size(), first.size());
  EXPECT_EQ(Strokes().SvgLines.size(), all.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(all[i].X, first[i].X);
    EXPECT_EQ(Strokes().SvgLines[i], lines[i]);
  }
  EXPECT_EQ(all.back().Scale, 1);
}

TEST_F(Painting4Test, TinyPicturesPaintWithoutReadingOutside) {
  for (int side : {1, 2, 3, 14, 15, 21}) {
    for (bool preview : {false, true}) {
      ClearStrokeRecords();
      host.AbortRender = false;
      host.ParametersVisible = preview;
      host.CropSize = side;
      const TBitmap source = RandomPicture(gen, side, side + 1);
      if (preview) {
        TBitmap small(side / 7, side / 7), work = small, out(side, side);
        host.Source = source;
        RenderPainting4(small, work, 20, 80, 25, 0, 30, 7, true, &out);
        EXPECT_EQ(out.Width(), side);
      } else {
        Paint(source, 7);
        EXPECT_EQ(host.Result.Width(), side);
        EXPECT_EQ(Strokes().SvgLines.size(), Strokes().StrokeList.size());
      }
    }
  }
}


// Candidates turned down from the sums alone are the ones that measuring every pixel turns down,
// and the run paints and records the same strokes either way: new paintings, a painting over the
// result, previews, extreme sliders, pictures of a few pixels and a wide strip (its models 64,
// 128 and 256 pixels wide: the model's sums are kept in blocks of 64 columns).
TEST_F(Painting4Test, TheSumsDecideAsMeasuringEveryPixelDoes) {
  static long ruledOut, disagreements;
  struct Case {
    TBitmap source;
    std::array<int, 5> params;
    int mode;  // 0 new painting, 1 painting over, 2 preview
  };
  const std::array<int, 5> factory = {20, 80, 25, 0, 30}, extreme = {255, 255, 100, 255, 255};
  const std::vector<Case> cases = {
      {Patches(120, 90), factory, 0},           {RandomPicture(gen, 70, 50), factory, 0},
      {Patches(90, 70), {5, 30, 60, 0, 80}, 0}, {Patches(60, 50), factory, 1},
      {Patches(100, 100), factory, 2},          {Patches(30, 24), extreme, 0},
      {Patches(28, 28), extreme, 2},            {RandomPicture(gen, 2, 2), extreme, 1},
      {RandomPicture(gen, 1, 17), extreme, 1},  {RandomPicture(gen, 2, 2), extreme, 2},
      {Patches(256, 20), factory, 0},
  };
  auto run = [&](const Case& c) {
    ClearStrokeRecords();
    host.AbortRender = false;
    host.Params = c.params;
    host.NewPainting = c.mode != 1;
    host.ParametersVisible = c.mode == 2;
    if (c.mode == 1) host.Result = c.source;
    if (c.mode == 2) {
      const int side = std::max(c.source.Width(), c.source.Height());
      host.Source = c.source;
      host.CropSize = side;
      TBitmap small(side / 7, side / 7), work = small, out(side, side);
      const auto& p = c.params;
      RenderPainting4(small, work, p[0], p[1], p[2], p[3], p[4], 7, true, &out);
      return std::pair(PictureHash(out), std::vector<TAngledRect>{});
    }
    Paint(c.source, c.mode == 1 ? 1 : 7);
    return std::pair(PictureHash(host.Result), Strokes().StrokeList);
  };
  auto fields = [](const TAngledRect& r) {
    return std::tuple(r.X, r.Y, r.Width, r.Length, r.Angle, r.Color, r.Left, r.Right, r.Top, r.Bottom, r.Scale,
                      r.BrushIndex);
  };
  for (const Case& c : cases) {
    // Every pixel measured, one candidate after another.
    const std::int64_t area = Painting4QuickArea;
    const int helpers = Painting4Helpers;
    Painting4QuickArea = 0;
    Painting4Helpers = 0;
    const auto literal = run(c);
    Painting4QuickArea = area;
    Painting4Helpers = helpers;
    Painting4DecisionProbe = [](bool out, bool wins) {
      ruledOut += out;
      disagreements += out && wins;
    };
    const auto quick = run(c);
    Painting4DecisionProbe = nullptr;
    EXPECT_EQ(quick.first, literal.first) << c.source.Width() << "x" << c.source.Height() << " mode " << c.mode;
    ASSERT_EQ(quick.second.size(), literal.second.size());
    for (std::size_t i = 0; i < quick.second.size(); ++i) EXPECT_EQ(fields(quick.second[i]), fields(literal.second[i])) << i;
  }
  EXPECT_EQ(disagreements, 0);
  EXPECT_GT(ruledOut, 10000);
}

// Helper threads prepare the candidates judged from sums and measure those of larger models; how
// many there are changes no picture, record or draw, and a stop leaves the generator where the
// stopped candidate found it, as the run that draws each candidate just before judging it does.
TEST_F(Painting4Test, HelperThreadsChangeNothing) {
  const int helpers = Painting4Helpers;
  const TBitmap source = Patches(120, 90);
  auto preview = [&] { return PreviewOf(source, 120); };
  struct Outcome {
    std::uint64_t painting, over, preview;
    std::size_t strokes;
    std::uint32_t seed;
  };
  auto all = [&] {
    ClearStrokeRecords();
    host.NewPainting = true;
    Paint(source, 7);
    Outcome o{PictureHash(host.Result), 0, 0, Strokes().StrokeList.size(), RandSeed};
    host.NewPainting = false;
    Paint(source, 1);
    o.over = PictureHash(host.Result);
    o.preview = PictureHash(preview());
    return o;
  };
  const std::int64_t sumsArea = Painting4QuickArea, bandedArea = Painting4BandedRebuildArea;
  // The errors and sums rebuilt a band of rows to a thread, on every model here.
  Painting4BandedRebuildArea = 0;
  // Models judged from sums, and the same pictures as models too large for them, whose candidates
  // the helpers measure against the trial canvas.
  for (std::int64_t area : {sumsArea, std::int64_t(0)}) {
    Painting4QuickArea = area;
    Painting4Helpers = 0;
    const Outcome alone = all();
    // 4 helpers, then 4 whose candidates the engine's thread prepares again whenever it finds
    // one still in a helper's hands.
    for (int n : {1, 4, -4}) {
      Painting4Helpers = std::abs(n);
      const std::chrono::microseconds rescue = Painting4RescueAfter;
      if (n < 0) Painting4RescueAfter = std::chrono::microseconds(0);
      const Outcome shared = all();
      Painting4RescueAfter = rescue;
      EXPECT_EQ(shared.painting, alone.painting) << n << " " << area;
      EXPECT_EQ(shared.over, alone.over) << n << " " << area;
      EXPECT_EQ(shared.preview, alone.preview) << n << " " << area;
      EXPECT_EQ(shared.strokes, alone.strokes) << n << " " << area;
      EXPECT_EQ(shared.seed, alone.seed) << n << " " << area;
    }
  }
  Painting4QuickArea = sumsArea;
  Painting4BandedRebuildArea = bandedArea;

  // Stops before the first candidate, inside the first sub-iteration and late in the run.
  for (int look : {1, 4, 3000}) {
    auto stoppedSeed = [&](std::int64_t area, int n) {
      const std::int64_t keep = Painting4QuickArea;
      Painting4QuickArea = area;
      Painting4Helpers = n;
      host.AbortRender = false;
      host.Looks = 0;
      host.HideAtLook = look;
      preview();
      host.HideAtLook = 1 << 30;
      Painting4QuickArea = keep;
      EXPECT_TRUE(host.AbortRender);
      return RandSeed;
    };
    const std::uint32_t literal = stoppedSeed(0, 0);
    EXPECT_EQ(stoppedSeed(Painting4QuickArea, 0), literal) << look;
    EXPECT_EQ(stoppedSeed(Painting4QuickArea, 3), literal) << look;
    EXPECT_EQ(stoppedSeed(0, 3), literal) << look;
  }
  Painting4Helpers = helpers;
}

// The helpers a sub-iteration takes by default. One or two processors (0 or 1 helper), the
// preview and the sums keep the counts they had; measured, the 12-megapixel model takes up to
// four, and so do models of one to four megapixels where three or more are to be had (one or
// two would not speed them up).
TEST(Painting4Helpers, DefaultCounts) {
  constexpr std::int64_t kFull = 4000 * 3000, kHalf = 2000 * 1500, kThird = 1333 * 1000, kSmall = 1280 * 800;
  const struct Case {
    int usable;
    std::int64_t area;
    int count;
    bool measure, preview;
    int expected;
  } cases[] = {
      {7, kFull, 1787, true, false, 4},  {7, kHalf, 1787, true, false, 4}, {7, kThird, 1787, true, false, 4},
      {7, kSmall, 1787, true, false, 0}, {3, kHalf, 1787, true, false, 3}, {2, kHalf, 1787, true, false, 0},
      {2, kFull, 1787, true, false, 2},  {1, kFull, 1787, true, false, 1}, {1, kHalf, 1787, true, false, 0},
      {0, kFull, 1787, true, false, 0},  {7, 200000, 1787, false, false, 1}, {7, 20000, 1787, false, false, 0},
      {7, 200000, 30, false, false, 0},  {7, 48400, 212, false, true, 6},  {1, 48400, 212, false, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Painting4DefaultHelpers(c.usable, c.area, c.count, c.measure, c.preview), c.expected)
        << c.usable << " usable, " << c.area << " pixels, " << c.count << (c.measure ? " measured" : " from sums")
        << (c.preview ? ", preview" : "");
}

// The helpers start with the first sub-iteration that has work for them and serve the preview's
// later ticks without starting again; sub-iterations of a few candidates leave the work to the
// engine's thread.
TEST_F(Painting4Test, HelpersOutliveAPreviewTickAndStartOnlyWhereTheyPay) {
  const int helpers = Painting4Helpers;
  static int starts;
  starts = 0;
  WorkerCrewStartProbe = [](int) { ++starts; };
  const TBitmap source = Patches(120, 90);
  auto preview = [&] { PreviewOf(source, 120); };
  // Two candidates a sub-iteration: as many helpers as the machine may have, and none starts.
  Painting4Helpers = -1;
  host.Params = {20, 80, 25, 0, 0};
  preview();
  EXPECT_EQ(starts, 0);
  // Two helpers asked for: started for the first tick (unless still there from an earlier
  // run), not again for the next.
  Painting4Helpers = 2;
  host.Params = {20, 80, 25, 0, 30};
  preview();
  EXPECT_LE(starts, 2);
  starts = 0;
  preview();
  EXPECT_EQ(starts, 0);
  WorkerCrewStartProbe = nullptr;
  Painting4Helpers = helpers;
}

}  // namespace
