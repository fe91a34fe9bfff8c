// Pencil sketches 4 and 5: hand-worked pixels on tiny pictures with injected stroke pictures and
// tiles, the order of random draws, determinism, the rotated stroke cache, stops and tiny
// pictures, and both routines against literal versions on random pictures.
#include <gtest/gtest.h>

#include "common/draw_log.h"
#include "common/test_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/operations/histogram.h"
#include "engine/operations/outer_lines.h"
#include "engine/headless_host.h"
#include "engine/effects/pencil_sketch_5.h"
#include "engine/effects/pencil_sketch_4.h"
#include "engine/store/repository.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

// Replays the generator from `seed` over the logged draws: the value of each draw.
std::vector<int> DrawValues(std::uint32_t seed, const std::vector<int>& ranges) {
  std::vector<int> values;
  for (int n : ranges) {
    seed = seed * 134775813u + 1u;
    values.push_back(int((std::uint64_t(std::uint32_t(n)) * seed) >> 32));
  }
  return values;
}

TBitmap Uniform(int w, int h, TColor c) {
  TBitmap b(w, h);
  b.Fill(c);
  return b;
}


// Red, green, blue of one pixel.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
Rgb At(const TBitmap& b, int x, int y) {
  const std::uint8_t* p = b.ScanLine(y) + x * 3;
  return {p[2], p[1], p[0]};
}
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Counts pumps and raises the stop flag at the chosen ones; a test may also act at a pump.
struct StoppingHost : HeadlessHost {
  int StopFromPump = 1 << 30, StopUntilPump = 1 << 30;
  std::function<void(int)> OnPump;
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    if (Pumps >= StopFromPump && Pumps <= StopUntilPump) AbortRender = true;
    if (OnPump) OnPump(Pumps);
  }
};

// Flat blocks of random colours: flat insides and strong edges between them.
TBitmap Blocks(std::mt19937& gen, int w, int h, int side) {
  const TBitmap colours = RandomPicture(gen, (w + side - 1) / side, (h + side - 1) / side);
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) Put(b, x, y, c, At(colours, x / side, y / side, c));
  return b;
}

// Random noise softened: gradients on both sides of every threshold.
TBitmap Softened(std::mt19937& gen, int w, int h) {
  TBitmap b = RandomPicture(gen, w, h);
  BoxBlur3x3(b);
  return b;
}

// --- Literal versions, written straight from the description of each routine. ---

// Pencil sketch 4 after its cache build, with the cache entries the engine built.
TBitmap LiteralSketch4(const TBitmap& src, int edgeThreshold, int iterations, int strokeLength, int abstraction,
                       int colourIntensity) {
  const int W = src.Width(), H = src.Height();
  TBitmap dst(W, H);
  RandSeed = 1969;
  const int I = iterations + strokeLength / 2;
  const int N = (W * H / 200) * I;
  const int K = std::max(N / 20, 1);
  auto L = [&](int c, int r) { return (At(src, c, r, 0) + At(src, c, r, 1) + At(src, c, r, 2)) / 3; };
  auto M = [&](int c, int r) { return (2 * (At(src, c, r, 0) + At(src, c, r, 1) + At(src, c, r, 2))) / 3; };
  for (int k = 0; k <= N; ++k) {
    if (k % K == 0 && strokeLength > 10) strokeLength = strokeLength * 95 / 100;
    const int x = Random(W - 2) + 1;
    const int y = Random(H - 2) + 1;
    const int gx = L(x - 1, y - 1) + M(x - 1, y) + L(x - 1, y + 1) - L(x + 1, y - 1) - M(x + 1, y) - L(x + 1, y + 1);
    const int gy = L(x - 1, y - 1) + M(x, y - 1) + L(x + 1, y - 1) - L(x - 1, y + 1) - M(x, y + 1) - L(x + 1, y + 1);
    const int m = (std::abs(gx) + std::abs(gy)) / 8;
    const double a = gx == 0 ? 0 : std::atan(double(gy) / double(gx)) + 1.5708;
    const int j = Random(2);
    const int A = int(std::floor(a * 57 + j));
    const auto C0 = Get(src, x, y);  // red, green, blue
    const int grey = (C0[0] + C0[1] + C0[2]) / 3;
    int entry = -1, size = 0, g = 0, offset = 0, divisor = 1, keep = 0;
    if (m >= edgeThreshold) {
      const int r = Random(strokeLength);
      size = strokeLength * m / 170 + r / 2 + 7;
      entry = A, g = grey, offset = 130, divisor = 3, keep = 4;
    } else if (abstraction < 255) {
      const int u = Random(256 - grey);
      const int v = Random(8 * abstraction);
      if (u >= v) {
        g = grey * 108 / 100;
        size = Random(strokeLength) + 7;
        const int t = Random(100);
        if (t >= 15)
          entry = y % 5 == 0 ? 38 + Random(2) : 325 + Random(2);
        else
          entry = Random(5) + C0[0] * 138 / 100;
        offset = 115, divisor = 4, keep = 5;
      }
    }
    if (entry >= 0) {
      TBitmap picture = PencilStrokeCacheEntry(entry);
      TBitmap stamp(size, size);
      SmoothResize(picture, stamp);
      // The stroke, then its copies centred on the mirror images of (x, y) beyond the sides,
      // each clipped to the picture.
      for (int cy : {y, 1 - y, 2 * H - 3 - y})
        for (int cx : {x, 1 - x, 2 * W - 3 - x})
          for (int rr = 0; rr < size; ++rr)
            for (int cc = 0; cc < size; ++cc) {
              const auto s = Get(stamp, cc, rr);
              if (s[0] > 240 || s[1] > 240 || s[2] > 240) continue;
              const int tx = cx - size / 2 + cc, ty = cy - size / 2 + rr;
              if (tx < 0 || tx >= W || ty < 0 || ty >= H) continue;
              auto D = Get(dst, tx, ty);
              for (int c = 0; c < 3; ++c) {
                const int tint = (((255 - colourIntensity) * g + colourIntensity * C0[c]) / 255 - offset) / divisor;
                const int value = (keep * D[c] + (g * D[c] + (256 - g) * s[c]) / 256) / (keep + 1);
                D[c] = Clamp(value + tint);
              }
              Put(dst, tx, ty, D[0], D[1], D[2]);
            }
    }
    Random(1000);  // the progress draw
  }
  return dst;
}

