// Raster operations: exact pixels of lines, shapes, flood fill and transfers on tiny pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/raster.h"

namespace {

constexpr TColor kPen = RGB(0, 0, 0);
constexpr TColor kBrush = RGB(255, 0, 0);

// The picture as text: '.' white, '#' pen, 'o' brush, '?' anything else.
std::vector<std::string> Art(const TBitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      TColor c = b.Pixel(x, y);
      row += c == clWhite ? '.' : c == kPen ? '#' : c == kBrush ? 'o' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// A picture from text in the same alphabet.
TBitmap FromArt(const std::vector<std::string>& art, PixelFormat format = PixelFormat::pf24bit) {
  TBitmap b(int(art[0].size()), int(art.size()), format);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      b.SetPixel(x, y, art[y][x] == '#' ? kPen : art[y][x] == 'o' ? kBrush : clWhite);
  return b;
}

// A picture whose every pixel has its own colour (red = x, green = y).
TBitmap Numbered(int w, int h, PixelFormat format = PixelFormat::pf24bit) {
  TBitmap b(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, RGB(x + 10, y + 10, 77));
  return b;
}

TCanvas Painter(TBitmap& b) {
  TCanvas c(b);
  c.PenColor = kPen;
  c.BrushColor = kBrush;
  return c;
}

using Art_t = std::vector<std::string>;

}  // namespace

TEST(LineTo, ExcludesEndPointAndClips) {
  struct Case {
    TPoint from, to;
    Art_t expected;
  } cases[] = {
      {{0, 1}, {4, 1}, {"......", "####..", "......"}},
      {{2, 0}, {2, 3}, {"..#...", "..#...", "..#..."}},
      {{0, 0}, {3, 3}, {"#.....", ".#....", "..#..."}},
      // Nearest pixel per column, halves away from the start.
      {{0, 0}, {5, 2}, {"##....", "..##..", "....#."}},
      {{5, 2}, {0, 0}, {".#....", "..##..", "....##"}},
      {{4, 2}, {4, 2}, {"......", "......", "......"}},
      {{-3, 1}, {10, 1}, {"......", "######", "......"}},
      {{2, -5}, {2, 10}, {"..#...", "..#...", "..#..."}},
      {{-5, -5}, {-1, 10}, {"......", "......", "......"}},
      {{-1000000000, 0}, {1000000000, 2}, {"......", "######", "......"}},
      {{1000000000, 1}, {-1000000000, 1}, {"......", "######", "......"}},
  };
  for (const Case& c : cases) {
    TBitmap b(6, 3);
    TCanvas cv = Painter(b);
    cv.MoveTo(c.from.X, c.from.Y);
    cv.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Art(b), c.expected) << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
    EXPECT_EQ(cv.PenPos, c.to);
  }
}

TEST(LineTo, JoinedSegmentsAndWidePen) {
  TBitmap b(6, 5);
  TCanvas cv = Painter(b);
  cv.MoveTo(0, 0);
  cv.LineTo(3, 0);
  cv.LineTo(3, 3);
  EXPECT_EQ(Art(b), (Art_t{"####..", "...#..", "...#..", "......", "......"}));

  TBitmap w(6, 5, PixelFormat::pf32bit);
  TCanvas wide = Painter(w);
  wide.PenWidth = 3;
  wide.MoveTo(1, 2);
  wide.LineTo(4, 2);
  EXPECT_EQ(Art(w), (Art_t{"......", "#####.", "#####.", "#####.", "......"}));
  EXPECT_EQ(w.ScanLine(2)[3], 255);
}

