// Emergence 1 and 2: the shading of one triangle, the judging of one trial shape against the
// literal painted patch, the order of the random draws, determinism and the ends of a run.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <random>
#include <vector>

#include "engine/effects/emergence.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

struct EmergenceTest : EngineTest {
  std::mt19937 gen{25};
  TBitmap Run(bool shaded, TBitmap src) {
    TBitmap dst = src;
    if (shaded) RenderShadedTriangles(src, dst);
    else RenderRandomPolygons(src, dst);
    return dst;
  }
};

// The trial as it is described: the shape painted on a copy of dst's a x a area at the box's
// corner, the box's distances to src summed before and after, the patch drawn back when closer.
bool LiteralTrial(const TBitmap& src, TBitmap& dst, int a, const TRect& box, int margin,
                  const std::function<void(TBitmap& patch)>& paint, const TColor* onlyColour) {
  TBitmap patch(a, a);
  TCanvas(patch).CopyRect(Rect(0, 0, a, a), dst, Rect(box.Left, box.Top, box.Left + a, box.Top + a));
  paint(patch);
  long long before = -margin, after = 0;
  for (int y = box.Top; y < box.Bottom; ++y)
    for (int x = box.Left; x < box.Right; ++x) {
      const auto p = Get(patch, x - box.Left, y - box.Top);
      if (onlyColour && RGB(p[0], p[1], p[2]) != *onlyColour) continue;
      const auto s = Get(src, x, y), d = Get(dst, x, y);
      for (int c = 0; c < 3; ++c) {
        before += std::abs(s[c] - d[c]);
        after += std::abs(s[c] - p[c]);
      }
    }
  if (after >= before) return false;
  TCanvas(dst).Draw(box.Left, box.Top, patch);
  return true;
}

TTriangleCorner Corner(int x, int y, float r, float g, float b) {
  TTriangleCorner c;
  c.X = x;
  c.Y = y;
  c.R = r;
  c.G = g;
  c.B = b;
  return c;
}

}  // namespace

TEST_F(EmergenceTest, ShadeTriangleSpansAndColours) {
  // Corners (0, 0) red 0, (4, 4) red 200, (0, 4) red 100: the middle corner (0, 4) lies on the
  // left, rows 0..3 are filled and each span ends before the right edge. Row y runs from red
  // 25 y on the left toward 50 y on the right in steps of 25 y div (y + 1).
  TBitmap p = Grey(5, 5, 255);
  const TTriangleCorner t[3] = {Corner(0, 0, 0, 9, 9), Corner(4, 4, 200, 9, 9), Corner(0, 4, 100, 9, 9)};
  ShadeTriangle(p, t);
  const int expected[5][5] = {{255, 255, 255, 255, 255},
                              {25, 255, 255, 255, 255},
                              {50, 66, 255, 255, 255},
                              {75, 93, 112, 255, 255},
                              {255, 255, 255, 255, 255}};  // row Y2 is never filled
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(At(p, x, y, 2), expected[y][x]) << x << "," << y;
  EXPECT_EQ(At(p, 2, 3, 1), 9);

  struct Row {
    const char* what;
    TTriangleCorner t[3];
    int painted;  // pixels of a 10 x 10 picture that change
  } rows[] = {
      {"flat", {Corner(0, 3, 0, 0, 0), Corner(9, 3, 0, 0, 0), Corner(4, 3, 0, 0, 0)}, 0},
      {"covers the picture, corners outside on every side",
       {Corner(-50, -50, 0, 0, 0), Corner(100, -40, 0, 0, 0), Corner(20, 200, 0, 0, 0)}, 100},
      {"right of the picture", {Corner(20, 0, 0, 0, 0), Corner(30, 5, 0, 0, 0), Corner(25, 9, 0, 0, 0)}, 0},
      {"below the picture", {Corner(0, 12, 0, 0, 0), Corner(9, 20, 0, 0, 0), Corner(4, 30, 0, 0, 0)}, 0},
  };
  for (const Row& r : rows) {
    TBitmap q = Grey(10, 10, 255);
    ShadeTriangle(q, r.t);
    int painted = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) painted += At(q, x, y, 0) == 0;
    EXPECT_EQ(painted, r.painted) << r.what;
  }
  // Colours at the top of the range stay there.
  TBitmap q = Grey(10, 10, 0);
  const TTriangleCorner white[3] = {Corner(-3, -2, 255, 255, 255), Corner(15, 1, 255, 255, 255),
                                    Corner(2, 14, 255, 255, 255)};
  ShadeTriangle(q, white);
  EXPECT_EQ(At(q, 3, 3, 0), 255);
}