struct Sketch5Sliders {
  int p0, p1, p2, p3, p4;
};

// Where the layers lay a stroke's point near the sides.
enum class Sides {
  kMirrored,  // a hatch point beyond a side on its mirror image about the line half a pixel
              // outside the picture; an edge line's point on itself and on its mirror image
              // about the line half a pixel inside each side, where they fall inside
  kOnItself,  // the same, except that an edge line's point inside is laid on itself alone
  kPiled,     // on the nearest pixel of the picture
};

// The layers of pencil sketch 5 up to its contrast boost, from the generator as it stands.
TBitmap LiteralSketch5Layers(const TBitmap& src, const TBitmap& strip, Sketch5Sliders p, Sides sides) {
  const int W = src.Width(), H = src.Height();
  const TBitmap work = src;
  TBitmap dst(W, H);
  bool edges = false;
  auto darken = [&](int x, int y, int w) {
    auto lay = [&](int x, int y) {
      for (int c = 0; c < 3; ++c) Put(dst, x, y, c, std::max(At(dst, x, y, c) - w, 0));
    };
    if (sides == Sides::kPiled) {
      lay(std::clamp(x, 0, W - 1), std::clamp(y, 0, H - 1));
    } else if (!edges) {
      if (x < 0) x = -1 - x;
      if (x >= W) x = 2 * W - 1 - x;
      if (y < 0) y = -1 - y;
      if (y >= H) y = 2 * H - 1 - y;
      if (x >= 0 && x < W && y >= 0 && y < H) lay(x, y);
    } else if (sides == Sides::kOnItself) {
      // One place: the point, or beyond a side its mirror image.
      const int px = x < 0 ? 1 - x : (x >= W ? 2 * W - 3 - x : x);
      const int py = y < 0 ? 1 - y : (y >= H ? 2 * H - 3 - y : y);
      if (px >= 0 && px < W && py >= 0 && py < H) lay(px, py);
    } else {
      auto places = [](int v, int n) {
        std::vector<int> at;
        if (v >= 0 && v < n) at.push_back(v);
        if (v <= 1 && 1 - v < n) at.push_back(1 - v);
        if (v >= n - 2 && 2 * n - 3 - v >= 0) at.push_back(2 * n - 3 - v);
        return at;
      };
      for (int px : places(x, W))
        for (int py : places(y, H)) lay(px, py);
    }
  };
  auto grey = [&](int x, int y) { return (At(work, x, y, 0) + At(work, x, y, 1) + At(work, x, y, 2)) / 3; };

  // Stage 1: hatching.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int d = 255 - grey(x, y);
      double a = -(Random(100) + 700) / 1000.0;
      if (Random(d / 20 + 100) >= 95) a = a + 1.8;
      auto hatch = [&] {
        int w = d / 6 - Random(10) - p.p3 / 8;
        if (w <= 0 || Random(256 - d / 2) > 150) return;
        const int n = Random(d / 35);
        for (int t = 0; t <= n; ++t) {
          w = std::max(w - 1, 1);
          const int ox = int(std::floor(t * std::sin(a))), oy = int(std::floor(t * std::cos(a)));
          darken(x + ox, y + oy, w);
          darken(x - ox, y - oy, w);
        }
      };
      hatch();
      if (Random(d / 20 + 100) >= 99) a = -0.65;
      hatch();
    }

  // Stages 2 and 3: edge lines.
  auto edgeLines = [&](int strengthDiv, int lengthDiv) {
    edges = true;
    for (int y = 1; y <= H - 2; ++y)
      for (int x = 1; x <= W - 2; ++x) {
        int V = -(1 << 30), Hz = -(1 << 30);
        for (int c = 0; c < 3; ++c) {
          auto P = [&](int cx, int cy) { return At(work, cx, cy, c); };
          V = std::max(V, 3 * P(x - 1, y - 1) + 10 * P(x, y - 1) + 3 * P(x + 1, y - 1) - 3 * P(x - 1, y + 1) -
                              10 * P(x, y + 1) - 3 * P(x + 1, y + 1));
          Hz = std::max(Hz, 3 * P(x - 1, y - 1) - 3 * P(x + 1, y - 1) + 10 * P(x - 1, y) - 10 * P(x + 1, y) +
                                3 * P(x - 1, y + 1) - 3 * P(x + 1, y + 1));
        }
        V /= 4;
        Hz /= 4;
        const int m = (std::abs(Hz) + std::abs(V)) / strengthDiv;
        const float a = std::atan2(float(V), float(Hz)) + 1.5707f;
        const int d = 255 - grey(x, y);
        if (m < p.p0) continue;
        const int n = m / lengthDiv;
        for (int t = 0; t <= n; ++t) {
          int w = std::min(255, (n - t) / 8 + d / 20) - (135 - p.p1) / 8;
          w = std::max(w, 1);
          const int ox = int(std::floor(t * std::cos(double(a)))), oy = int(std::floor(t * std::sin(double(a))));
          darken(x + ox, y + oy, w);
          darken(x - ox, y - oy, w);
        }
      }
  };
  edgeLines(5, 12);

  // Pencil textures.
  TBitmap tiles[10];
  for (int k = 0; k < 10; ++k) {
    tiles[k] = TBitmap(256, 205);
    TCanvas(tiles[k]).CopyRect(Rect(0, 0, 256, 205), strip,
                               Rect(256 * (k % 5), 205 * (k / 5), 256 * (k % 5) + 256, 205 * (k / 5) + 205));
    if (k >= 2 && k <= 7) Sharpen3x3(tiles[k]);
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const auto S = Get(work, x, y);
      auto D = Get(dst, x, y);
      const int g = std::min(255, (D[0] + D[1] + 2 * D[2]) / 3);
      int T = (S[0] + S[1] + S[2]) / 3 + p.p3 / 2 - 120;
      if (S[2] >= S[0] && S[2] >= S[1]) T -= ((S[2] - S[0]) + (S[2] - S[1])) / 3;
      T = std::clamp(T, 0, 255);
      const int Q = T / 24, f = T - 24 * Q;
      auto sample = [&](int tile) {
        return tile >= 10 ? std::array<int, 3>{255, 255, 255} : Get(tiles[tile], x % 256, y % 205);
      };
      const auto A = sample(Q), B = sample(Q + 1);
      for (int c = 0; c < 3; ++c) {
        const int tex = B[c] * f / 24 + (24 - f) * A[c] / 24;
        const int mix = ((255 - g) * D[c] + g * tex) / 255;
        D[c] = ((255 - 2 * p.p2) * D[c] + 2 * p.p2 * mix) / 255;
      }
      Put(dst, x, y, D[0], D[1], D[2]);
    }

  // Colour wash.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < 3; ++c) {
        const int C = At(work, x, y, c), D = At(dst, x, y, c);
        const int s = ((255 - C) * (255 - D)) / 256;
        Put(dst, x, y, c, ((255 - s) * p.p4 + (255 - p.p4) * D) / 255);
      }

  edgeLines(8, 14);

  if (p.p4 > 50) AdjustSaturation(dst, p.p4 / 2);
  return dst;
}