TEST(Polygon, FillAndOutline) {
  struct Case {
    std::vector<TPoint> points;
    bool brushClear;
    Art_t expected;
  } cases[] = {
      // A pixel centre exactly on the slanted edge lies on a span's right end: not filled.
      {{{0, 0}, {4, 0}, {0, 4}}, false, {"#####.", "#o.#..", "#.#...", "##....", "#.....", "......"}},
      {{{1, 1}, {4, 1}, {4, 4}, {1, 4}}, false, {"......", ".####.", ".#oo#.", ".#oo#.", ".####.", "......"}},
      {{{1, 1}, {4, 1}, {4, 4}, {1, 4}}, true, {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}},
      // The square traced twice: every row is crossed an even number of times (alternate rule).
      {{{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 4}, {1, 4}},
       false,
       {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}},
      // Partly outside the picture.
      {{{-2, -2}, {3, -2}, {3, 3}, {-2, 3}}, false, {"ooo#..", "ooo#..", "ooo#..", "####..", "......", "......"}},
      {{{2, 2}, {2, 2}}, false, {"......", "......", "..#...", "......", "......", "......"}},
      {{{2, 2}}, false, {"......", "......", "......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    TBitmap b(6, 6);
    TCanvas cv = Painter(b);
    cv.BrushClear = c.brushClear;
    cv.Polygon(c.points);
    EXPECT_EQ(Art(b), c.expected) << "polygon of " << c.points.size() << " points";
  }
}

// The runs of a polygon are the pixels Polygon paints with pen and brush in one colour (its
// outline walked pixel by pixel), each once, row by row and left to right, apart from one
// another.
void ExpectRunsPaintLikePolygon(const std::vector<TPoint>& points, int width, int height, int penWidth,
                                const std::string& what) {
  TBitmap painted(width, height);
  TCanvas cv = Painter(painted);
  cv.BrushColor = kPen;
  cv.PenWidth = penWidth;
  cv.Polygon(points);
  std::vector<TRowRun> runs;
  PolygonRuns(points, width, height, penWidth, runs);
  TBitmap fromRuns(width, height);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TRowRun& r = runs[i];
    ASSERT_TRUE(r.Y >= 0 && r.Y < height && r.X0 >= 0 && r.X0 <= r.X1 && r.X1 < width) << what;
    if (i > 0) {
      ASSERT_TRUE(runs[i - 1].Y < r.Y || runs[i - 1].X1 + 1 < r.X0) << what;
    }
    for (int x = r.X0; x <= r.X1; ++x) fromRuns.SetPixel(x, r.Y, kPen);
  }
  ASSERT_EQ(Art(fromRuns), Art(painted)) << what;
}

// Random polygons of 1 to 7 points and of 14 to 19: tiny ones, ones reaching far off the
// picture, degenerate ones (repeated points, lines, a single point), coordinates beyond 2^28,
// wider pens and pictures of one row or column.
TEST(Polygon, RunsAreEachPixelPolygonPaintsOnce) {
  struct Case {
    int spread, width, height, penWidth;
  };
  const Case cases[] = {{3, 4, 3, 1},     {12, 12, 10, 1},   {60, 40, 30, 1},  {300, 40, 30, 1},
                        {40, 1, 25, 1},   {40, 25, 1, 1},    {20, 1, 1, 1},    {1 << 27, 30, 30, 1},
                        {1 << 30, 30, 30, 1}, {30, 30, 20, 2}, {30, 30, 20, 3}, {30, 30, 20, 0}};
  std::mt19937 gen(7);
  for (const Case& c : cases) {
    std::uniform_int_distribution<int> coord(-c.spread / 2, c.spread);
    std::uniform_int_distribution<int> near(-2, 2);
    for (int round = 0; round < 800; ++round) {
      std::vector<TPoint> points(std::size_t(1 + round % 7));
      for (TPoint& p : points) p = {coord(gen), coord(gen)};
      if (round % 5 == 1) {  // every point repeated or close to the first: degenerate shapes
        for (TPoint& p : points) p = round % 2 ? points[0] : TPoint{points[0].X + near(gen), points[0].Y};
      }
      if (round % 5 == 2) {  // on one line through the first point
        const int dx = near(gen), dy = near(gen);
        for (std::size_t i = 1; i < points.size(); ++i)
          points[i] = {points[0].X + dx * int(i) * (round % 3 + 1), points[0].Y + dy * int(i)};
      }
      ExpectRunsPaintLikePolygon(points, c.width, c.height, c.penWidth,
                                 std::to_string(c.spread) + " " + std::to_string(c.penWidth) + " round " +
                                     std::to_string(round));
    }
  }
  // Polygons of 14 to 19 points.
  std::uniform_int_distribution<int> coord(-20, 60);
  for (int round = 0; round < 300; ++round) {
    std::vector<TPoint> points(std::size_t(14 + round % 6));
    for (TPoint& p : points) p = {coord(gen), coord(gen)};
    ExpectRunsPaintLikePolygon(points, 40, 30, 1,
                               std::to_string(points.size()) + " points, round " + std::to_string(round));
  }
}

// Quadrilaterals over many rows, as the emergence effect lays them: corners around a point,
// clamped to the picture, so that long edges are stepped over a hundred rows and more, rows
// cross two or four times (crossed and hollow shapes) and outline runs stand apart from the fill;
// also shapes reaching beyond the picture and ones flattened to a few rows.
TEST(Polygon, QuadrilateralRunsOverManyRows) {
  std::mt19937 gen(19);
  const int width = 170, height = 150;
  for (int round = 0; round < 600; ++round) {
    const int a = 20 + int(gen() % 300), half = a / 2;
    const int x = int(gen() % width), y = int(gen() % height);
    const bool clamp = round % 3 != 2, flat = round % 7 == 3;
    std::vector<TPoint> points = {{x, y}};
    for (int i = 0; i < 3; ++i) {
      TPoint p{x + int(gen() % unsigned(a)) - half, y + (flat ? int(gen() % 4) : int(gen() % unsigned(a)) - half)};
      if (clamp) p = {std::clamp(p.X, 0, width - 1), std::clamp(p.Y, 0, height - 1)};
      points.push_back(p);
    }
    ExpectRunsPaintLikePolygon(points, width, height, 1, "round " + std::to_string(round));
  }
}

// The fill's crossings, stepped from row to row, against each row's crossings divided anew:
// pixel x of row y is inside when an odd number of crossings ceil((2 num - den) / (2 den)) lie
// at or left of it. Outline pixels are left out of the comparison.
TEST(Polygon, SteppedCrossingsEqualDividedOnes) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> coord(-30, 60);
  auto ceilDiv = [](long long a, long long b) { return a / b + (a % b != 0 && a > 0); };
  for (int round = 0; round < 300; ++round) {
    std::vector<TPoint> points(std::size_t(3 + round % 4));
    for (TPoint& p : points) p = {coord(gen), coord(gen)};
    TBitmap b(40, 30);
    Painter(b).Polygon(points);
    for (int y = 0; y < 30; ++y) {
      std::vector<long long> cross;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint p = points[i], q = points[(i + 1) % points.size()];
        if (p.Y == q.Y || y < std::min(p.Y, q.Y) || y >= std::max(p.Y, q.Y)) continue;
        long long den = 2LL * (q.Y - p.Y), num = 1LL * p.X * den + (2LL * y + 1 - 2LL * p.Y) * (q.X - p.X);
        if (den < 0) den = -den, num = -num;
        cross.push_back(ceilDiv(2 * num - den, 2 * den));
      }
      for (int x = 0; x < 40; ++x) {
        if (b.Pixel(x, y) == kPen) continue;
        int left = 0;
        for (long long c : cross) left += c <= x;
        ASSERT_EQ(b.Pixel(x, y) == kBrush, left % 2 == 1) << round << " " << x << "," << y;
      }
    }
  }
}

