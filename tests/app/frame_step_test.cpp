// The frame step that ends a render: cut and margin, edge rings, the lined frame, the inner
// shadows, the brush-stroke bands, the builders it calls, and a stopped render.
#include <gtest/gtest.h>

#include <vector>

#include "app/render/frame_builders.h"
#include "app/render/frame_step.h"
#include "common/test_pictures.h"
#include "engine/headless_host.h"
#include "engine/operations/triptych.h"

namespace {
constexpr TColor kFill = RGB(10, 20, 30);
constexpr TColor kLine = RGB(200, 210, 220);

// A picture whose every pixel says where it is: red x, green y, blue 150.
TBitmap Positions(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(b, x, y, x & 255, y & 255, 150);
  return b;
}

bool IsColour(const TBitmap& b, int x, int y, TColor c) {
  return Get(b, x, y) == std::array<int, 3>{GetRValue(c), GetGValue(c), GetBValue(c)};
}

struct StrokeCall {
  int w, h, minSize, maxSize, strokes, edge, precision;
};

// Counts the builders' requests to show the framed picture at 100 %.
struct ZoomCountingHost : HeadlessHost {
  int zoomsTo100 = 0;
  void ZoomTo100() override { ++zoomsTo100; }
};

struct FrameStepTest : ::testing::Test {
  ZoomCountingHost host;
  std::vector<StrokeCall> calls;
  void SetUp() override {
    SetHost(&host);
    host.FrameFill = kFill;
    host.Frame.LineColour = kLine;
    host.Busy = true;
  }
  void TearDown() override {
    SetBandStrokePainter(nullptr);
    SetHost(nullptr);
  }
  // A painter that records its calls and paints the strip's own pixels inverted, so that the
  // merge shows which rows took the strokes.
  void RecordStrokes() {
    SetBandStrokePainter([this](TBitmap& s, TBitmap& d, int a, int b, int c, int e, int p) {
      calls.push_back({s.Width(), s.Height(), a, b, c, e, p});
      for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width() * 3; ++x) d.ScanLine(y)[x] = std::uint8_t(255 - s.ScanLine(y)[x]);
    });
  }
  void Frame(int style, int margin) {
    host.Frame.On = true;
    host.Frame.Style = style;
    host.Frame.Margin = margin;
  }
};
}  // namespace

TEST_F(FrameStepTest, UntickedKeepsTheSourceSizeAndCutsALargerResultToItsCentre) {
  host.Result = Positions(40, 30);
  EXPECT_TRUE(FrameStep(40, 30));
  EXPECT_EQ(host.Result, Positions(40, 30));
  EXPECT_FALSE(host.Busy);

  host.Result = Positions(50, 36);
  ASSERT_TRUE(FrameStep(40, 30));
  ASSERT_EQ(host.Result.Width(), 40);
  ASSERT_EQ(host.Result.Height(), 30);
  EXPECT_EQ(Get(host.Result, 0, 0), (std::array<int, 3>{5, 3, 150}));
  EXPECT_EQ(Get(host.Result, 39, 29), (std::array<int, 3>{44, 32, 150}));
  EXPECT_EQ(host.ResultWidth, 40);
  EXPECT_EQ(host.ResultHeight, 30);
}

TEST_F(FrameStepTest, SolidAndLinedMarginsWithTheirRings) {
  struct Case {
    int style, margin, w, h, at;  // the picture's top-left lies at (at, at)
  } cases[] = {{0, 150, 550, 450, 75}, {1, 150, 550, 450, 75}, {0, 151, 551, 451, 75}, {1, 3, 403, 303, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " margin " << c.margin);
    Frame(c.style, c.margin);
    host.Result = Positions(400, 300);
    ASSERT_TRUE(FrameStep(400, 300));
    const TBitmap& r = host.Result;
    ASSERT_EQ(r.Width(), c.w);
    ASSERT_EQ(r.Height(), c.h);
    // Two rings of the fill colour from (at, at) to (W - at - 1, H - at - 1): the picture's two
    // outermost rings, except that an odd margin leaves its right and bottom margin one pixel
    // wider and the rings there one pixel further out.
    const int right = c.w - c.at - 1, bottom = c.h - c.at - 1;
    for (int ring = 0; ring < 2; ++ring) {
      EXPECT_TRUE(IsColour(r, c.at + ring, c.at + 100, kFill));
      EXPECT_TRUE(IsColour(r, right - ring, c.at + 100, kFill));
      EXPECT_TRUE(IsColour(r, c.at + 100, c.at + ring, kFill));
      EXPECT_TRUE(IsColour(r, c.at + 100, bottom - ring, kFill));
    }
    EXPECT_EQ(Get(r, c.at + 2, c.at + 2), (std::array<int, 3>{2, 2, 150}));
    const int lastX = right - 2 - c.at, lastY = bottom - 2 - c.at;
    EXPECT_EQ(Get(r, right - 2, bottom - 2), (std::array<int, 3>{lastX & 255, lastY & 255, 150}));
    if (c.style == 1) {
      // The line: corners (72, 72) and (477, 377) for margin 150; beyond the edge for margin 3.
      const int v = (c.margin - 5) / 2;
      if (v >= 0) {
        for (TPoint p : {TPoint{v, c.h / 2}, TPoint{c.w - v - 1, c.h / 2}, TPoint{c.w / 2, v}, TPoint{c.w / 2, c.h - v - 1}})
          EXPECT_TRUE(IsColour(r, p.X, p.Y, kLine)) << p.X << "," << p.Y;
        EXPECT_TRUE(IsColour(r, v - 1, c.h / 2, kFill));
      } else {
        EXPECT_TRUE(IsColour(r, 0, c.h / 2, kFill));
      }
    }
  }
}