// Pencil sketch 5 from the generator as it stands; textureItem -1 leaves the texture off. The
// contrast boost's pass over the inside reads the two outer lines as the layers leave them when
// an edge line's point inside is laid on itself alone, and the tone equalisation takes its
// tables from the layers as they come out when the points beyond the sides pile on the outer
// line (boosted without the sides), so the drawing away from the border keeps its pixels.
TBitmap LiteralSketch5(const TBitmap& src, const TBitmap& strip, const TBitmap& paper, Sketch5Sliders p,
                       bool soften, int textureItem) {
  const int W = src.Width(), H = src.Height();
  const std::uint32_t start = RandSeed;
  TBitmap dst = LiteralSketch5Layers(src, strip, p, Sides::kMirrored);
  const std::uint32_t end = RandSeed;
  RandSeed = start;
  OuterLines asBefore(LiteralSketch5Layers(src, strip, p, Sides::kOnItself), 2);
  BoostLocalContrastToTheSides(dst, 15, &asBefore);
  if (p.p4 > 50) {
    RandSeed = start;
    TBitmap piled = LiteralSketch5Layers(src, strip, p, Sides::kPiled);
    BoostLocalContrast(piled, piled, 15);
    EqualizeHistogram(dst, 0.2f, piled);
  }
  RandSeed = end;
  if (soften) SoftenBlur(dst);
  if (textureItem >= 0) {
    const int S = textureItem == 0 ? 128 : (textureItem == 1 ? 200 : 400);
    for (int y = 1; y < H; ++y)
      for (int x = 1; x < W; ++x)
        for (int c = 0; c < 3; ++c) {
          const int Tx = At(paper, x % paper.Width(), y % paper.Height(), c);
          Put(dst, x, y, c, Clamp(At(dst, x, y, c) + S - ((S * 10) / 128) * Tx / 10));
        }
  }
  return dst;
}

// One host for the whole program: the store is loaded once.
StoppingHost& SharedHost() {
  static StoppingHost host;
  return host;
}

struct SketchTest : ::testing::Test {
  StoppingHost& host = SharedHost();
  TRepository& store = host.Repository();
  TBitmap savedStroke, savedStroke2, savedTiles, savedPaper;

  void SetUp() override {
    SetHost(&host);
    savedStroke = store.PencilStroke;
    savedStroke2 = store.PencilStroke2;
    savedTiles = store.RepositoryPencilImageList;
    savedPaper = store.Image4;
    host.AbortRender = false;
    host.Busy = true;
    host.ParametersVisible = false;
    host.RetouchMode = false;
    host.Soften = false;
    host.Texture = false;
    host.Pumps = 0;
    host.StopFromPump = host.StopUntilPump = 1 << 30;
    host.OnPump = nullptr;
    host.PumpInterval = 0;
    host.StopPercentValue = 100;
    g_draws.clear();
    RandomLogger = nullptr;
  }
  void TearDown() override {
    RandomLogger = nullptr;
    store.PencilStroke = savedStroke;
    store.PencilStroke2 = savedStroke2;
    store.RepositoryPencilImageList = savedTiles;
    store.Image4 = savedPaper;
    ResetPencilStrokeCache();
    host.Busy = false;
    SetHost(nullptr);
  }
};

// ---------------------------------------------------------------- pencil sketch 4

