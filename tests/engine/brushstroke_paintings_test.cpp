// Paintings 1 (watercolour), 2 and 8: seeds and draws, stops, the paper texture worked out by
// hand, the source left alone, tiny pictures, and the same pixels from every kernel.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/effects/painting_1.h"
#include "engine/effects/painting_2.h"
#include "engine/effects/painting_8.h"
#include "engine/headless_host.h"
#include "engine/store/paper_textures.h"
#include "engine/store/repository.h"
#include "engine/store/strip_tile.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

StoppingHost& SharedHost() {
  static StoppingHost host;
  return host;
}

struct PaintingsTest : ::testing::Test {
  StoppingHost& host = SharedHost();
  void SetUp() override {
    SetHost(&host);
    host.AbortRender = false;
    host.Busy = true;
    host.RetouchMode = false;
    host.ParametersVisible = false;
    host.CustomBrush = false;
    host.Pumps = 0;
    host.StopAtPump = host.FailAtPump = -1;
    host.Reporting = false;
    host.Result = TBitmap();
    g_draws.clear();
  }
  void TearDown() override {
    RandomLogger = nullptr;
    UsePlainSmudgeSteps(false);
    UsePlainPainting2Kernels(false);
    host.Busy = false;
    SetHost(nullptr);
  }
};

// ---- Painting 1 ----

struct Painting1Test : PaintingsTest {
  void SetUp() override {
    PaintingsTest::SetUp();
    host.Effect = 4;
    host.Params = {90, 110, 25, 140, 50};
  }
  TBitmap Paint(const TBitmap& src) {
    TBitmap dst;
    RenderPainting(src, dst);
    return dst;
  }
};

// Only the stroke layer reseeds: without it the walks draw from the generator as they find it.
TEST_F(Painting1Test, SeedOnlyWithTheStrokeLayer) {
  const TBitmap src = Scene(40, 30, 1);
  for (int p1 : {10, 11}) {
    host.Params[1] = p1;
    RandSeed = 5;
    const std::uint64_t a = PictureHash(Paint(src));
    RandSeed = 6;
    const std::uint64_t b = PictureHash(Paint(src));
    EXPECT_EQ(a == b, p1 > 10) << "P1 " << p1;
  }
}

// The walk's steps give the same pixels from the vector code, the plain code and the code that
// lets a logger see each draw; the paper texture ends the draws with six numbers below 1 per
// pixel.
TEST_F(Painting1Test, WalkCodesAgreeAndTheTextureDrawsLast) {
  const TBitmap src = Scene(37, 23, 2);
  host.Params = {90, 0, 3, 140, 50};
  RandSeed = 77;
  const std::uint64_t wide = PictureHash(Paint(src));
  const std::uint32_t after = RandSeed;
  UsePlainSmudgeSteps(true);
  RandSeed = 77;
  EXPECT_EQ(PictureHash(Paint(src)), wide);
  RandomLogger = LogDraw;
  RandSeed = 77;
  EXPECT_EQ(PictureHash(Paint(src)), wide);
  RandomLogger = nullptr;
  EXPECT_EQ(RandSeed, after);
  const std::size_t texture = 6 * 37 * 23;
  ASSERT_GT(g_draws.size(), texture);
  EXPECT_EQ(std::vector<int>(g_draws.end() - std::ptrdiff_t(texture), g_draws.end()), std::vector<int>(texture, 1));
  EXPECT_NE(g_draws[g_draws.size() - texture - 1], 1);
}

// A uniform grey picture offers no colour step above 3, so the walks change nothing; the paper
// then moves each channel by (mean - t) * P4 div 255 (toward zero), t the texture at
// (x mod 1023, y mod 767).
TEST_F(Painting1Test, PaperTextureWorkedOut) {
  const TBitmap src = Grey(1030, 3, 120);
  host.Params = {90, 0, 0, 127, 0};
  const TBitmap plain = Paint(src);
  host.Params[4] = 200;
  const TBitmap textured = Paint(src);
  for (int y = 0; y < 3; ++y)
    for (int x : {0, 1, 2, 511, 1022, 1023, 1024, 1029}) {
      const int shift = (WatercolourMean() - WatercolourTexture[x % 1023][y % 767]) * 200 / 255;
      for (int c = 0; c < 3; ++c) EXPECT_EQ(At(textured, x, y, c), Clamp(At(plain, x, y, c) + shift)) << x << "," << y;
    }
  EXPECT_FALSE(textured == plain);
}

