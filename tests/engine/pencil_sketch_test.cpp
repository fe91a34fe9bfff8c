// Edge hatching and pencil sketches 1, 2 and 3: hand-worked strokes on 3 x 3 pictures (only the
// centre pixel is drawn there), the order of random draws, the options and stops, and pictures
// too small to draw on.
#include <gtest/gtest.h>

#include "common/draw_log.h"
#include "common/test_pictures.h"

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/headless_host.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/store/repository.h"
#include "engine/tables.h"
#include "platform/graphics/random.h"

namespace {

// Every pixel grey `level` except those listed as {x, y, level}.
void ExpectGreyExcept(const TBitmap& b, int level, const std::vector<std::array<int, 3>>& except) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      int want = level;
      for (const auto& e : except)
        if (e[0] == x && e[1] == y) want = e[2];
      for (int c = 0; c < 3; ++c) ASSERT_EQ(At(b, x, y, c), want) << "pixel " << x << "," << y << " channel " << c;
    }
}

// Counts pumps; a test may act at a chosen one (raise the stop flag, move a slider).
struct PumpHost : HeadlessHost {
  std::function<void(int)> OnPump;
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    if (OnPump) OnPump(Pumps);
  }
};

struct SketchTest : ::testing::Test {
  PumpHost host;
  void SetUp() override {
    SetHost(&host);
    BuildStrokeAngleTable();
    g_draws.clear();
    RandomLogger = nullptr;
  }
  void TearDown() override {
    RandomLogger = nullptr;
    SetHost(nullptr);
  }
  void Sliders(int p0, int p1, int p2, int p3, int p4) { host.Params = {p0, p1, p2, p3, p4}; }
  // A paper tile of one level, selected with strength item 0 (S = 64).
  void UniformPaper(int w, int h, int level) {
    host.Repository().Image4 = Grey(w, h, level);
    host.Texture = true;
    host.TextureStrengthItem = 0;
  }
};

using EdgeHatchTest = SketchTest;
using PencilSketch2Test = SketchTest;
using PencilSketch3Test = SketchTest;
using PencilSketch1Test = SketchTest;

// Columns 200 | 100 | 0 give gx = 200, gy = 0, mag = 100; the rows give gy = 200, gx = 0.
const std::vector<std::vector<int>> kVerticalEdge = {{200, 100, 0}, {200, 100, 0}, {200, 100, 0}};
const std::vector<std::vector<int>> kHorizontalEdge = {{200, 200, 200}, {100, 100, 100}, {0, 0, 0}};

}  // namespace

// intensity 20, length 180, mag 100: N = 10 and e(k) = 27 - k. The angle 1.5707 falls a hair
// short of a right angle, so step k lands k - 1 rows away: steps 0 and 1 both hit the centre,
// step 2 the pixel above (the one below lies on the last row, which is never darkened).
// At gx = 0 the angle 3.14159 gives a horizontal stroke; its right half lies on the last column.
TEST_F(EdgeHatchTest, HandWorkedStrokes) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> rows;
    std::vector<std::array<int, 3>> changed;
  };
  const Case cases[] = {
      {"vertical edge", kVerticalEdge, {{1, 1, 255 - 2 * 27 - 2 * 26}, {1, 0, 255 - 25}}},
      {"horizontal edge", kHorizontalEdge, {{1, 1, 255 - 2 * 27}, {0, 1, 255 - 26}}},
  };
  RandomLogger = LogDraw;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap dst = RandomPicture(1, 7, 2);  // any size: the routine sizes and whitens it
    EdgeHatch(FromRows(c.rows), dst, 100, 180, 20);
    ASSERT_EQ(dst.Width(), 3);
    ASSERT_EQ(dst.Height(), 3);
    ExpectGreyExcept(dst, 255, c.changed);
    // One above the gradient: no edge, nothing drawn.
    EdgeHatch(FromRows(c.rows), dst, 101, 180, 20);
    ExpectGreyExcept(dst, 255, {});
  }
  EXPECT_TRUE(g_draws.empty());
}