TEST(Ellipse, PixelCentresInsideTheInscribedEllipse) {
  struct Case {
    TRect r;
    Art_t expected;
  } cases[] = {
      {Rect(0, 0, 5, 5), {".###..", "#ooo#.", "#ooo#.", "#ooo#.", ".###..", "......"}},
      {Rect(0, 1, 5, 2), {"......", "#####.", "......", "......", "......", "......"}},
      {Rect(2, 0, 3, 4), {"..#...", "..#...", "..#...", "..#...", "......", "......"}},
      {Rect(-2, -2, 3, 3), {"oo#...", "oo#...", "##....", "......", "......", "......"}},
      {Rect(3, 3, 3, 5), {"......", "......", "......", "......", "......", "......"}},
      {Rect(5, 5, 0, 0), {"......", "......", "......", "......", "......", "......"}},
      // The picture near the centre of a huge ellipse is all fill.
      {Rect(-100000000, -100000000, 100000000, 100000000),
       {"oooooo", "oooooo", "oooooo", "oooooo", "oooooo", "oooooo"}},
  };
  for (const Case& c : cases) {
    TBitmap b(6, 6);
    Painter(b).Ellipse(c.r);
    EXPECT_EQ(Art(b), c.expected) << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom;
  }
}

TEST(Rectangle, EdgesExcludeRightAndBottom) {
  struct Case {
    TRect r;
    Art_t expected;
  } cases[] = {
      {Rect(1, 1, 5, 4), {"......", ".####.", ".#oo#.", ".####.", "......"}},
      {Rect(1, 1, 2, 2), {"......", ".#....", "......", "......", "......"}},
      {Rect(2, 2, 2, 4), {"......", "......", "......", "......", "......"}},
      {Rect(4, 4, 1, 1), {"......", "......", "......", "......", "......"}},
      {Rect(-1, -1, 3, 3), {"oo#...", "oo#...", "###...", "......", "......"}},
  };
  for (const Case& c : cases) {
    TBitmap b(6, 5);
    Painter(b).Rectangle(c.r);
    EXPECT_EQ(Art(b), c.expected) << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom;
  }
}