struct PencilSketch4Test : SketchTest {
  void SetUp() override {
    SketchTest::SetUp();
    ResetPencilStrokeCache();
  }
  // Both stroke pictures a uniform grey: every cache entry is that grey in its middle.
  void UniformStrokes(int grey) {
    store.PencilStroke = Uniform(100, 100, RGB(grey, grey, grey));
    store.PencilStroke2 = Uniform(100, 100, RGB(grey, grey, grey));
  }
  TBitmap Render(const TBitmap& src, int p0, int iterations, int p2, int p3, int p4) {
    TBitmap dst(src.Width(), src.Height());
    RenderNewPencilSketch(src, dst, p0, iterations, p2, p3, p4);
    return dst;
  }
};

// A 3 x 3 uniform picture has one inner pixel and no gradient; N = 9 div 200 = 0 gives one turn.
// Its stroke of stroke length 0 is 7 x 7 around (1, 1) and covers the picture; so do its eight
// copies from the mirror images of (1, 1) beyond the sides, and every pixel takes the blend
// nine times: 99, 136, 165 for the edge stroke, 155, 181, 207 for the shading stroke. The
// shading stroke's hatch entry is turned, and one of the stamp pixels that land on (0, 0) is
// not quite 100, which leaves that pixel one level lighter.
TEST_F(PencilSketch4Test, OneStrokeOnATinyUniformPicture) {
  UniformStrokes(100);
  const TBitmap src = Uniform(3, 3, RGB(90, 120, 150));  // grey 120
  struct Case {
    const char* what;
    int edgeThreshold, abstraction;
    Rgb painted;
  };
  // Edge stroke (threshold 0): D = (4 * 255 + (120 * 255 + 136 * 100) div 256) div 5 = 238,
  // tints ((115 * 120 + 140 * C) div 255 - 130) div 3 = -9, -3, 2.
  // Shading stroke (threshold 1, abstraction 0): g = 129, D = (5 * 255 + 45595 div 256) div 6
  // = 242, tints ((115 * 129 + 140 * C) div 255 - 115) div 4 = -2, 2, 6.
  const Case cases[] = {
      {"edge", 0, 10, {99, 136, 165}},
      {"shading", 1, 0, {155, 181, 207}},
      {"no shading at abstraction 255", 1, 255, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap dst = Render(src, c.edgeThreshold, 1, 0, c.abstraction, 140);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        Rgb expected = c.painted;
        if (x == 0 && y == 0 && c.abstraction == 0) expected = {156, 182, 208};
        EXPECT_EQ(At(dst, x, y), expected) << "at " << x << "," << y;
      }
  }
  EXPECT_EQ(host.Effect, 23);
}

// Colour intensity 0 tints from the grey alone; 255 from each channel alone.
TEST_F(PencilSketch4Test, ColourIntensityWeighsGreyAgainstColour) {
  UniformStrokes(100);
  const TBitmap src = Uniform(3, 3, RGB(90, 120, 150));
  // Intensity 0: tint (120 - 130) div 3 = -3 on every channel: 238 - 3 after the first of the
  // nine blends, 136 after all.
  EXPECT_EQ(At(Render(src, 0, 1, 0, 10, 0), 0, 0), (Rgb{136, 136, 136}));
  // Intensity 255: tints (90 - 130) div 3 = -13, (120 - 130) div 3 = -3, (150 - 130) div 3 = 6.
  EXPECT_EQ(At(Render(src, 0, 1, 0, 10, 255), 1, 1), (Rgb{76, 136, 189}));
}

// The draws of each turn, checked against the values they gave.
TEST_F(PencilSketch4Test, RandomDrawsComeInTheOrderOfTheTurn) {
  UniformStrokes(100);
  // 20 x 10 = 200 pixels: N = 1 x (iterations + strokeLength div 2) = 1 + 1 = 2, three turns.
  const TBitmap flat = Uniform(20, 10, RGB(100, 100, 100));
  RandomLogger = LogDraw;
  Render(flat, 1, 1, 2, 0, 140);  // no gradient, threshold 1: a shading stroke every turn
  RandomLogger = nullptr;
  std::vector<int> values = DrawValues(1969, g_draws);
  std::size_t i = 0;
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    ASSERT_LE(i + 8, g_draws.size());
    // Strokes shorter than 11 never shrink.
    std::vector<int> head(g_draws.begin() + i, g_draws.begin() + i + 7);
    EXPECT_EQ(head, (std::vector<int>{18, 8, 2, 156, 0, 2, 100}));
    // A hatch (t >= 15) picks one of two entries, a colour stroke one of five.
    EXPECT_EQ(g_draws[i + 7], values[i + 6] >= 15 ? 2 : 5);
    EXPECT_EQ(g_draws[i + 8], 1000);
    i += 9;
  }
  EXPECT_EQ(i, g_draws.size());

  // A step edge with threshold 0: every turn is an edge stroke (position, jitter, length, progress).
  TBitmap step = Uniform(20, 10, clWhite);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) step.SetPixel(x, y, clBlack);
  g_draws.clear();
  RandomLogger = LogDraw;
  Render(step, 0, 1, 2, 0, 140);
  RandomLogger = nullptr;
  std::vector<int> edge;
  for (int turn = 0; turn < 3; ++turn) edge.insert(edge.end(), {18, 8, 2, 2, 1000});
  EXPECT_EQ(g_draws, edge);

  // Abstraction 255 on a flat picture: no shading draws at all.
  g_draws.clear();
  RandomLogger = LogDraw;
  Render(flat, 1, 1, 2, 255, 140);
  RandomLogger = nullptr;
  std::vector<int> none;
  for (int turn = 0; turn < 3; ++turn) none.insert(none.end(), {18, 8, 2, 1000});
  EXPECT_EQ(g_draws, none);
}