TEST_F(Painting1Test, TinyAndThinPicturesFinish) {
  for (auto [w, h] : {std::pair{1, 1}, {2, 40}, {40, 2}, {3, 3}}) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    host.Busy = true;
    const TBitmap dst = Paint(Scene(w, h, 3));
    EXPECT_EQ(dst.Width(), w);
    EXPECT_EQ(dst.Height(), h);
    EXPECT_FALSE(host.Busy);  // the normal end clears it
  }
}

// A stop during the walks keeps the walk so far and Busy; a failure ends the progress display
// and reaches the caller.
TEST_F(Painting1Test, StopAndFailure) {
  const TBitmap src = Scene(40, 30, 4);
  host.Params = {90, 0, 25, 140, 50};
  host.StopAtPump = 3;
  const TBitmap stopped = Paint(src);
  EXPECT_TRUE(host.Busy);
  EXPECT_FALSE(host.Reporting);
  EXPECT_EQ(stopped.Width(), 40);

  host.AbortRender = false;
  host.StopAtPump = -1;
  host.Pumps = 0;
  host.FailAtPump = 2;
  TBitmap dst;
  EXPECT_THROW(RenderPainting(src, dst), std::bad_alloc);
  EXPECT_FALSE(host.Reporting);
  EXPECT_TRUE(host.Busy);
}

// ---- Painting 2 ----

struct Painting2Test : PaintingsTest {
  void SetUp() override {
    PaintingsTest::SetUp();
    host.Effect = 5;
  }
  TBitmap Paint(const TBitmap& src, std::array<int, 5> p = {135, 80, 25, 135, 135}) {
    TBitmap dst;
    RenderPainting2(src, dst, p[0], p[1], p[2], p[3], p[4]);
    return dst;
  }
};

TEST_F(Painting2Test, SameHashFromAnySeedAndEveryKernel) {
  const TBitmap src = Scene(60, 44, 5);
  RandSeed = 1;
  const std::uint64_t first = PictureHash(Paint(src));
  RandSeed = 2;
  EXPECT_EQ(PictureHash(Paint(src)), first);
  UsePlainPainting2Kernels(true);
  EXPECT_EQ(PictureHash(Paint(src)), first);
  UsePlainPainting2Kernels(false);
  RandomLogger = LogDraw;
  EXPECT_EQ(PictureHash(Paint(src)), first);
}

// The direction field draws one Random(628) per flat inner pixel, in row order, before anything
// else; pixels on an edge draw nothing.
TEST_F(Painting2Test, FlatPixelsDrawTheirDirection) {
  TBitmap src = Grey(9, 6, 100);
  for (int y = 0; y < 6; ++y)
    for (int x = 6; x < 9; ++x) Put(src, x, y, 250, 250, 250);  // columns 5..7 see the edge
  RandomLogger = LogDraw;
  Paint(src);
  RandomLogger = nullptr;
  // Inner pixels are x 1..7, y 1..4; x 5 and 6 see the edge: five flat pixels a row.
  ASSERT_GE(g_draws.size(), 21u);
  EXPECT_EQ(std::vector<int>(g_draws.begin(), g_draws.begin() + 20), std::vector<int>(20, 628));
  EXPECT_NE(g_draws[20], 628);
}

// A stop during the underpainting leaves the canvas white: the paint is still at half size.
TEST_F(Painting2Test, StopInTheUnderpaintingLeavesWhite) {
  const TBitmap src = Scene(200, 170, 6);
  host.StopAtPump = 1;
  const TBitmap dst = Paint(src);
  EXPECT_TRUE(dst == Grey(200, 170, 255));
  EXPECT_FALSE(host.Reporting);
}