TEST(FloodFillSurface, FourConnectedExactColour) {
  const Art_t start = {".#...", ".#...", "#....", "....."};
  struct Case {
    TPoint seed;
    Art_t expected;
  } cases[] = {
      {{0, 0}, {"o#...", "o#...", "#....", "....."}},  // no leak through the diagonal gap
      {{4, 0}, {".#ooo", ".#ooo", "#oooo", "ooooo"}},
      {{1, 0}, start},   // the seed is not of the surface colour
      {{-1, 0}, start},  // outside the picture
      {{5, 3}, start},
  };
  for (const Case& c : cases) {
    TBitmap b = FromArt(start);
    Painter(b).FloodFillSurface(c.seed.X, c.seed.Y, clWhite);
    EXPECT_EQ(Art(b), c.expected) << c.seed.X << "," << c.seed.Y;
  }

  // Brush equal to the surface: nothing to do, and it ends.
  TBitmap same = FromArt(start);
  TCanvas cv = Painter(same);
  cv.BrushColor = clWhite;
  cv.FloodFillSurface(0, 0, clWhite);
  EXPECT_EQ(Art(same), start);

  // 32-bit: the alpha byte takes no part in the comparison and filled pixels get alpha 255.
  TBitmap b32 = FromArt(start, PixelFormat::pf32bit);
  b32.ScanLine(3)[3] = 0;
  Painter(b32).FloodFillSurface(0, 3, clWhite);
  EXPECT_EQ(Art(b32), (Art_t{".#ooo", ".#ooo", "#oooo", "ooooo"}));
  EXPECT_EQ(b32.ScanLine(3)[3], 255);
}

TEST(FloodFillSurface, LargeSerpentineNeedsNoRecursion) {
  // Walls on every odd column with a gap alternately at the bottom and the top make one corridor
  // of about two million pixels; the last column stays behind a full wall.
  const int n = 2000;
  TBitmap b(n, n);
  for (int x = 1; x < n - 2; x += 2)
    for (int y = 0; y < n; ++y)
      if (y != ((x / 2) % 2 == 0 ? n - 1 : 0)) b.SetPixel(x, y, kPen);
  for (int y = 0; y < n; ++y) b.SetPixel(n - 2, y, kPen);
  Painter(b).FloodFillSurface(0, 0, clWhite);
  int brush = 0, white = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      TColor c = b.Pixel(x, y);
      brush += c == kBrush;
      white += c == clWhite;
    }
  EXPECT_EQ(white, n);  // the column behind the wall
  EXPECT_EQ(brush, 999 * n + 999);  // 999 corridor columns and the 999 gaps
}