// Entry i is the stroke turned by i degrees with the sketch rotation, blurred for even i, the
// centred 100 x 100 square of the turned picture for 30 degrees.
TEST_F(PencilSketch4Test, CacheEntriesAreTheTurnedStrokes) {
  std::mt19937 gen(23);
  store.PencilStroke = RandomPicture(gen, 100, 100);
  store.PencilStroke2 = RandomPicture(gen, 100, 100);
  Render(Uniform(3, 3, clWhite), 20, 1, 0, 10, 140);
  for (int angle : {0, 1, 2, 3, 29, 30, 31, 45, 90, 135, 180, 181, 270, 359}) {
    SCOPED_TRACE(angle);
    TBitmap stroke = angle % 3 == 0 ? store.PencilStroke2 : store.PencilStroke;
    TBitmap turned;
    RotateForSketch(stroke, turned, angle);
    if (angle % 2 == 0) BoxBlur3x3(turned);
    TBitmap expected(100, 100);
    TCanvas(expected).Draw((100 - turned.Width()) / 2, (100 - turned.Height()) / 2, turned);
    EXPECT_TRUE(PencilStrokeCacheEntry(angle) == expected);
  }
  for (int angle = 0; angle < 360; ++angle) ASSERT_EQ(PencilStrokeCacheEntry(angle).Width(), 100);
}

// The same drawing whether the cache is built by the call or was there already, and for a stop
// request that arrives while the cache is built (it is discarded; every entry is complete).
TEST_F(PencilSketch4Test, DrawingIsTheSameWithOrWithoutACacheAndStopsDuringItsBuild) {
  std::mt19937 gen(4);
  const TBitmap src = RandomPicture(gen, 60, 40);
  const TBitmap first = Render(src, 20, 3, 25, 10, 140);
  const TBitmap again = Render(src, 20, 3, 25, 10, 140);
  EXPECT_EQ(PictureHash(first), PictureHash(again));

  std::vector<TBitmap> entries;
  for (int i = 0; i < 360; ++i) entries.push_back(PencilStrokeCacheEntry(i));
  ResetPencilStrokeCache();
  host.Pumps = 0;
  host.StopFromPump = 1;  // the five pumps of the cache build (main-window run, no others)
  host.StopUntilPump = 5;
  const TBitmap stopped = Render(src, 20, 3, 25, 10, 140);
  EXPECT_EQ(PictureHash(stopped), PictureHash(first));
  EXPECT_FALSE(host.AbortRender);
  for (int i = 0; i < 360; ++i) ASSERT_TRUE(PencilStrokeCacheEntry(i) == entries[std::size_t(i)]) << i;
}

// A stop seen at the first poll leaves exactly the first turn's stroke and ends the progress.
TEST_F(PencilSketch4Test, StopAtFirstPollLeavesTheFirstStroke) {
  UniformStrokes(100);
  const TBitmap src = Uniform(40, 40, RGB(90, 120, 150));
  Render(src, 0, 1, 0, 10, 140);  // builds the cache
  host.AbortRender = true;
  host.Reporting = true;
  g_draws.clear();
  RandomLogger = LogDraw;
  TBitmap dst = Render(src, 0, 50, 0, 10, 140);
  RandomLogger = nullptr;
  // Position, jitter and length of one edge stroke; no progress draw.
  EXPECT_EQ(g_draws, (std::vector<int>{38, 38, 2, 0}));
  std::vector<int> v = DrawValues(1969, g_draws);
  int x = v[0] + 1, y = v[1] + 1, painted = 0;
  for (int yy = 0; yy < 40; ++yy)
    for (int xx = 0; xx < 40; ++xx) {
      bool inside = xx >= x - 3 && xx <= x + 3 && yy >= y - 3 && yy <= y + 3;
      if (At(dst, xx, yy) != Rgb{255, 255, 255}) {
        ++painted;
        EXPECT_TRUE(inside) << xx << "," << yy;
      }
    }
  // The 7 x 7 stroke (its middle at least; a turned entry can be white in its corners).
  EXPECT_GT(painted, 20);
  EXPECT_LE(painted, 49);
  EXPECT_FALSE(host.Reporting);
}

// Shortening every turn on small pictures, strokes from 7 pixels on narrow ones, and nothing but
// white on pictures without an inner pixel.
TEST_F(PencilSketch4Test, TinyPicturesNeverFail) {
  std::mt19937 gen(7);
  for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {2, 2}, {2, 30}, {30, 2}, {3, 3}, {3, 40}, {40, 3}, {0, 0}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const TBitmap src = RandomPicture(gen, w, h);
    for (int length : {0, 100}) {
      TBitmap dst = Render(src, 0, 256, length, 0, 140);
      ASSERT_EQ(dst.Width(), w);
      if (w < 3 || h < 3) {
        EXPECT_TRUE(dst == Uniform(w, h, clWhite));
      }
    }
  }
}