// Asked for one outer line, the hatching of the vertical edge above also darkens the last row,
// and lays the centre's stroke again from its eight mirror images (mirror_centres.h; here
// columns and rows 0 and 2), each down its own column, on the outer line only. A copy darkens its
// centre by 2 x 27 + 2 x 26 = 106 and the pixels one and two rows away by 25 and 24: column 0
// takes 106 + 25 + 24 at its ends and 25 + 106 + 25 in the middle; the middle column's ends
// take 106 and 24 from the copies and 25 from the stroke itself; the centre keeps its own 106
// (the copies above and below it, 25 each, stay off it).
TEST_F(EdgeHatchTest, OuterLinesTakeTheStrokesFromBeyondTheSides) {
  TBitmap dst;
  EdgeHatch(FromRows(kVerticalEdge), dst, 100, 180, 20, 1);
  ExpectGreyExcept(dst, 255 - 155, {{0, 1, 255 - 156}, {2, 1, 255 - 156}, {1, 1, 255 - 106}});
}

TEST_F(EdgeHatchTest, UniformPictureStaysWhiteAndOptionsApply) {
  TBitmap dst;
  EdgeHatch(Grey(9, 6, 30), dst, 0, 180, 20);
  ExpectGreyExcept(dst, 255, {});
  // Tile 255 with S = 64: 255 + 64 - 127 = 192 from row 1 and column 1 on.
  UniformPaper(16, 16, 255);
  EdgeHatch(Grey(4, 3, 30), dst, 0, 180, 20);
  ExpectGreyExcept(dst, 192, {{0, 0, 255}, {1, 0, 255}, {2, 0, 255}, {3, 0, 255}, {0, 1, 255}, {0, 2, 255}});
}

// Sketch 2 on the vertical edge, P1 127, P2 30: N = 15, e(k) = 30 - k - 5 = 25 - k; an edge
// pixel draws no random number. The stroke darkens its centre by 2 * 25 + 2 * 24, the pixels
// one row away by 23 and two rows away by 22. The sketches draw on the whole sheet and lay each
// stroke near a side once more from the centre's mirror image beyond it (here every pixel of the
// 3 x 3), so the outer rows get 98 + 23 + 22 and the middle row 98 + 2 * 23. With P2 = 0 edges
// draw nothing at all.
TEST_F(PencilSketch2Test, EdgeStroke) {
  RandomLogger = LogDraw;
  TBitmap dst;
  Sliders(7, 127, 30, 127, 0);
  RenderPencilSketch2(FromRows(kVerticalEdge), dst);
  ExpectGreyExcept(dst, 255 - 98 - 45, {{0, 1, 255 - 98 - 46}, {1, 1, 255 - 98 - 46}, {2, 1, 255 - 98 - 46}});
  Sliders(7, 127, 0, 127, 0);
  RenderPencilSketch2(FromRows(kVerticalEdge), dst);
  ExpectGreyExcept(dst, 255, {});
  EXPECT_TRUE(g_draws.empty());
}

// A black pixel with P3 127: d = 255, 8 steps of darkness 21 down to 14, turned by Random(3)
// radians: the centre takes 42, step k lands at +-(Floor(k cos a), Floor(k sin a)) with 21 - k.
// The stroke is laid from every pixel of the 3 x 3 (the centre and its mirror images), so each
// pixel sums what the nine strokes leave on it. Angle 0 runs across: 42 + 20 + 19 at the
// sides, 42 + 2 * 20 in the middle column.
TEST_F(PencilSketch2Test, ShadingStrokeFollowsTheDraw) {
  Sliders(7, 127, 30, 127, 0);
  auto rows = [](std::array<std::array<int, 3>, 3> v) {
    std::vector<std::array<int, 3>> out;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) out.push_back({x, y, v[y][x]});
    return out;
  };
  const std::vector<std::array<int, 3>> byAngle[3] = {
      rows({{{174, 173, 174}, {174, 173, 174}, {174, 173, 174}}}),
      rows({{{136, 136, 173}, {154, 135, 154}, {173, 136, 136}}}),
      rows({{{193, 154, 156}, {174, 135, 174}, {156, 154, 193}}}),
  };
  bool seen[3] = {};
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    RandSeed = seed;
    const int angle = Random(3);
    if (seen[angle]) continue;
    seen[angle] = true;
    SCOPED_TRACE(angle);
    RandSeed = seed;
    TBitmap dst;
    RenderPencilSketch2(Grey(3, 3, 0), dst);
    ExpectGreyExcept(dst, 255, byAngle[angle]);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// White with P3 127 gives d = 0: nothing drawn, yet one Random(3) per interior pixel.