TEST_F(EmergenceTest, ShapeOnlyTrialsJudgeLikeThePaintedPatch) {
  std::uniform_int_distribution<int> level(0, 255);
  int kept[2] = {0, 0};
  for (int round = 0; round < 400; ++round) {
    const int w = 20 + round % 23, h = 15 + round % 17;
    // Four levels per channel, so that unpainted pixels of a shape's colour occur.
    const TBitmap src = RandomLevels(w, h, gen, 4);
    TBitmap dst = RandomLevels(w, h, gen, 4);
    const int a = 20 + round % 11, half = a / 2;
    const int x = std::uniform_int_distribution<int>(0, w - 1)(gen);
    const int y = std::uniform_int_distribution<int>(0, h - 1)(gen);
    const TRect box = TrialBox(x, y, a, w, h);
    auto corner = [&](int centre, int limit) {
      return std::clamp(centre + std::uniform_int_distribution<int>(0, a - 1)(gen) - half, 0, limit - 1);
    };
    TBitmap literal = dst;
    bool same = false, ok = false;
    if (round % 2 == 0) {
      TPoint q[4] = {{x, y}};
      for (int i = 1; i < 4; ++i) q[i] = {corner(x, w), corner(y, h)};
      const auto c = Get(src, q[1].X, q[1].Y);
      const TColor colour = RGB(c[0], c[1], c[2]);
      ok = TryQuadrilateral(src, dst, q, colour, a, box);
      same = LiteralTrial(src, literal, a, box, 0, [&](TBitmap& patch) {
        TPoint moved[4];
        for (int i = 0; i < 4; ++i) moved[i] = {q[i].X - box.Left, q[i].Y - box.Top};
        TCanvas canvas(patch);
        canvas.BrushColor = canvas.PenColor = colour;
        canvas.Polygon(moved);
      }, &colour);
    } else {
      TTriangleCorner t[3] = {Corner(x, y, float(level(gen)), float(level(gen)), float(level(gen))),
                              Corner(corner(x, w), corner(y, h), float(level(gen)), 40, 200),
                              Corner(corner(x, w), corner(y, h), 0, float(level(gen)), 90)};
      const int margin = (round % 3) * a;
      ok = TryTriangle(src, dst, t, a, box, margin);
      same = LiteralTrial(src, literal, a, box, margin, [&](TBitmap& patch) {
        TTriangleCorner moved[3] = {t[0], t[1], t[2]};
        for (TTriangleCorner& c : moved) {
          c.X -= box.Left;
          c.Y -= box.Top;
        }
        ShadeTriangle(patch, moved);
      }, nullptr);
    }
    ASSERT_EQ(ok, same) << round;
    ASSERT_EQ(dst, literal) << round;
    kept[round % 2] += ok;
  }
  EXPECT_GT(kept[0], 20);  // both outcomes were seen
  EXPECT_LT(kept[0], 180);
  EXPECT_GT(kept[1], 20);
  EXPECT_LT(kept[1], 180);
}

// The draws of one attempt: 76 searching pairs when no spot qualifies; one pair and the
// corners when the first does (Emergence 1: x1, x2, x3, y1 below a - 7, y2, y3; Emergence 2:
// x1, x2, y1, y2 below a - a div 16).
TEST_F(EmergenceTest, DrawsOfAnAttempt) {
  host.ParametersVisible = true;
  host.StopAtPump = 2;  // the first attempt's poll
  host.Params = {255, 0, 0, 25, 130};
  LogDraws();
  Run(false, Grey(12, 9, 0));  // black on black: no spot is far enough
  std::vector<int> expected;
  for (int i = 0; i < 76; ++i) expected.insert(expected.end(), {12, 9});
  EXPECT_EQ(Draws(), expected);

  for (bool shaded : {false, true}) {
    Draws().clear();
    host.Pumps = 0;
    host.AbortRender = false;
    host.Params = {0, 0, 0, 25, 130};
    Run(shaded, RandomPicture(gen, 12, 9));
    expected = shaded ? std::vector<int>{12, 9, 1000 - 62, 1000 - 62, 1000 - 62, 1000 - 62}
                      : std::vector<int>{12, 9, 1000, 1000, 1000, 993, 1000, 1000};
    EXPECT_EQ(Draws(), expected) << shaded;
  }
}