TEST_F(FrameStepTest, MarginZeroHasNoRingsButBrushStrokeBandsTenDeep) {
  Frame(0, 0);
  host.Result = Positions(60, 40);
  ASSERT_TRUE(FrameStep(60, 40));
  EXPECT_EQ(host.Result, Positions(60, 40));

  RecordStrokes();
  Frame(5, 0);
  host.Result = Positions(60, 40);
  ASSERT_TRUE(FrameStep(60, 40));
  ASSERT_EQ(calls.size(), 4u);
  // Top, bottom, left, right; sizes band div 3 + 20 (at most 120) and + 18 (at most 100).
  const StrokeCall want[4] = {{60, 10, 23, 150, 40, 0, 190}, {60, 10, 23, 150, 40, 0, 190},
                              {10, 40, 21, 150, 55, 0, 230}, {10, 40, 21, 150, 55, 0, 230}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].w, want[i].w);
    EXPECT_EQ(calls[i].h, want[i].h);
    EXPECT_EQ(calls[i].minSize, want[i].minSize);
    EXPECT_EQ(calls[i].strokes, want[i].strokes);
    EXPECT_EQ(calls[i].precision, want[i].precision);
  }
  EXPECT_FALSE(host.FinalizeRunning);
  EXPECT_EQ(host.FinishingAnimation, (std::vector<bool>{true, false}));
}

TEST_F(FrameStepTest, BandMergeTakesTheOuterHalfAndFadesTwentyRows) {
  // One top band 60 deep on a plain picture, the strokes a flat colour: rows 0..31 take the
  // strokes, rows 32..49 mix 5 % more of the picture each, rows from 50 keep the picture.
  TBitmap p = Grey(8, 80, 200);
  PaintStrokeBand(p, TBandSide::Top, 60, RGB(0, 0, 0), [](TBitmap&, TBitmap& d, int, int, int, int, int) {
    d.Fill(RGB(100, 100, 100));
  });
  for (int y = 0; y < 80; ++y) {
    const int d = y - 30;
    const int want = y <= 31 ? 100 : d <= 20 ? (200 * 5 * d + (100 - 5 * d) * 100) / 100 : 200;
    ASSERT_EQ(At(p, 3, y, 1), want) << y;
  }
  // The right band counts from its first column: columns with k > half take the strokes.
  TBitmap q = Grey(80, 4, 200);
  PaintStrokeBand(q, TBandSide::Right, 60, RGB(0, 0, 0), [](TBitmap&, TBitmap& d, int, int, int, int, int) {
    d.Fill(RGB(100, 100, 100));
  });
  for (int x = 0; x < 80; ++x) {
    const int k = x - 20, d = 30 - k;
    const int want = k < 0 ? 200 : k > 30 ? 100 : d <= 20 ? (200 * 5 * d + (100 - 5 * d) * 100) / 100 : 200;
    ASSERT_EQ(At(q, x, 2, 0), want) << x;
  }
  // A band deeper than the picture paints and merges only the picture's rows.
  TBitmap small = Grey(5, 6, 200);
  int seenHeight = 0;
  PaintStrokeBand(small, TBandSide::Bottom, 10, RGB(0, 0, 0), [&](TBitmap& s, TBitmap& d, int, int, int, int, int) {
    seenHeight = s.Height();
    d.Fill(RGB(100, 100, 100));
  });
  EXPECT_EQ(seenHeight, 6);
  EXPECT_EQ(At(small, 0, 0, 0), 200 * 5 * 1 / 100 + 95);  // k = 4: d = 1
  EXPECT_EQ(At(small, 0, 5, 0), 100);                     // k = 9 > half
}