TEST_F(PencilSketch2Test, WhiteDrawsButStaysWhite) {
  Sliders(7, 127, 30, 127, 0);
  RandomLogger = LogDraw;
  TBitmap dst;
  RenderPencilSketch2(Grey(6, 5, 255), dst);
  ExpectGreyExcept(dst, 255, {});
  EXPECT_EQ(g_draws, std::vector<int>(4 * 3, 3));
}

TEST_F(PencilSketch2Test, StopAtTheTwentiethRowSkipsTheOptions) {
  Sliders(7, 127, 30, 127, 0);
  UniformPaper(16, 16, 255);
  host.AbortRender = true;
  TBitmap dst;
  RenderPencilSketch2(Grey(10, 60, 0), dst);
  // Rows up to 20 got strokes (reaching at most 8 rows further); the rest is white, untextured.
  EXPECT_LT(At(dst, 4, 10, 0), 255);
  for (int y = 29; y < 60; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(At(dst, x, y, 1), 255) << x << "," << y;
  // The live preview never polls: the same picture runs to its end, its last row drawn on and
  // textured.
  host.ParametersVisible = true;
  RenderPencilSketch2(Grey(10, 60, 0), dst);
  EXPECT_LT(At(dst, 5, 59, 1), 192);
}

// Sketch 3 on the vertical edge, P1 200, P2 20: N = 10, e(k) = 20 - k + 17 = 37 - k: the centre
// takes 74 + 72, the rows one away 35, two away 34. Laid from every pixel of the 3 x 3 (the
// centre and its mirror images): 255 - 146 - 35 - 34 = 40 in the outer rows, 39 in the middle.
// The colour pass covers the whole sheet; with source 100 and P4 50: screen
// 255 - 155 * 215 div 256 = 126, multiply 40 * 100 div 256 = 15, (126 * 205 + 15 * 50) div 256
// = 103 (39 gives the same), and 173 and 32 under the sources 200 and 0; grey stays grey
// through the saturation.
TEST_F(PencilSketch3Test, EdgeStrokeAndColourPass) {
  Sliders(10, 200, 20, 50, 50);
  TBitmap dst;
  RenderPencilSketch3(FromRows(kVerticalEdge), dst);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(dst.Pixel(0, y), RGB(173, 173, 173)) << y;
    EXPECT_EQ(dst.Pixel(1, y), RGB(103, 103, 103)) << y;
    EXPECT_EQ(dst.Pixel(2, y), RGB(32, 32, 32)) << y;
  }
}

// On a ramp the gradient, and so the stroke, is the same at every inner pixel. Luminance falling
// by 20 a step gives mag 20; with P1 255 and P2 30, N = 3 and e(k) = 6 + 26 - k = 32 - k along
// the ramp's level lines: 64 + 62 on the pixel itself, 30 and 29 one and two pixels away on
// either side, 244 in all. With the strokes of the outer band laid from their mirror images,
// every pixel of the sheet, sides and corners included, gets those 244.
TEST_F(PencilSketch2Test, OuterBandGetsTheStrokesOfTheInside) {
  RandomLogger = LogDraw;
  Sliders(7, 255, 30, 127, 0);
  std::vector<std::vector<int>> across(6), down(7);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) across[y].push_back(200 - 20 * x);
  for (int y = 0; y < 7; ++y) down[y] = std::vector<int>(6, 200 - 20 * y);
  for (const auto& rows : {across, down}) {
    TBitmap dst;
    RenderPencilSketch2(FromRows(rows), dst);
    ExpectGreyExcept(dst, 255 - 244, {});
  }
  EXPECT_TRUE(g_draws.empty());
}