TEST(PlgBlt, AffineMappings) {
  const TBitmap src = Numbered(3, 2);
  auto at = [&](int x, int y) { return src.Pixel(x, y); };
  struct Case {
    const char* name;
    TPoint p[3];
    int w, h;
    // Which source pixel each target pixel shows; (-1, -1) for untouched (white).
    std::vector<TPoint> from;
  } cases[] = {
      {"identity", {{0, 0}, {3, 0}, {0, 2}}, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
      // Quarter turn clockwise: target (x, y) shows source (y, H - 1 - x).
      {"quarter turn", {{2, 0}, {2, 3}, {0, 0}}, 2, 3, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}},
      {"mirror", {{3, 0}, {0, 0}, {3, 2}}, 3, 2, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
      {"doubled",
       {{0, 0}, {6, 0}, {0, 4}},
       6,
       2,
       {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}}},
      {"shifted and clipped", {{-1, 1}, {2, 1}, {-1, 3}}, 3, 2, {{-1, -1}, {-1, -1}, {-1, -1}, {1, 0}, {2, 0}, {-1, -1}}},
      {"degenerate", {{0, 0}, {3, 0}, {6, 0}}, 3, 2, std::vector<TPoint>(6, {-1, -1})},
  };
  for (const Case& c : cases) {
    TBitmap t(c.w, c.h);
    PlgBlt(t, c.p, src, Rect(0, 0, 3, 2));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        TPoint f = c.from[y * c.w + x];
        EXPECT_EQ(t.Pixel(x, y), f.X < 0 ? clWhite : at(f.X, f.Y)) << c.name << " at " << x << "," << y;
      }
  }
}

TEST(PlgBlt, SourceRectFormatsAndSelf) {
  // A part of the source, the same as CopyRect.
  TBitmap src = Numbered(5, 4);
  TBitmap a(2, 3), b(2, 3);
  TPoint p[3] = {{0, 0}, {2, 0}, {0, 3}};
  PlgBlt(a, p, src, Rect(2, 1, 4, 4));
  TCanvas(b).CopyRect(Rect(0, 0, 2, 3), src, Rect(2, 1, 4, 4));
  EXPECT_EQ(a, b);

  // Alpha is copied between 32-bit pictures and set to 255 from a 24-bit one.
  TBitmap s32 = Numbered(2, 1, PixelFormat::pf32bit);
  s32.ScanLine(0)[3] = 40;
  TBitmap t32(2, 1, PixelFormat::pf32bit), u32(2, 1, PixelFormat::pf32bit);
  t32.ScanLine(0)[7] = 0;
  TPoint q[3] = {{0, 0}, {2, 0}, {0, 1}};
  PlgBlt(t32, q, s32, Rect(0, 0, 2, 1));
  EXPECT_EQ(t32.ScanLine(0)[3], 40);
  EXPECT_EQ(t32.ScanLine(0)[7], 255);
  u32.ScanLine(0)[3] = 0;
  PlgBlt(u32, q, Numbered(2, 1), Rect(0, 0, 2, 1));
  EXPECT_EQ(u32.ScanLine(0)[3], 255);
  EXPECT_EQ(u32.Pixel(1, 0), RGB(11, 10, 77));

  // Onto its own picture: the mirror reads the picture as it was before.
  TBitmap self = Numbered(3, 1);
  TPoint m[3] = {{3, 0}, {0, 0}, {3, 1}};
  PlgBlt(self, m, self, Rect(0, 0, 3, 1));
  EXPECT_EQ(self.Pixel(0, 0), RGB(12, 10, 77));
  EXPECT_EQ(self.Pixel(2, 0), RGB(10, 10, 77));
}