TEST_F(FrameStepTest, InnerShadowDarkensTopAndLeftAndSmoothsTheCorner) {
  // A realistic frame of a plain light frame picture: shadow on the drawing, then on the
  // margin, and the 10 x 10 corner smoothed; checked where the two do not overlap.
  TBitmap p = Grey(30, 20, 200);
  InnerFrameShadow(p);
  EXPECT_EQ(At(p, 20, 0, 0), 120);   // top edge: drop 80
  EXPECT_EQ(At(p, 20, 5, 0), 160);   // row 5: drop 40
  EXPECT_EQ(At(p, 20, 11, 0), 200);  // beyond 10 rows
  EXPECT_EQ(At(p, 0, 15, 0), 120);   // left edge
  EXPECT_EQ(At(p, 12, 14, 0), 200);
  // Corner: interior pixels of the 10 x 10 block are their 3 x 3 mean.
  TBitmap q = Grey(30, 20, 200);
  ShadePanelEdges(q, 0, 0, 30, 20);
  int sum = 0;
  for (int y = 3; y <= 5; ++y)
    for (int x = 3; x <= 5; ++x) sum += At(q, x, y, 0);
  EXPECT_EQ(At(p, 4, 4, 0), sum / 9);
  EXPECT_EQ(At(p, 9, 9, 0), At(q, 9, 9, 0));  // the block's border is not blurred
}

TEST_F(FrameStepTest, PictureFramesShadeTwiceAndCallTheirBuilder) {
  // The custom frame: 120 x 100, an opaque band 10 pixels deep around a transparent hole.
  host.TransparentFrame = TBitmap(120, 100, PixelFormat::pf32bit);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x) {
      std::uint8_t* p = host.TransparentFrame.ScanLine(y) + x * 4;
      const bool band = x < 10 || y < 10 || x >= 110 || y >= 90;
      p[0] = 40, p[1] = std::uint8_t(x), p[2] = std::uint8_t(y), p[3] = band ? 255 : 0;
    }
  host.Frame.RealisticNumber = 4;
  host.Frame.ColouredNumber = 2;
  host.Frame.Tint[0] = 30, host.Frame.Tint[1] = -20, host.Frame.Tint[2] = 10;
  for (int style : {2, 3, 6}) {
    SCOPED_TRACE(style);
    const bool shaded = style != 6;
    // What the step must give: the shadow on the drawing, the solid margin with its rings, the
    // shadow again on the framed picture, then the style's builder.
    TBitmap drawing = Positions(60, 40);
    if (shaded) InnerFrameShadow(drawing);
    host.Result = drawing;
    Frame(0, 20);
    ASSERT_TRUE(FrameStep(60, 40));
    TBitmap want = host.Result;
    if (shaded) InnerFrameShadow(want);
    if (style == 2) AddFrame(want, 4);
    if (style == 3) AddColorFrame(want, 2);
    if (style == 6) AddCustomFrame(want, host.TransparentFrame, true);

    host.zoomsTo100 = 0;
    host.Result = Positions(60, 40);
    Frame(style, 20);
    ASSERT_TRUE(FrameStep(60, 40));
    EXPECT_EQ(host.Result, want);
    EXPECT_EQ(host.ResultWidth, want.Width());
    EXPECT_EQ(host.ResultHeight, want.Height());
    // The realistic and coloured builders show the framed drawing at 100 %.
    EXPECT_EQ(host.zoomsTo100, shaded ? 1 : 0);
  }
}

TEST_F(FrameStepTest, TriptychGetsTheMarginAndNoMarginBefore) {
  Frame(4, 6);
  host.Frame.Gap = 3;
  host.Result = Positions(30, 20);
  ASSERT_TRUE(FrameStep(30, 20));
  TBitmap want = Positions(30, 20);
  MakeTriptych(want, 6);
  EXPECT_EQ(host.Result, want);
  EXPECT_EQ(host.ResultWidth, 30 + 6 + 6 - 1);
  EXPECT_EQ(host.ResultHeight, 26);
}

TEST_F(FrameStepTest, AStoppedRenderOnlyTidiesUp) {
  RecordStrokes();
  Frame(5, 40);
  host.AbortRender = true;
  host.Reporting = true;
  host.Result = Positions(70, 50);
  host.ResultWidth = host.ResultHeight = 999;
  EXPECT_FALSE(FrameStep(60, 40));
  EXPECT_EQ(host.Result, Positions(70, 50));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(host.ResultWidth, 60);
  EXPECT_EQ(host.ResultHeight, 40);
  EXPECT_FALSE(host.Busy);
  EXPECT_FALSE(host.Reporting);
}

TEST_F(FrameStepTest, BrushStrokesPaintOverThePlainFrameOfTheirMargin) {
  Frame(5, 20);
  host.Result = Positions(40, 30);
  ASSERT_TRUE(FrameStep(40, 30));
  TBitmap brushes = host.Result;
  Frame(0, 20);
  host.Result = Positions(40, 30);
  ASSERT_TRUE(FrameStep(40, 30));
  EXPECT_EQ(brushes.Width(), host.Result.Width());
  EXPECT_NE(brushes, host.Result);
  EXPECT_FALSE(host.Busy);
}

TEST_F(FrameStepTest, BrushStrokeFrameGivesTheSameDrawingTwice) {
  if (!BandStrokePainter()) GTEST_SKIP() << "no brush-stroke engine in this build";
  Frame(5, 60);
  std::uint64_t hashes[2];
  for (std::uint64_t& h : hashes) {
    host.Result = RandomPicture(7, 120, 90);
    ASSERT_TRUE(FrameStep(120, 90));
    h = PictureHash(host.Result);
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}