// Only a stop seen at a checkpoint of the strokes leaves the drawing unfinished. On 140 rows the
// strokes pump at rows 20 to 120 (pumps 1 to 6), the colour pass at its row 128 (pump 7) and
// the saturation after each row (pumps 8 on); a stop there still gets the paper texture and the
// closing progress call. With P3 255 nothing is drawn; the colour pass turns the white sheet
// over the source 100 into (255 * 205 + 99 * 50) div 256 = 223, the texture then into
// 223 + 64 - 127 = 160.
TEST_F(PencilSketch3Test, OnlyAStopAtAStrokeCheckpointSkipsTheFinishing) {
  Sliders(10, 200, 20, 255, 50);
  UniformPaper(16, 16, 255);
  host.Busy = true;
  const struct {
    int stopAtPump;
    bool finished;
  } cases[] = {{1, false}, {6, false}, {7, true}, {8, true}, {60, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopAtPump);
    host.AbortRender = false;
    host.Pumps = 0;
    host.OnPump = [&](int n) {
      if (n == c.stopAtPump) host.AbortRender = true;
    };
    TBitmap dst;
    RenderPencilSketch3(Grey(6, 140, 100), dst);
    EXPECT_EQ(At(dst, 3, 139, 1), c.finished ? 160 : 255);
    EXPECT_EQ(host.Reporting, !c.finished);
  }
}

// A slider moved while the colour pass pumps (at its row 128, the 8th pump after the strokes'
// seven) weighs the rows from there on.
TEST_F(PencilSketch3Test, ColourPassReadsP4AgainAfterItsPump) {
  const TBitmap src = RandomPicture(12, 8, 160);
  host.Busy = true;
  auto render = [&](int p4, int p4FromPump8) {
    Sliders(10, 200, 20, 50, p4);
    host.Pumps = 0;
    host.OnPump = [&](int n) {
      if (n == 8) host.Params[4] = p4FromPump8;
    };
    RandSeed = 3;
    TBitmap dst;
    RenderPencilSketch3(src, dst);
    return dst;
  };
  const TBitmap screen = render(0, 0), multiply = render(255, 255), moved = render(0, 255);
  ASSERT_NE(screen, multiply);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(moved.Pixel(x, y), (y < 128 ? screen : multiply).Pixel(x, y)) << x << "," << y;
}

// The live preview draws a short crop into its own picture: sketches 2 and 3 process no events
// there, however tall the crop (a main render pumps every 20 rows).
TEST_F(SketchTest, SketchesTwoAndThreeProcessNoEventsInPreviewMode) {
  Sliders(10, 200, 20, 50, 50);
  const TBitmap src = RandomPicture(6, 10, 300);
  for (bool preview : {true, false}) {
    host.ParametersVisible = preview;
    host.Pumps = 0;
    TBitmap dst;
    RenderPencilSketch2(src, dst);
    RenderPencilSketch3(src, dst);
    if (preview)
      EXPECT_EQ(host.Pumps, 0);
    else
      EXPECT_GT(host.Pumps, 2 * 14);
  }
}

// Pixels that earlier strokes have made pure black are skipped: no stroke and no draw.
TEST_F(PencilSketch3Test, BlackPixelsAreSkipped) {
  Sliders(10, 200, 20, 0, 50);
  RandomLogger = LogDraw;
  TBitmap dst;
  RenderPencilSketch2(Grey(12, 12, 0), dst);
  EXPECT_EQ(g_draws.size(), 100u);
  g_draws.clear();
  // The shading angles are drawn from the generator as it is found: fix it so that the
  // strokes black out pixels before the pass reaches them.
  RandSeed = 1969;
  RenderPencilSketch3(Grey(12, 12, 0), dst);
  EXPECT_GT(g_draws.size(), 0u);
  EXPECT_LT(g_draws.size(), 100u);
}

