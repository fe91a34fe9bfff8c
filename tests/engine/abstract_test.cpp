// The abstract effect: the layer sums by spans against painting the shapes, the order of the
// generator's draws, the whole effect against a literal reading of its steps, a stop after the
// first layer, and pictures from 1 x 1 up.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <random>
#include <vector>

#include "engine/effects/abstract.h"
#include "engine/headless_host.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

struct AbstractHost : StoppingHost {
  int PaneWidth = -1;  // the source pane's control width; -1: the picture's
  int SourcePaneWidth() override { return PaneWidth < 0 ? HeadlessHost::SourcePaneWidth() : PaneWidth; }
};

// The layer as the shapes paint it on a white sheet.
TBitmap PaintLayer(const std::vector<AbstractShape>& shapes, int w, int h) {
  TBitmap layer(w, h);
  TCanvas canvas(layer);
  for (const AbstractShape& s : shapes) {
    canvas.PenColor = canvas.BrushColor = RGB(s.r, s.g, s.b);
    const TRect box = Rect(s.x - s.half, s.y - s.half, s.x + s.half, s.y + s.half);
    if (s.square)
      canvas.FillRect(box);
    else
      canvas.Ellipse(box);
  }
  return layer;
}

struct Sums {
  int w, h;
  std::vector<std::uint16_t> tables;
  Sums(int width, int height) : w(width), h(height), tables(std::size_t(width) * height * 3) {}
  std::array<std::uint16_t*, 3> Diff() {
    const std::size_t n = std::size_t(w) * h;
    return {tables.data(), tables.data() + n, tables.data() + 2 * n};
  }
};

struct AbstractTest : ::testing::Test {
  AbstractHost host;
  std::mt19937 gen{29};
  void SetUp() override {
    SetHost(&host);
    host.Params = {150, 15, 55, 127, 127};
  }
  void TearDown() override {
    RandomLogger = nullptr;
    SetHost(nullptr);
  }

  // The effect read as written: every layer painted, summed, averaged over the layers drawn.
  TBitmap Literal(const TBitmap& src, int size, int layers, int drawn) {
    RandSeed = std::uint32_t(size + layers);
    const int base = AbstractBaseSize(size, host.SourcePaneWidth());
    const int w = src.Width(), h = src.Height();
    std::vector<int> sum(std::size_t(w) * h * 3, 0);
    for (int j = 0; j < drawn; ++j) {
      const TBitmap layer = PaintLayer(DrawAbstractLayer(src, j, layers, base), w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c) sum[(std::size_t(y) * w + x) * 3 + c] += At(layer, x, y, c);
    }
    TBitmap dst(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) Put(dst, x, y, c, Clamp(sum[(std::size_t(y) * w + x) * 3 + c] / drawn + host.Params[3] - 127));
    LocalContrastToTheSides(dst, host.Params[4] / 2);
    AdjustSaturation(dst, (host.Params[2] - 50) * 2);
    return dst;
  }

  TBitmap Render(const TBitmap& src, int size, int layers) {
    TBitmap dst;
    RenderAbstract(src, dst, size, layers);
    return dst;
  }
};

}  // namespace

TEST_F(AbstractTest, BaseSizeFromThePaneWidth) {
  struct Case {
    int size, width, base;
  } cases[] = {{150, 4000, 1923}, {0, 313, 0}, {0, 314, 1}, {255, 0, 0}, {1, 628, 4}, {150, 220, 105}};
  for (const Case& c : cases) EXPECT_EQ(AbstractBaseSize(c.size, c.width), c.base) << c.size << " " << c.width;
}

// A pixel has the colour of the last shape covering it, white where none does: walking the
// spans from the last shape gives the sums that painting every shape gives.
TEST_F(AbstractTest, SpanSumsEqualPaintedLayers) {
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 300; ++round) {
    const int w = std::uniform_int_distribution<int>(1, 48)(gen);
    const int h = std::uniform_int_distribution<int>(1, 48)(gen);
    const int layers = std::uniform_int_distribution<int>(1, 3)(gen);
    Sums sums(w, h);
    std::vector<int> painted(std::size_t(w) * h * 3, 0);
    for (int j = 0; j < layers; ++j) {
      std::vector<AbstractShape> shapes(std::size_t(std::uniform_int_distribution<int>(1, 14)(gen)));
      for (std::size_t i = 0; i < shapes.size(); ++i) {
        AbstractShape& s = shapes[i];
        s.x = std::uniform_int_distribution<int>(0, w - 1)(gen);
        s.y = std::uniform_int_distribution<int>(0, h - 1)(gen);
        s.half = std::uniform_int_distribution<int>(0, 30)(gen);
        s.square = i % 4 == 0;
        s.b = std::uint8_t(byte(gen));
        s.g = std::uint8_t(byte(gen));
        s.r = std::uint8_t(byte(gen));
      }
      AddAbstractLayer(shapes, w, h, sums.Diff().data());
      const TBitmap layer = PaintLayer(shapes, w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c) painted[(std::size_t(y) * w + x) * 3 + c] += At(layer, x, y, c);
    }
    AbstractSumsFromDifferences(w, h, sums.Diff().data());
    const std::size_t n = std::size_t(w) * h;
    for (std::size_t p = 0; p < n; ++p)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(sums.tables[c * n + p], painted[p * 3 + c]) << "round " << round << " pixel " << p;
  }
}