// Kernel weights, angles, the size formulas, the shortening and the stamp blend, against the
// literal version on random pictures, from the factory values to both ends of every slider.
TEST_F(PencilSketch4Test, MatchesTheLiteralVersionOnRandomPictures) {
  std::mt19937 gen(41);
  const TBitmap pictures[] = {Blocks(gen, 31, 23, 5), Softened(gen, 24, 29)};
  const std::array<int, 5> sliders[] = {
      {20, 101, 25, 10, 140},   // factory values (P1 + 1 passed)
      {0, 1, 0, 0, 0},          // every turn an edge stroke of 7 pixels
      {255, 256, 100, 255, 255},
      {60, 12, 100, 0, 255},    // long shading strokes in every turn
      {8, 30, 11, 128, 70},     // shortened once, then never again
  };
  for (const TBitmap& src : pictures)
    for (const auto& p : sliders) {
      SCOPED_TRACE(testing::Message() << src.Width() << "x" << src.Height() << " " << p[0] << "," << p[1] << ","
                                      << p[2] << "," << p[3] << "," << p[4]);
      const TBitmap drawn = Render(src, p[0], p[1], p[2], p[3], p[4]);
      EXPECT_TRUE(drawn == LiteralSketch4(src, p[0], p[1], p[2], p[3], p[4]));
    }
}

// The preview: the sheet and the progress go to the preview picture, never to the result pane's
// progress display.
TEST_F(PencilSketch4Test, PreviewRunShowsItsProgressInThePreview) {
  UniformStrokes(100);
  std::mt19937 gen(5);
  const TBitmap src = RandomPicture(gen, 80, 80);
  host.ParametersVisible = true;
  host.Busy = false;
  host.PreviewTexts.clear();
  TBitmap shown = Render(src, 20, 101, 25, 10, 140);
  // The cache build writes its five marks into the preview picture.
  EXPECT_EQ(host.PreviewTexts.size(), 5u);
  EXPECT_FALSE(host.Reporting);
  // The last preview progress shows the finished sheet over the whole preview.
  TBitmap expected(220, 220);
  TCanvas(expected).StretchDraw(Rect(0, 0, 220, 220), shown);
  EXPECT_TRUE(host.Preview == expected);
  host.ParametersVisible = false;
  host.Busy = true;
  EXPECT_EQ(PictureHash(Render(src, 20, 101, 25, 10, 140)), PictureHash(shown));
}

// ---------------------------------------------------------------- pencil sketch 5

struct PencilSketch5Test : SketchTest {
  // Tile k of the pencil strip: a uniform grey 20 k + 10.
  void UniformTiles() {
    TBitmap strip(1280, 410);
    TCanvas canvas(strip);
    for (int k = 0; k < 10; ++k) {
      int v = 20 * k + 10;
      canvas.BrushColor = RGB(v, v, v);
      canvas.FillRect(Rect(256 * (k % 5), 205 * (k / 5), 256 * (k % 5 + 1), 205 * (k / 5 + 1)));
    }
    store.RepositoryPencilImageList = strip;
  }
  void Sliders(int p0, int p1, int p2, int p3, int p4) { host.Params = {p0, p1, p2, p3, p4}; }
};