// 3 x 3 pictures: only dst (0, 0) is drawn, from the centre. Sliders 20, 100, 80, 160, 25 and a
// strip of level 100 unless the case says otherwise.
TEST_F(PencilSketch1Test, HandWorkedPixels) {
  struct Case {
    const char* name;
    std::array<int, 5> sliders;
    std::array<int, 3> centre, left;  // red, green, blue; the left column is `left`
    std::array<int, 3> want;
    std::vector<int> draws;
  };
  const std::vector<int> flat = {100, 1, 1, 1};
  const Case cases[] = {
      // L 120, T 100: s = 20 + 66 + 3000 div 64 - 25 = 107; 120 + 107 = 227.
      {"flat grey", {20, 100, 80, 160, 25}, {120, 120, 120}, {120, 120, 120}, {227, 227, 227}, flat},
      // L 125 from (200, 100, 50): s = 25 + 66 + 48 - 25 = 114; P2 100 keeps the colour
      // (255, 214, 164), P2 0 gives the grey 350 div 3 + 114 = 230.
      {"flat colour", {20, 100, 100, 160, 25}, {200, 100, 50}, {200, 100, 50}, {255, 214, 164}, flat},
      {"flat colour as grey", {20, 100, 0, 160, 25}, {200, 100, 50}, {200, 100, 50}, {230, 230, 230}, flat},
      // P0 0: every pixel is an edge; v = 120 - 200 + 255 = 175 in all channels.
      {"edge at P0 0", {0, 100, 80, 160, 25}, {120, 120, 120}, {120, 120, 120}, {175, 175, 175}, {100, 100, 163}},
      // Left column (90, 60, 30) against a centre of 100: D1 = 2 * 120 div 4 = 60,
      // D2 = (0 + 120) div 4 = 30; P1 0: v = n + 165 = (255, 225, 195);
      // m = 20 * 675 div 3 = 4500; out = (80 v + 4500) div 100.
      {"edge colour", {20, 0, 80, 160, 25}, {100, 100, 100}, {90, 60, 30}, {249, 225, 201}, {100, 100, 163}},
  };
  host.Repository().Image3 = Grey(512, 166, 100);
  RandomLogger = LogDraw;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.Params = c.sliders;
    TBitmap src(3, 3);
    for (int y = 0; y < 3; ++y) {
      Put(src, 0, y, c.left[0], c.left[1], c.left[2]);
      for (int x = 1; x < 3; ++x) Put(src, x, y, c.centre[0], c.centre[1], c.centre[2]);
    }
    g_draws.clear();
    RandSeed = 77;  // the routine seeds itself
    TBitmap dst;
    RenderPencilSketch1(src, dst);
    EXPECT_EQ(g_draws, c.draws);
    EXPECT_EQ(At(dst, 0, 0, 2), c.want[0]);
    EXPECT_EQ(At(dst, 0, 0, 1), c.want[1]);
    EXPECT_EQ(At(dst, 0, 0, 0), c.want[2]);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        if (x || y) {
          ASSERT_EQ(At(dst, x, y, 1), 255);
        }
  }
}

// The strip is read at column 2 L of the current row. Row 1 starts at strip row 2; with seed
// 1969 the 9th pixel draws 99 (>= 92), moving to strip row 26 with the flag set (87 > 50); the
// row and the flag persist until the 12th draws 97 (row 98, flag by 94) and the 13th 94 (row
// 92, flag by 80). Grey 60, P3 127, P4 0, soften off: out = 60 + 60 - T, plus 30 with the flag.
TEST_F(PencilSketch1Test, GrainRowsAndDrawOrder) {
  TBitmap strip(512, 166);
  for (int y = 0; y < 166; ++y)
    for (int x = 0; x < 512; ++x) Put(strip, x, y, y, y, x == 120 ? y : 255);
  host.Repository().Image3 = strip;
  Sliders(20, 100, 80, 127, 0);
  RandomLogger = LogDraw;
  TBitmap dst;
  RenderPencilSketch1(Grey(15, 3, 60), dst);
  std::vector<int> want;
  const std::vector<int> flat = {100, 1, 1, 1}, move = {100, 163, 100, 1, 1, 1};
  for (int i = 0; i < 13; ++i) {
    const std::vector<int>& d = (i == 8 || i >= 11) ? move : flat;
    want.insert(want.end(), d.begin(), d.end());
  }
  EXPECT_EQ(g_draws, want);
  const int row0Want[15] = {118, 118, 118, 118, 118, 118, 118, 118, 124, 124, 124, 52, 58, 255, 255};
  std::vector<std::array<int, 3>> row0;
  for (int x = 0; x < 15; ++x) row0.push_back({x, 0, row0Want[x]});
  ExpectGreyExcept(dst, 255, row0);
}