// Attempts per step: k * f + 1, three times k * f with "MAX", one in the preview. P1 = 0 makes
// S = 4000 and k = 3000 div 1315 = 2 from the first step; a small picture has f = 2.
TEST_F(EmergenceTest, AttemptsPerStep) {
  struct Row {
    bool preview, max;
    int attempts;
  } rows[] = {{false, false, 5}, {false, true, 13}, {true, false, 1}};
  for (const Row& r : rows) {
    Draws().clear();
    host.Pumps = 0;
    host.AbortRender = false;
    host.ParametersVisible = r.preview;
    host.MaxLabels[1] = r.max;
    host.Params = {255, 0, 0, 25, 130};
    host.StopAtPump = 3;  // the second step's first attempt
    LogDraws();
    Run(false, Grey(12, 9, 0));
    StopLogging();
    EXPECT_EQ(int(Draws().size()), (r.attempts + 1) * 152) << r.preview << r.max;
  }
}

TEST_F(EmergenceTest, SameDrawingTwiceAndCorrectedSizes) {
  host.ParametersVisible = true;
  const TBitmap src = RandomPicture(gen, 40, 30, PixelFormat::pf24bit, 8);
  for (bool shaded : {false, true}) {
    host.Params = {100, 10, 30, 25, 130};
    RandSeed = 5;
    const TBitmap first = Run(shaded, src);
    RandSeed = 77;
    EXPECT_EQ(PictureHash(Run(shaded, src)), PictureHash(first)) << shaded;
    EXPECT_EQ(host.Effect, shaded ? 25 : 22);

    // P4 below P3 is raised to P3 without a stop: the run draws in full, as with P4 = P3.
    host.Params = {100, 10, 30, 60, 60};
    const TBitmap equal = Run(shaded, src);
    host.Params = {100, 10, 30, 60, 10};
    EXPECT_EQ(Run(shaded, src), equal) << shaded;
    EXPECT_EQ(host.Params[4], 60);
    EXPECT_FALSE(host.AbortRender);
  }
}

// 800 refused shapes in a row end the drawing as a finished one: the stop flag stays clear, the
// parameters window stays as it is and the progress display is closed.
TEST_F(EmergenceTest, ConvergedDrawingEndsWithoutAStop) {
  host.Busy = true;
  host.Result = Grey(16, 12, 0);
  host.Params = {0, 80, 0, 0, 0};
  for (bool shaded : {false, true}) {
    const TBitmap out = Run(shaded, Grey(16, 12, 140));
    EXPECT_FALSE(host.AbortRender);
    EXPECT_EQ(host.ParametersShownAgain, 0);
    EXPECT_FALSE(host.Reporting);
    EXPECT_EQ(out, Grey(16, 12, 140)) << shaded;
  }
}

// A finished drawing shows no black canvas: Emergence 2 never reaches the last row and column,
// and both can miss pixels on the edges; those take the source's colour.
TEST_F(EmergenceTest, NoBlackLeftInAFinishedDrawing) {
  host.ParametersVisible = true;
  TBitmap src = RandomPicture(gen, 50, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 150; ++x) src.ScanLine(y)[x] |= 1;  // no black in the source
  for (bool shaded : {false, true}) {
    host.Params = {130, 0, 0, 15, 180};  // P2 = 0: the source is used as it is
    const TBitmap out = Run(shaded, src);
    int black = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x) black += Get(out, x, y) == std::array<int, 3>{0, 0, 0};
    EXPECT_EQ(black, 0) << shaded;
    if (shaded) {
      EXPECT_EQ(Get(out, 49, 39), Get(src, 49, 39));
    }
  }
}

TEST_F(EmergenceTest, StopKeepsTheShapesSoFarAndTinyPictures) {
  host.Busy = true;
  host.StopAtPump = 1;
  host.Result = Grey(10, 10, 255);
  host.Params = {100, 0, 30, 25, 130};  // S = 4000: the first step polls before any shape
  EXPECT_EQ(Run(false, RandomPicture(gen, 10, 10)), Grey(10, 10, 0));
  EXPECT_FALSE(host.Reporting);

  host.StopAtPump = 0;
  for (bool shaded : {false, true})
    for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {7, 1}}) {
      host.AbortRender = false;
      const TBitmap out = Run(shaded, RandomPicture(gen, w, h));
      EXPECT_EQ(out.Width(), w);
      EXPECT_EQ(out.Height(), h);
    }
}