// The texture layer for one pixel, worked by hand: tone, tile pair and weights.
TEST_F(PencilSketch5Test, PencilTexturesBlendTheTilesOfTheTone) {
  UniformTiles();
  struct Case {
    const char* what;
    TColor source, drawing;
    int p2, p3;
    Rgb expected;
  };
  const Case cases[] = {
      // T = 255 - 120 = 135: tiles 5 and 6 (110, 130), f = 15: tex = 1950 div 24 + 990 div 24 =
      // 122; g = 255 takes the tile alone; (205 * 255 + 50 * 122) div 255 = 228.
      {"white on white", clWhite, clWhite, 25, 0, {228, 228, 228}},
      // Blue above red and green: T = 140 - 120 - (90 + 60) div 3 < 0: tile 0 alone (10);
      // (205 * 255 + 50 * 10) div 255 = 206.
      {"bluish source", RGB(100, 130, 190), clWhite, 25, 0, {206, 206, 206}},
      // T at 255 reads white from both tiles: tex = 3825 div 24 + 2295 div 24 = 254; g = 73.
      {"lightest tone on a coloured drawing", clWhite, RGB(100, 60, 30), 25, 255, {108, 70, 42}},
      // P2 = 0 leaves the drawing as it is.
      {"no blending", RGB(10, 20, 30), RGB(100, 60, 30), 0, 0, {100, 60, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sliders(50, 150, c.p2, c.p3, 200);
    TBitmap dst = Uniform(4, 3, c.drawing);
    RandSeed = 5;
    ShadeWithPencilTextures(Uniform(4, 3, c.source), dst);
    EXPECT_EQ(At(dst, 2, 1), c.expected);
    EXPECT_EQ(RandSeed, 1969u);
  }
}

// A white source gets no hatching and no edges; the texture tail leaves row 0 and column 0.
TEST_F(PencilSketch5Test, PaperTextureOfItsOwnStrengths) {
  UniformTiles();
  store.Image4 = Uniform(256, 256, RGB(200, 200, 200));
  host.Texture = true;
  Sliders(255, 150, 0, 255, 0);
  // 255 + S - (S * 10 div 128) * 200 div 10 for S = 128, 200, 400.
  const int expected[3] = {183, 155, 35};
  for (int item = 0; item < 3; ++item) {
    SCOPED_TRACE(item);
    host.TextureStrengthItem = item;
    TBitmap dst(6, 5);
    RenderPencilSketch5(Uniform(6, 5, clWhite), dst);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        int v = x == 0 || y == 0 ? 255 : expected[item];
        ASSERT_EQ(At(dst, x, y), (Rgb{v, v, v})) << x << "," << y;
      }
  }
}

// Each pixel of the hatching draws: Random(100), Random(d div 20 + 100), Random(10), and only
// for w > 0 the trial Random(256 - d div 2), and only when it passes the length Random(d div 35);
// then the same again for the second hatch. The hatching does not seed; a full run leaves 1969.
TEST_F(PencilSketch5Test, HatchingDrawsInPixelOrderFromTheGeneratorAsFound) {
  UniformTiles();
  Sliders(50, 150, 25, 0, 40);
  const TBitmap src = Uniform(2, 2, RGB(30, 30, 30));  // d = 225
  TBitmap dst(2, 2);
  RandSeed = 77;
  RandomLogger = LogDraw;
  RenderPencilSketch5(src, dst);
  RandomLogger = nullptr;
  EXPECT_EQ(RandSeed, 1969u);
  std::vector<int> v = DrawValues(77, g_draws);
  std::size_t i = 0;
  const int d = 225;
  auto hatch = [&] {
    ASSERT_EQ(g_draws.at(i), 10);
    int w = d / 6 - v.at(i++);
    if (w <= 0) return;
    ASSERT_EQ(g_draws.at(i), 256 - d / 2);
    if (v.at(i++) > 150) return;
    ASSERT_EQ(g_draws.at(i++), d / 35);
  };
  for (int pixel = 0; pixel < 4; ++pixel) {
    SCOPED_TRACE(pixel);
    ASSERT_EQ(g_draws.at(i++), 100);
    ASSERT_EQ(g_draws.at(i++), d / 20 + 100);
    hatch();
    ASSERT_EQ(g_draws.at(i++), d / 20 + 100);
    hatch();
  }
  EXPECT_EQ(i, g_draws.size());  // stages 2 to 7 draw nothing
}

// Darkness below 35 hatches only its own pixel, twice per hatch; white never hatches.
TEST_F(PencilSketch5Test, LightPixelsHatchOnlyThemselves) {
  UniformTiles();
  Sliders(255, 150, 0, 0, 0);  // no edges, no texture blend, no wash
  TBitmap src = Uniform(9, 9, clWhite);
  src.SetPixel(4, 4, RGB(230, 230, 230));  // d = 25: w = 4 - Random(10) at most 3 per hatch
  TBitmap dst(9, 9);
  RandSeed = 3;
  RenderPencilSketch5(src, dst);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      if (x != 4 || y != 4) {
        EXPECT_EQ(At(dst, x, y), (Rgb{255, 255, 255})) << x << "," << y;
      }
}

// On a flat picture the hatches that reach past a side land on the mirror images of their
// points, so each outer line is shaded like the lines inside it (piled on the outer line they
// drew the left and right ones 7 to 9 levels darker).
TEST_F(PencilSketch5Test, OuterLinesAreHatchedLikeTheLinesInside) {
  UniformTiles();
  Sliders(255, 150, 0, 0, 0);  // hatches only: no edges, no texture blend, no wash
  const int n = 80;
  TBitmap dst(n, n);
  RandSeed = 11;
  RenderPencilSketch5(Grey(n, n, 150), dst);
  // The mean green of column x (or row y, across) over the middle of the side, and of the
  // eight lines inside the two outer ones.
  auto line = [&](int k, bool column) {
    double sum = 0;
    for (int i = 10; i < n - 10; ++i) sum += column ? At(dst, k, i, 1) : At(dst, i, k, 1);
    return sum / (n - 20);
  };
  auto inside = [&](bool first, bool column) {
    double sum = 0;
    for (int k = 2; k < 10; ++k) sum += line(first ? k : n - 1 - k, column);
    return sum / 8;
  };
  for (bool column : {true, false})
    for (bool first : {true, false})
      for (int k : {0, 1}) {
        EXPECT_NEAR(line(first ? k : n - 1 - k, column), inside(first, column), 6) << column << first << k;
      }
}

// White and near-white pictures come out one flat tone to the sides: the contrast boost pushes
// the two outer lines to white as it does the inside (left as they were, the equalisation
// turned them into a grey line of about 120).
TEST_F(PencilSketch5Test, OuterLinesOverWhiteAreLikeTheInside) {
  Sliders(50, 150, 25, 128, 200);
  for (int level : {255, 240}) {
    TBitmap dst(40, 30);
    RandSeed = 5;
    RenderPencilSketch5(Grey(40, 30, level), dst);
    const Rgb inside = At(dst, 20, 15);
    EXPECT_GE(inside.g, 250) << level;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(At(dst, x, y), inside) << level << ": " << x << "," << y;
  }
}

// Over a flat mid grey the tone equalisation spreads a narrow histogram, so a small difference
// in the contrast boost at the sides grew into a light line of 16 to 23 levels.
TEST_F(PencilSketch5Test, OuterLinesOverMidGreyAreLikeTheInside) {
  Sliders(50, 150, 25, 128, 200);
  const int w = 120, h = 90;
  TBitmap dst(w, h);
  RandSeed = 5;
  RenderPencilSketch5(Grey(w, h, 128), dst);
  auto mean = [&](auto&& in) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (in(std::min({x, y, w - 1 - x, h - 1 - y}))) {
          sum += At(dst, x, y).g;
          ++count;
        }
    return sum / count;
  };
  const double outer = mean([](int d) { return d < 2; }), inside = mean([](int d) { return d >= 4 && d <= 10; });
  EXPECT_NEAR(outer, inside, 6);
}