// Soften pass: only nearly white pixels, in place and in raster order, so (1, 2) sees (2, 1)
// already softened: (2, 1) = (510 + 2 * 227 + 6 * 255) div 10 = 249, (1, 2) = (510 + 227 + 227
// + 249 + 5 * 255) div 10 = 248, (2, 2) = (510 + 227 + 249 + 248 + 5 * 255) div 10 = 250.
TEST_F(PencilSketch1Test, SoftenPassWorksInPlace) {
  host.Repository().Image3 = Grey(512, 166, 100);
  Sliders(20, 100, 80, 160, 25);
  host.Soften = true;
  TBitmap dst;
  RenderPencilSketch1(Grey(4, 4, 120), dst);
  ExpectGreyExcept(dst, 255, {{0, 0, 227}, {1, 0, 227}, {0, 1, 227}, {1, 1, 227}, {2, 1, 249}, {1, 2, 248}, {2, 2, 250}});
}

// The paper tile repeats with its full width here: a 2 x 1 tile 255 | 0 at S 64 takes 63 off
// the even columns and leaves the odd ones white; row 0 and column 0 are never touched. A
// uniform tile of 128 changes nothing (64 - 5 * 128 div 10 = 0).
TEST_F(PencilSketch1Test, TexturePass) {
  TBitmap tile(2, 1);
  Put(tile, 0, 0, 255, 255, 255);
  Put(tile, 1, 0, 0, 0, 0);
  host.Repository().Image4 = tile;
  host.Texture = true;
  host.TextureStrengthItem = 0;
  TBitmap dst;
  RenderPencilSketch1(Grey(4, 2, 0), dst);  // two rows: nothing drawn, only the texture
  ExpectGreyExcept(dst, 255, {{2, 1, 192}});

  host.Repository().Image3 = Grey(512, 166, 100);
  Sliders(20, 100, 80, 160, 25);
  TBitmap plain, textured;
  host.Texture = false;
  RenderPencilSketch1(RandomPicture(3, 30, 20), plain);
  UniformPaper(256, 256, 128);
  RenderPencilSketch1(RandomPicture(3, 30, 20), textured);
  EXPECT_EQ(plain, textured);
}

TEST_F(PencilSketch1Test, SeededAndStoppable) {
  host.Repository().Image3 = RandomPicture(5, 512, 166);
  Sliders(20, 100, 80, 160, 25);
  const TBitmap src = RandomPicture(9, 60, 40);
  TBitmap a, b;
  RandSeed = 1;
  RenderPencilSketch1(src, a);
  RandSeed = 12345;
  RenderPencilSketch1(src, b);
  EXPECT_EQ(PictureHash(a), PictureHash(b));
  // A render in the main window reports stage 2 of 3 and pumps every row.
  host.Busy = true;
  RenderPencilSketch1(src, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(host.Pumps, 38);
  // Stopped before the first row: white, and no soften or texture pass.
  UniformPaper(16, 16, 255);
  host.Soften = true;
  host.AbortRender = true;
  RenderPencilSketch1(src, b);
  ExpectGreyExcept(b, 255, {});
}

// Pictures too small for the 3 x 3 neighbourhood come out white (only the options touch them)
// at the source's size; src and dst may be one picture.
TEST_F(SketchTest, TinyPicturesAndSharedPictures) {
  host.Repository().Image3 = Grey(512, 166, 100);
  Sliders(20, 100, 80, 160, 25);
  host.Soften = true;
  UniformPaper(8, 8, 128);
  const int sizes[][2] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {2, 7}, {7, 2}, {3, 3}, {3, 8}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
    const TBitmap src = Grey(s[0], s[1], 10);
    TBitmap d0, d1, d2, d3;
    RenderPencilSketch1(src, d0);
    RenderPencilSketch2(src, d1);
    RenderPencilSketch3(src, d2);
    EdgeHatch(src, d3, 4, 180, 20);
    for (const TBitmap* d : {&d0, &d1, &d2, &d3}) {
      EXPECT_EQ(d->Width(), s[0]);
      EXPECT_EQ(d->Height(), s[1]);
    }
  }
  // One picture as both source and destination draws from the picture as it was.
  const TBitmap src = RandomPicture(4, 20, 15);
  TBitmap separate, shared = src;
  RandSeed = 5;
  RenderPencilSketch2(src, separate);
  RandSeed = 5;
  RenderPencilSketch2(shared, shared);
  EXPECT_EQ(separate, shared);
  RenderPencilSketch1(src, separate);
  shared = src;
  RenderPencilSketch1(shared, shared);
  EXPECT_EQ(separate, shared);
}