// Per layer j and shape: Random(4 x (L - j) + B), Random(width), Random(height), nothing else;
// the seed is size + layers whatever the generator held.
TEST_F(AbstractTest, DrawOrderAndSeed) {
  const TBitmap src = RandomLevels(80, 45, gen);  // (2 x 1) + 1 shapes per layer
  host.PaneWidth = 628;                            // B = floor(11 x 628 / 314) = 22
  RandomLogger = LogDraw;
  g_draws.clear();
  RandSeed = 77;
  const TBitmap first = Render(src, 10, 2);
  RandomLogger = nullptr;
  std::vector<int> expected;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {4 * (2 - j) + 22, 80, 45});
  EXPECT_EQ(g_draws, expected);
  RandSeed = 12345;
  EXPECT_EQ(PictureHash(Render(src, 10, 2)), PictureHash(first));

  // Layer argument 0: one layer from seed S.
  RandomLogger = LogDraw;
  g_draws.clear();
  Render(src, 10, 0);
  EXPECT_EQ(g_draws, (std::vector<int>{22, 80, 45, 22, 80, 45, 22, 80, 45}));
  std::uint32_t seed = 10;
  for (int k = 0; k < 9; ++k) seed = seed * 134775813u + 1u;
  EXPECT_EQ(RandSeed, seed);
}

TEST_F(AbstractTest, WholeEffectFollowsItsSteps) {
  struct Case {
    std::array<int, 5> params;
    int layers;
  } cases[] = {
      {{150, 15, 55, 127, 127}, 16}, {{20, 0, 0, 0, 255}, 0}, {{255, 3, 100, 255, 0}, 4}, {{60, 255, 50, 127, 60}, 256},
  };
  const TBitmap src = RandomLevels(83, 61, gen, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layers);
    host.Params = c.params;
    host.PaneWidth = 300;
    const TBitmap expected = Literal(src, c.params[0], c.layers, c.layers + 1);
    EXPECT_EQ(Render(src, c.params[0], c.layers), expected);
  }
}

// With B = 0 the last layer's sizes are all 0: its squares and circles cover nothing. With one
// layer only the sheet stays white.
TEST_F(AbstractTest, BaseZeroLeavesTheLastLayerWhite) {
  const TBitmap src = RandomLevels(40, 40, gen);
  ASSERT_EQ(AbstractBaseSize(0, 40), 0);
  RandSeed = 3;
  for (const AbstractShape& s : DrawAbstractLayer(src, 5, 5, 0)) EXPECT_EQ(s.half, 0);
  host.Params = {0, 0, 50, 127, 0};
  const TBitmap out = Render(src, 0, 0);
  EXPECT_EQ(out, Grey(40, 40, 255));
}

// A stop after the first layer: that layer averaged over one, with contrast, and saturation over
// every row although the stop flag is still up.
TEST_F(AbstractTest, StopAfterTheFirstLayerStillFinishesThePicture) {
  const TBitmap src = RandomLevels(90, 70, gen, 9);
  host.Params = {100, 15, 90, 140, 127};
  const TBitmap expected = Literal(src, 100, 16, 1);
  host.Busy = true;
  host.Pumps = 0;
  host.StopAtPump = 1;  // the pump after layer 0
  const TBitmap out = Render(src, 100, 16);
  EXPECT_TRUE(host.AbortRender);
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(host.Reporting);
}

TEST_F(AbstractTest, AnySizeFromOnePixel) {
  for (auto [w, h] : {std::pair{1, 1}, {1, 200}, {200, 1}, {9, 9}, {11, 11}}) {
    for (int layers : {0, 16, 256}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " L" + std::to_string(layers));
      const TBitmap src = RandomLevels(w, h, gen);
      const TBitmap expected = Literal(src, 150, layers, layers + 1);
      const TBitmap out = Render(src, 150, layers);
      EXPECT_EQ(out, expected);
    }
  }
}