// Top half RGB(40, 30, 30), bottom half RGB(240, 200, 60). The brushes over the dark half carry
// its colour with grey noise, red 10 above blue; the outer lines there look like the dark
// inside: no yellow carried over from the other half, no bare paper showing through.
TEST_F(Painting2Test, TopAndLeftLinesOverTheDarkHalfTakeItsColour) {
  const int w = 240, h = 180;
  TBitmap src(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      y < h / 2 ? Put(src, x, y, 40, 30, 30) : Put(src, x, y, 240, 200, 60);
  const TBitmap dst = Paint(src);
  struct Lines {
    const char* name;
    int x0, y0, x1, y1;  // right and bottom excluded
  };
  auto mean = [&](const Lines& l) {
    std::array<double, 3> sum{};
    for (int y = l.y0; y < l.y1; ++y)
      for (int x = l.x0; x < l.x1; ++x)
        for (int c = 0; c < 3; ++c) sum[c] += Get(dst, x, y)[c];
    for (double& s : sum) s /= double(l.x1 - l.x0) * (l.y1 - l.y0);
    return sum;
  };
  const auto inside = mean({"inside", 20, 20, 220, 50});
  for (const Lines& l : {Lines{"top", 0, 0, w, 3}, Lines{"left", 0, 0, 3, 45}}) {
    SCOPED_TRACE(l.name);
    for (int y = l.y0; y < l.y1; ++y)
      for (int x = l.x0; x < l.x1; ++x) {
        const auto p = Get(dst, x, y);
        ASSERT_LE(p[0] - p[2], 16) << x << ", " << y;
      }
    const auto m = mean(l);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[c], inside[c], 8.0) << "channel " << c;
  }
}

TEST_F(Painting2Test, TinyPicturesFinish) {
  for (auto [w, h] : {std::pair{1, 1}, {1, 5}, {5, 1}, {2, 3}, {81, 2}}) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    const TBitmap dst = Paint(Scene(w, h, 7));
    EXPECT_EQ(dst.Width(), w);
    EXPECT_EQ(dst.Height(), h);
  }
}

// ---- Painting 8 ----

struct Painting8Test : PaintingsTest {
  void SetUp() override {
    PaintingsTest::SetUp();
    host.Effect = 0;
    host.Params = {50, 25, 70, 85, 215};
  }
  TBitmap Paint(const TBitmap& src) {
    TBitmap work = src, canvas = src;
    RenderExpressivePainting(work, canvas);
    return canvas;
  }
};

TEST_F(Painting8Test, SetsItsEffectAndBusyAndGivesTheSamePictureTwice) {
  const TBitmap src = Scene(70, 50, 8);
  host.Busy = false;
  RandSeed = 3;
  const std::uint64_t first = PictureHash(Paint(src));
  EXPECT_EQ(host.Effect, 20);
  EXPECT_TRUE(host.Busy);
  RandSeed = 4;
  EXPECT_EQ(PictureHash(Paint(src)), first);
  // In the preview it leaves Busy alone.
  host.Busy = false;
  host.ParametersVisible = true;
  Paint(src);
  EXPECT_FALSE(host.Busy);
}

// P4 = 0 paints one pass: the store's brush picture stays cell 11; with the second pass it ends
// as cell 36.
TEST_F(Painting8Test, SecondPassOnlyWithDetails) {
  const TBitmap src = Scene(60, 60, 9);
  TRepository& store = host.Repository();
  TBitmap cell;
  for (int p4 : {0, 215}) {
    host.Params[4] = p4;
    Paint(src);
    CopyStripTile(store.Form1ImageList2, cell, 250, 250, 1, p4 == 0 ? 2 : 7);
    EXPECT_TRUE(store.BrushImage == cell) << "P4 " << p4;
  }
}

// The engine raises the contrast of the picture it is given, in place (its caller passes a
// copy); a stop after the first pass ends there.
TEST_F(Painting8Test, ChangesItsSourceAndStopsAfterTheFirstPass) {
  const TBitmap src = Scene(60, 50, 10);
  TBitmap work = src, canvas = src;
  RenderExpressivePainting(work, canvas);
  EXPECT_FALSE(work == src);

  host.Pumps = 0;
  host.StopAtPump = 1;
  work = src;
  canvas = src;
  RenderExpressivePainting(work, canvas);
  EXPECT_TRUE(host.AbortRender);
  EXPECT_TRUE(canvas == src);  // the first pass found the stop at its start
}

}  // namespace