// Over a busy picture edge lines cross every pixel. Those centred on the two outer lines' mirror
// images, which lie beyond the side, were missing: the outer lines took about half the strokes
// of the inside, a light line (on noise, 80 to 95 levels lighter than lines 4 to 10). Per side,
// the grey of drawing less picture on the outer line against lines 4 to 10, 12 pixels left out
// at each end.
TEST_F(PencilSketch5Test, OuterLinesOverBusyPicturesAreLikeTheInside) {
  Sliders(50, 150, 25, 128, 200);
  const int w = 320, h = 240;
  const TBitmap src = RandomPicture(31, w, h);
  TBitmap dst(w, h);
  RandSeed = 5;
  RenderPencilSketch5(src, dst);
  auto line = [&](int side, int k) {  // left, top, right, bottom
    const bool across = side == 1 || side == 3;
    const int n = across ? w : h, fixed = side < 2 ? k : (across ? h : w) - 1 - k;
    double sum = 0;
    for (int i = 12; i < n - 12; ++i) {
      const int x = across ? i : fixed, y = across ? fixed : i;
      for (int c = 0; c < 3; ++c) sum += At(dst, x, y, c) - At(src, x, y, c);
    }
    return sum / (3.0 * (n - 24));
  };
  for (int side = 0; side < 4; ++side) {
    double inside = 0;
    for (int k = 4; k <= 10; ++k) inside += line(side, k) / 7;
    EXPECT_NEAR(line(side, 0) - inside, 0, 8) << "side " << side;
  }
}

// The same generator state gives the same drawing; a stop at the first row end keeps row 0's
// hatching only and makes no closing progress call.
TEST_F(PencilSketch5Test, DeterminismAndStopAtFirstPoll) {
  std::mt19937 gen(24);
  const TBitmap src = RandomPicture(gen, 50, 40);
  Sliders(50, 150, 25, 128, 200);
  host.Soften = true;
  host.Texture = true;
  host.TextureStrengthItem = 1;
  TBitmap a(50, 40), b(50, 40);
  RandSeed = 11;
  RenderPencilSketch5(src, a);
  RandSeed = 11;
  RenderPencilSketch5(src, b);
  EXPECT_EQ(PictureHash(a), PictureHash(b));
  EXPECT_FALSE(host.Reporting);

  host.AbortRender = true;
  TBitmap stopped(50, 40);
  RandSeed = 11;
  RenderPencilSketch5(src, stopped);
  EXPECT_TRUE(host.Reporting);  // no closing call: the stop's sender ends the display
  for (int y = 8; y < 40; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(At(stopped, x, y), (Rgb{255, 255, 255})) << x << "," << y;
  EXPECT_NE(PictureHash(stopped), PictureHash(Uniform(50, 40, clWhite)));
}

// Every layer and its order, the angles of both hatch kinds, the tile choice and the finishing,
// against the literal version on random pictures, tiles and paper.
TEST_F(PencilSketch5Test, MatchesTheLiteralVersionOnRandomPictures) {
  std::mt19937 gen(42);
  store.RepositoryPencilImageList = RandomPicture(gen, 1280, 410);
  store.Image4 = RandomPicture(gen, 256, 256);
  const TBitmap pictures[] = {Blocks(gen, 33, 27, 6), Softened(gen, 26, 31)};
  const struct {
    Sketch5Sliders p;
    bool soften;
    int texture;
  } cases[] = {
      {{50, 150, 25, 128, 200}, false, -1},  // factory values
      {{0, 0, 0, 0, 0}, false, -1},
      {{255, 255, 100, 255, 255}, true, 2},
      {{10, 200, 60, 40, 51}, false, 0},     // saturation and equalisation from P4 51 on
      {{30, 60, 100, 0, 50}, true, 1},
  };
  for (const TBitmap& src : pictures)
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << src.Width() << "x" << src.Height() << " " << c.p.p0 << "," << c.p.p1
                                      << "," << c.p.p2 << "," << c.p.p3 << "," << c.p.p4);
      Sliders(c.p.p0, c.p.p1, c.p.p2, c.p.p3, c.p.p4);
      host.Soften = c.soften;
      host.Texture = c.texture >= 0;
      host.TextureStrengthItem = std::max(c.texture, 0);
      TBitmap drawn(src.Width(), src.Height());
      RandSeed = 2024;
      RenderPencilSketch5(src, drawn);
      RandSeed = 2024;
      const TBitmap literal = LiteralSketch5(src, store.RepositoryPencilImageList, store.Image4, c.p, c.soften,
                                             c.texture);
      EXPECT_TRUE(drawn == literal);
    }
}

// Sliders moved while the texture layer pumps (at its row 128) weigh the rows from there on.
TEST_F(PencilSketch5Test, PencilTexturesReadTheSlidersAgainAfterAPump) {
  std::mt19937 gen(43);
  store.RepositoryPencilImageList = RandomPicture(gen, 1280, 410);
  const TBitmap source = RandomPicture(gen, 5, 260), drawing = RandomPicture(gen, 5, 260);
  auto shade = [&](int p2, int p3, bool moveAtFirstPump) {
    Sliders(50, 150, p2, p3, 200);
    host.Pumps = 0;
    host.OnPump = [&](int n) {
      if (moveAtFirstPump && n == 1) host.Params[2] = 90, host.Params[3] = 200;
    };
    TBitmap dst = drawing;
    ShadeWithPencilTextures(source, dst);
    return dst;
  };
  const TBitmap before = shade(10, 20, false), after = shade(90, 200, false), moved = shade(10, 20, true);
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(At(moved, x, y), At(y < 128 ? before : after, x, y)) << x << "," << y;
}

TEST_F(PencilSketch5Test, TinyPicturesNeverFail) {
  std::mt19937 gen(8);
  Sliders(0, 255, 100, 0, 255);
  host.Texture = true;
  host.Soften = true;
  for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 3}, {0, 0}, {300, 2}, {2, 300}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    TBitmap dst(5, 7);  // a destination of another size is given the source's
    RenderPencilSketch5(RandomPicture(gen, w, h), dst);
    EXPECT_EQ(dst.Width(), w);
    EXPECT_EQ(dst.Height(), h);
  }
}

}  // namespace