TEST(PlgBlt, RotationIsDeterministicAndCoversTheRotatedArea) {
  // A 45-degree turn of a uniform picture: every target pixel centre inside the turned square
  // is written, and the same call gives the same picture again.
  TBitmap src(100, 100);
  src.Fill(kBrush);
  TPoint p[3] = {{71, 0}, {142, 71}, {0, 71}};
  TBitmap t1(142, 142), t2(142, 142);
  PlgBlt(t1, p, src, Rect(0, 0, 100, 100));
  PlgBlt(t2, p, src, Rect(0, 0, 100, 100));
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(t1.Pixel(71, 71), kBrush);
  // The top corner: centres (70.5, 0.5) and (71.5, 0.5) lie on the two edges leaving the source's
  // top-left corner, which belong to the parallelogram; their neighbours lie outside.
  EXPECT_EQ(t1.Pixel(70, 0), kBrush);
  EXPECT_EQ(t1.Pixel(71, 0), kBrush);
  EXPECT_EQ(t1.Pixel(69, 0), clWhite);
  EXPECT_EQ(t1.Pixel(72, 0), clWhite);
  EXPECT_EQ(t1.Pixel(0, 0), clWhite);
  EXPECT_EQ(t1.Pixel(141, 141), clWhite);
}

TEST(PlgBlt, SixtyFourBitStepsGiveTheWidePixels) {
  // Random parallelograms (turned, sheared, mirrored, thin, off the picture, partly clipped)
  // between random source parts and formats: the 64-bit steps against 128 bits throughout.
  std::mt19937 rng(4711);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const PixelFormat formats[2] = {PixelFormat::pf24bit, PixelFormat::pf32bit};
  const std::int64_t saved = PlgBltNarrowLimit;
  for (int i = 0; i < 3000; ++i) {
    TBitmap src(pick(1, 40), pick(1, 40), formats[pick(0, 1)]);
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width() * src.BytesPerPixel(); ++x) src.ScanLine(y)[x] = std::uint8_t(pick(0, 255));
    const int l = pick(-3, src.Width()), t = pick(-3, src.Height());
    const TRect part = Rect(l, t, l + pick(-1, src.Width() + 3), t + pick(-1, src.Height() + 3));
    TBitmap wide(pick(1, 60), pick(1, 60), formats[pick(0, 1)]);
    const int reach = i % 10 == 0 ? 2000 : 70;  // now and then far beyond the picture
    TPoint p[3];
    if (i % 2 == 0) {  // a turned rectangle, as the brushes are laid
      const double a = pick(0, 359) * 3.14159265358979 / 180, w = pick(1, 50), h = pick(1, 50);
      const int cx = pick(-10, 70), cy = pick(-10, 70);
      auto at = [&](double u, double v) {
        return TPoint{int(std::lround(cx + u * std::cos(a) - v * std::sin(a))),
                      int(std::lround(cy + u * std::sin(a) + v * std::cos(a)))};
      };
      p[0] = at(-w / 2, -h / 2);
      p[1] = at(w / 2, -h / 2);
      p[2] = at(-w / 2, h / 2);
    } else {
      for (TPoint& q : p) q = {pick(-reach, reach), pick(-reach, reach)};
    }
    for (int y = 0; y < wide.Height(); ++y)
      for (int x = 0; x < wide.Width() * wide.BytesPerPixel(); ++x) wide.ScanLine(y)[x] = std::uint8_t(pick(0, 255));
    TBitmap narrow = wide;
    PlgBltNarrowLimit = 0;
    PlgBlt(wide, p, src, part);
    PlgBltNarrowLimit = saved;
    PlgBlt(narrow, p, src, part);
    ASSERT_EQ(narrow, wide) << "case " << i;
  }
  // Onto its own picture, too.
  TBitmap self = Numbered(9, 7), selfWide = self;
  const TPoint m[3] = {{8, 1}, {1, 0}, {9, 6}};
  PlgBlt(self, m, self, Rect(0, 0, 9, 7));
  PlgBltNarrowLimit = 0;
  PlgBlt(selfWide, m, selfWide, Rect(0, 0, 9, 7));
  PlgBltNarrowLimit = saved;
  EXPECT_EQ(self, selfWide);
}

