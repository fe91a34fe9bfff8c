// The stroke painter of paintings 1 and 8: hand-worked fits on a 5 x 5 fixture, the order of its
// random draws, the refinement, stops, and the same pixels from every fitting code.
#include <gtest/gtest.h>

#include "common/draw_log.h"
#include "common/test_pictures.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/effects/stroke_painter.h"
#include "engine/headless_host.h"
#include "engine/store/repository.h"
#include "engine/store/strip_tile.h"
#include "platform/graphics/random.h"

namespace {

HeadlessHost& SharedHost() {
  static HeadlessHost host;
  return host;
}

struct StrokePainterTest : ::testing::Test {
  HeadlessHost& host = SharedHost();
  TBitmap savedBrush;
  void SetUp() override {
    SetHost(&host);
    host.AbortRender = false;
    host.Busy = false;
    host.ParametersVisible = false;
    host.CustomBrush = false;
    host.Effect = 20;
    host.Params = {50, 25, 70, 85, 215};
    savedBrush = host.Repository().CustomBrush;
    g_draws.clear();
  }
  void TearDown() override {
    RandomLogger = nullptr;
    UseStrokeFitCode(StrokeFitCode::Widest);
    host.Repository().CustomBrush = savedBrush;
    SetHost(nullptr);
  }
  TBitmap Paint(const TBitmap& src, int size, int maxStrokes, int candidates, int pass) {
    TBitmap canvas = src;
    PaintBrushStrokes(src, canvas, size, maxStrokes, candidates, pass);
    return canvas;
  }
};

// ---- The fit, worked out by hand on a 5 x 5 picture ----

// Around (3, 3) a 4 x 4 brush covers columns and rows 1..4. Pixels 1..3 hold (100, 60, 20) but
// (1, 1) = (109, 60, 29) and (3, 3) = (101, 60, 21); the last row and column hold (10, 10, 10).
TBitmap FitFixture() {
  TBitmap src(5, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) Put(src, x, y, 100, 60, 20);
  Put(src, 1, 1, 109, 60, 29);
  Put(src, 3, 3, 101, 60, 21);
  for (int k = 0; k < 5; ++k) {
    Put(src, 4, k, 10, 10, 10);
    Put(src, k, 4, 10, 10, 10);
  }
  return src;
}

// A 4 x 4 brush of red `level`, with single pixels set to other reds.
TBitmap Brush(int level, std::vector<std::array<int, 3>> pixels = {}) {
  TBitmap b = Grey(4, 4, level);
  for (const auto& p : pixels) Put(b, p[0], p[1], p[2], p[2], p[2]);
  return b;
}

TEST_F(StrokePainterTest, FitOnAFiveByFivePicture) {
  const TBitmap src = FitFixture();
  const TBitmap full = Brush(0);                  // lays paint everywhere, weight 255
  const TBitmap holed = Brush(0, {{0, 0, 250}});  // no paint over (1, 1)
  const TBitmap lighter = Brush(0, {{2, 2, 100}});  // weight 155 where the step is 0
  struct Case {
    const char* what;
    std::vector<TBitmap> brushes;
    int brush, error, r, g, b;
  };
  // The mean leaves out the last row and column: over the 9 pixels 1..3 it is (910 div 9, 60,
  // 190 div 9) = (101, 60, 21). The error takes all 16: (1, 1) 16 * 255 div 32 = 127, seven
  // pixels 2 * 255 div 32 = 15, (3, 3) 0, the seven of the last row and column 152 * 255 div 32
  // = 1211: 127 + 105 + 8477 = 8709.
  const Case cases[] = {
      {"full brush", {full}, 0, 8709, 101, 60, 21},
      // Without (1, 1): mean (801 div 8, 60, 161 div 8) = (100, 60, 20), error 15 + 7 * 1195.
      {"a better fit wins", {full, holed}, 1, 8380, 100, 60, 20},
      // Equal errors: the lower index keeps the cell.
      {"tie keeps the first", {lighter, full}, 0, 8709, 101, 60, 21},
      {"tie keeps the first, swapped", {full, lighter}, 0, 8709, 101, 60, 21},
      // Red 244 still lays paint (weight 11): 16 * 11 div 32 + 7 * 0 + 0 + 7 * (152 * 11 div 32).
      {"weight 11", {Brush(244)}, 0, 5 + 7 * 52, 101, 60, 21},
      // Red 245 lays none: no pixel counts, the mean is black and the error 0.
      {"no paint", {Brush(245)}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BrushFit f = FitBrushes(src, c.brushes, 3, 3);
    EXPECT_EQ(f.brush, c.brush);
    EXPECT_EQ(f.error, c.error);
    const std::array<int, 3> mean{f.red, f.green, f.blue}, expected{c.r, c.g, c.b};
    EXPECT_EQ(mean, expected);
  }
}

// ---- The painter ----

TEST_F(StrokePainterTest, StopFlagAtTheStartChangesNothing) {
  const TBitmap src = Scene(40, 30, 1);
  TBitmap canvas = RandomPicture(7, 40, 30);
  const TBitmap before = canvas;
  host.AbortRender = true;
  RandSeed = 12345;
  PaintBrushStrokes(src, canvas, 10, 100, 100, 1);
  EXPECT_TRUE(canvas == before);
  EXPECT_EQ(RandSeed, 12345u);
}

// Per pixel in row order: the threshold draw (coverage shr 3), the candidate draw, and for a
// stamped stroke two jitter draws of one range 14 - min(edge, 12).
TEST_F(StrokePainterTest, DrawsComeInTheOrderOfTheScan) {
  const TBitmap src = Scene(24, 18, 2);
  RandomLogger = LogDraw;
  Paint(src, 6, 3, 1000, 2);
  RandomLogger = nullptr;
  ASSERT_GE(g_draws.size(), 2u);
  const int thresholdRange = g_draws[0];
  EXPECT_GT(thresholdRange, 1000);  // far from the other ranges here
  std::size_t i = 0;
  int pixels = 0, strokes = 0;
  while (i < g_draws.size()) {
    ASSERT_EQ(g_draws[i], thresholdRange) << "draw " << i;
    ASSERT_EQ(g_draws[i + 1], 1000) << "draw " << i + 1;
    i += 2;
    ++pixels;
    if (i < g_draws.size() && g_draws[i] != thresholdRange) {
      ASSERT_GE(g_draws[i], 2);
      ASSERT_LE(g_draws[i], 14);
      ASSERT_EQ(g_draws[i + 1], g_draws[i]);
      i += 2;
      ++strokes;
    }
  }
  EXPECT_EQ(pixels, 24 * 18);
  EXPECT_GT(strokes, 0);
}

// Cells start at index 1, so a canvas under twice the brush's side has none: only the scan
// paints it, as with the refinement turned off.
TEST_F(StrokePainterTest, RefinementNeedsTwoBrushSides) {
  struct Case {
    int w, h;
    bool refined;
  };
  for (const Case c : {Case{19, 60, false}, Case{60, 19, false}, Case{20, 20, true}, Case{60, 45, true}}) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    const TBitmap src = Scene(c.w, c.h, 3);
    const TBitmap withPicks = Paint(src, 10, 100, 120, 1);
    const TBitmap without = Paint(src, 10, -1, 120, 1);
    EXPECT_EQ(withPicks == without, !c.refined);
  }
}

TEST_F(StrokePainterTest, SameSourceSamePicture) {
  const TBitmap src = Scene(50, 40, 4);
  RandSeed = 1;
  const TBitmap first = Paint(src, 12, 20, 104, 1);
  RandSeed = 99;
  const TBitmap second = Paint(src, 12, 20, 104, 1);
  EXPECT_EQ(PictureHash(first), PictureHash(second));
  EXPECT_FALSE(first == src);
}

// The brush picture is left in the store: cell 11 for pass 1, cell 36 for pass 2, or the user's
// brush when the parameters window says so.
TEST_F(StrokePainterTest, BrushPictureByPassAndOption) {
  TRepository& store = host.Repository();
  const TBitmap src = Scene(30, 30, 5);
  TBitmap cell;
  for (int pass : {1, 2}) {
    Paint(src, 10, 5, 100, pass);
    CopyStripTile(store.Form1ImageList2, cell, 250, 250, 1, pass == 1 ? 2 : 7);
    EXPECT_TRUE(store.BrushImage == cell) << "pass " << pass;
  }
  host.CustomBrush = true;
  store.CustomBrush = Grey(64, 64, 90);
  const TBitmap custom = Paint(src, 10, 5, 100, 1);
  EXPECT_TRUE(store.BrushImage == store.CustomBrush);
  host.CustomBrush = false;
  EXPECT_FALSE(custom == Paint(src, 10, 5, 100, 1));
}

// The vector fits give the numbers of the plain loops, at the border and inside.
TEST_F(StrokePainterTest, EveryFittingCodeGivesTheSamePicture) {
  const TBitmap src = Scene(90, 70, 6);
  for (int size : {10, 28}) {
    UseStrokeFitCode(StrokeFitCode::Plain);
    const std::uint64_t plain = PictureHash(Paint(src, size, 30, 130, 1));
    UseStrokeFitCode(StrokeFitCode::Baseline);
    EXPECT_EQ(PictureHash(Paint(src, size, 30, 130, 1)), plain) << size;
    UseStrokeFitCode(StrokeFitCode::Widest);
    EXPECT_EQ(PictureHash(Paint(src, size, 30, 130, 1)), plain) << size;
  }
}

TEST_F(StrokePainterTest, TinyPicturesAndOddSizes) {
  for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {1, 7}, {3, 3}, {11, 2}}) {
    const TBitmap src = RandomPicture(std::uint32_t(w * 31 + h), w, h);
    TBitmap canvas = src;
    PaintBrushStrokes(src, canvas, 7, 4, 200, 1);
    EXPECT_EQ(canvas.Width(), w);
    EXPECT_EQ(canvas.Height(), h);
  }
  // A canvas of another size takes the source's.
  TBitmap canvas(5, 5);
  PaintBrushStrokes(Scene(30, 20, 7), canvas, 8, 4, 120, 1);
  EXPECT_EQ(canvas.Width(), 30);
  EXPECT_EQ(canvas.Height(), 20);
}

}  // namespace