TEST(FillRect, ClipsAndSetsAlpha) {
  TBitmap b(4, 3, PixelFormat::pf32bit);
  b.ScanLine(0)[3] = 0;
  TCanvas cv = Painter(b);
  cv.FillRect(Rect(-5, -5, 2, 2));
  cv.FillRect(Rect(3, 2, 100, 100));
  cv.FillRect(Rect(2, 0, 2, 3));  // empty
  EXPECT_EQ(Art(b), (Art_t{"oo..", "oo..", "...o"}));
  EXPECT_EQ(b.ScanLine(0)[3], 255);
}

TEST(Draw, CopiesBlendsAndClips) {
  // 24-bit picture at a negative offset: clipped copy.
  TBitmap t(3, 2);
  TCanvas(t).Draw(-1, 1, Numbered(3, 2));
  EXPECT_EQ(t.Pixel(0, 1), RGB(11, 10, 77));
  EXPECT_EQ(t.Pixel(1, 1), RGB(12, 10, 77));
  EXPECT_EQ(t.Pixel(2, 1), clWhite);
  EXPECT_EQ(t.Pixel(0, 0), clWhite);

  // 32-bit onto 24-bit: d = (s·a + d·(255 − a) + 127) / 255 per channel.
  TBitmap d(1, 1);
  d.SetPixel(0, 0, RGB(50, 0, 255));
  TBitmap s(1, 1, PixelFormat::pf32bit);
  s.SetPixel(0, 0, RGB(200, 255, 0));
  s.ScanLine(0)[3] = 100;
  TCanvas(d).Draw(0, 0, s);
  EXPECT_EQ(d.Pixel(0, 0), RGB((200 * 100 + 50 * 155 + 127) / 255, (255 * 100 + 127) / 255, (255 * 155 + 127) / 255));

  // A picture drawn onto itself at an offset reads what was there before.
  TBitmap self = Numbered(4, 1);
  TCanvas(self).Draw(1, 0, self);
  EXPECT_EQ(self.Pixel(0, 0), RGB(10, 10, 77));
  EXPECT_EQ(self.Pixel(1, 0), RGB(10, 10, 77));
  EXPECT_EQ(self.Pixel(3, 0), RGB(12, 10, 77));
}

TEST(CopyRect, StretchOverlapAndClipping) {
  // Overlapping copy within one picture.
  TBitmap row = Numbered(5, 1);
  TCanvas(row).CopyRect(Rect(1, 0, 5, 1), row, Rect(0, 0, 4, 1));
  const int expectedRed[] = {10, 10, 11, 12, 13};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(row.Pixel(x, 0), RGB(expectedRed[x], 10, 77)) << x;

  // Stretch 2 -> 4 repeats, 4 -> 2 takes the pixel under each centre (columns 1 and 3).
  TBitmap wide(4, 1), narrow(2, 1);
  TCanvas(wide).StretchDraw(Rect(0, 0, 4, 1), Numbered(2, 1));
  EXPECT_EQ(wide.Pixel(1, 0), RGB(10, 10, 77));
  EXPECT_EQ(wide.Pixel(2, 0), RGB(11, 10, 77));
  TCanvas(narrow).StretchDraw(Rect(0, 0, 2, 1), Numbered(4, 1));
  EXPECT_EQ(narrow.Pixel(0, 0), RGB(11, 10, 77));
  EXPECT_EQ(narrow.Pixel(1, 0), RGB(13, 10, 77));

  // Destination clipped; source columns outside the picture leave the destination alone.
  TBitmap t(3, 1);
  TCanvas(t).CopyRect(Rect(-1, 0, 3, 1), Numbered(3, 1), Rect(-1, 0, 3, 1));
  EXPECT_EQ(t.Pixel(0, 0), RGB(10, 10, 77));
  EXPECT_EQ(t.Pixel(2, 0), RGB(12, 10, 77));
  TBitmap u(2, 1);
  TCanvas(u).CopyRect(Rect(0, 0, 2, 1), Numbered(3, 1), Rect(-1, 0, 1, 1));
  EXPECT_EQ(u.Pixel(0, 0), clWhite);
  EXPECT_EQ(u.Pixel(1, 0), RGB(10, 10, 77));
}
