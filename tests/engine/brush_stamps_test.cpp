// Rotated rectangles, brush stamps and SVG lines: the corner and bound examples, the opacity
// text under a comma locale, and a 3 x 3 brush worked out pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <random>
#include <tuple>
#include <vector>

#include "common/test_pictures.h"
#include "engine/effects/brush_stamps.h"
#include "engine/effects/stroke_records.h"
#include "engine/headless_host.h"
#include "engine/store/repository.h"

namespace {

class BrushStampsTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  void SetUp() override { SetHost(&host); }
  void TearDown() override {
    SetHost(nullptr);
    ClearStrokeRecords();
  }
};

TEST_F(BrushStampsTest, CornersAndBoundsOfTheRectangle) {
  auto c = RotatedRectCorners(100, 100, 20, 10, 0);
  EXPECT_EQ(c[0], (TPoint{90, 95}));
  EXPECT_EQ(c[1], (TPoint{110, 95}));
  EXPECT_EQ(c[2], (TPoint{110, 105}));
  EXPECT_EQ(c[3], (TPoint{90, 105}));

  TBitmap target(200, 200);
  EXPECT_EQ(DrawRotatedRect(100, 100, 20, 10, 0, target, RGB(1, 2, 3)), (RectBounds{90, 95, 110, 105}));
  // Filled and outlined, edges included; nothing outside.
  EXPECT_EQ(Get(target, 90, 95), (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(Get(target, 110, 105), (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(Get(target, 100, 100), (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(Get(target, 111, 100), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Get(target, 100, 106), (std::array<int, 3>{255, 255, 255}));

  // A quarter turn: 5 either side across, 10 either side down; bounds are not clamped.
  EXPECT_EQ(DrawRotatedRect(100, 100, 20, 10, 90, target, clBlack), (RectBounds{95, 90, 105, 110}));
  EXPECT_EQ(DrawRotatedRect(2, 3, 20, 10, 90, target, clBlack), (RectBounds{-3, -7, 7, 13}));
  // Clockwise on the screen: the top-left corner moves right.
  auto turned = RotatedRectCorners(100, 100, 20, 10, 90);
  EXPECT_EQ(turned[0], (TPoint{105, 90}));
}

TEST_F(BrushStampsTest, SvgLineIsByteExactWhateverTheLocale) {
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
  EXPECT_EQ(SvgPolygonLine(100, 100, 20, 10, 0, RGB(200, 120, 40), 0),
            "<polygon points=\"90,95,110,95,110,105,90,105\" style=\"fill:rgb(200,120,40)\" fill-opacity=\"1\" />");
  const struct {
    int p3;
    const char* text;
  } cases[] = {{0, "1"}, {128, "0.5"}, {255, "0"}, {237, "0.07"}, {1, "1"}, {3, "0.99"}};
  for (const auto& c : cases) {
    const std::string line = SvgPolygonLine(-5, 7, 4000, 3, 45, RGB(0, 0, 255), c.p3);
    EXPECT_NE(line.find(std::string("fill-opacity=\"") + c.text + "\""), std::string::npos) << c.p3 << ": " << line;
  }
  std::locale::global(before);

  // The line written for a stroke reads the slider at the time of the call.
  host.Params[3] = 128;
  SvgRotatedRect(100, 100, 20, 10, 0, RGB(200, 120, 40));
  host.Params[3] = 0;
  SvgRotatedRect(100, 100, 20, 10, 0, RGB(200, 120, 40));
  ASSERT_EQ(Strokes().SvgLines.size(), 2u);
  EXPECT_NE(Strokes().SvgLines[0].find("\"0.5\""), std::string::npos);
  EXPECT_NE(Strokes().SvgLines[1].find("\"1\""), std::string::npos);
  // Negative corners keep their sign.
  EXPECT_EQ(SvgPolygonLine(0, 0, 20, 10, 0, clBlack, 0).substr(0, 41), "<polygon points=\"-10,-5,10,-5,10,5,-10,5\"");
}

// A 3 x 3 brush: black opaque, white opaque, transparent; black half-transparent in the middle row.
TBitmap SmallBrush() {
  TBitmap b(3, 3, PixelFormat::pf32bit);
  auto put = [&](int x, int y, int level, int a) {
    std::uint8_t* p = b.ScanLine(y) + x * 4;
    p[0] = p[1] = p[2] = std::uint8_t(level);
    p[3] = std::uint8_t(a);
  };
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) put(x, y, 0, 0);
  put(0, 0, 0, 255);
  put(1, 0, 255, 255);
  put(0, 1, 0, 128);
  put(2, 2, 0, 255);
  return b;
}

TEST_F(BrushStampsTest, ASmallBrushWorkedOutByHand) {
  host.Painting4Brushes = {SmallBrush()};
  const TBitmap brush = host.Painting4Brushes[0];
  for (bool plg : {false, true}) {
    host.UsePlgBltRotation = plg;
    host.Params[3] = 0;
    TBitmap target = Grey(6, 5, 100);
    // Centre (3.7, 2.2): the brush's top-left lands on (Floor(3.7) - 1, Floor(2.2) - 1).
    StampCustomBrushStroke(3.7, 2.2, 3.9, 3.2, 0.8, target, 200, 120, 40, 0);
    EXPECT_EQ(Get(target, 2, 1), (std::array<int, 3>{200, 120, 40})) << plg;  // black takes the colour
    EXPECT_EQ(Get(target, 3, 1), (std::array<int, 3>{0, 0, 0})) << plg;       // white turns black
    EXPECT_EQ(Get(target, 4, 1), (std::array<int, 3>{100, 100, 100})) << plg;  // transparent
    // a = 128: ((255 - 128) * 100 + c * 128) div 255.
    EXPECT_EQ(Get(target, 2, 2), (std::array<int, 3>{(127 * 100 + 200 * 128) / 255, (127 * 100 + 120 * 128) / 255,
                                                      (127 * 100 + 40 * 128) / 255}))
        << plg;
    EXPECT_EQ(Get(target, 4, 3), (std::array<int, 3>{200, 120, 40})) << plg;
    EXPECT_EQ(Get(target, 1, 1), (std::array<int, 3>{100, 100, 100})) << plg;

    // The opacity slider at 255 makes the stroke vanish.
    host.Params[3] = 255;
    TBitmap untouched = Grey(6, 5, 100);
    StampCustomBrushStroke(3, 2, 3, 3, 0, untouched, 200, 120, 40, 0);
    EXPECT_EQ(untouched, Grey(6, 5, 100));
  }
  // The user's brush is not changed by stamping; the store's slot holds a copy of it.
  EXPECT_EQ(host.Painting4Brushes[0], brush);
  EXPECT_EQ(host.Repository().Painting4Brush, brush);
}

TEST_F(BrushStampsTest, UnturnedStampsLayEveryPixelByTheFormula) {
  // Random brushes laid unturned at their own size (so the brush is what lands), any opacity,
  // on 24- and 32-bit targets of any width, partly off them: every byte as the per-pixel
  // formula gives it, the target's alpha untouched.
  std::mt19937 rng(606);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 400; ++n) {
    const int w = pick(1, 12), h = pick(1, 12);
    TBitmap brush(w, h, PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w * 4; ++x) {
        const int v = pick(0, 5) == 0 ? 0 : pick(0, 5) == 0 ? 255 : pick(0, 255);  // clear and opaque often
        brush.ScanLine(y)[x] = std::uint8_t(v);
      }
    host.Painting4Brushes = {brush};
    host.Params[3] = pick(0, 2) == 0 ? 0 : pick(0, 255);
    TBitmap target(pick(1, 20), pick(1, 16), pick(0, 1) ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width() * target.BytesPerPixel(); ++x) target.ScanLine(y)[x] = std::uint8_t(pick(0, 255));
    TBitmap want = target;
    const int cx = pick(-8, target.Width() + 8), cy = pick(-8, target.Height() + 8);
    const int C[3] = {pick(0, 255), pick(0, 255), pick(0, 255)};  // blue, green, red
    const int keep = 255 - host.Params[3], tb = want.BytesPerPixel();
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const int tx = cx - w / 2 + i, ty = cy - h / 2 + j;
        const std::uint8_t* b = brush.ScanLine(j) + i * 4;
        const int a = b[3] * keep / 255;
        if (tx < 0 || ty < 0 || tx >= want.Width() || ty >= want.Height() || a == 0) continue;
        std::uint8_t* t = want.ScanLine(ty) + tx * tb;
        for (int c = 0; c < 3; ++c) t[c] = std::uint8_t(((255 - a) * t[c] + (255 - b[c]) * C[c] / 255 * a) / 255);
      }
    host.UsePlgBltRotation = pick(0, 1) == 1;
    StampCustomBrushStroke(cx + 0.5, cy + 0.25, w, h, 0, target, C[2], C[1], C[0], 0);
    ASSERT_EQ(target, want) << "case " << n;
  }
}

TEST_F(BrushStampsTest, StandardBrushesStampAndStayAsTheyAre) {
  const TBitmap before = host.Repository().Painting4Brush2;
  TBitmap target = Grey(300, 200, 255);
  StampStandardBrushStroke(150, 100, 120, 40, 30, target, 10, 200, 30, 1);
  EXPECT_EQ(host.Repository().Painting4Brush2, before);
  // Paint where the brush is dense, nothing far from the stroke.
  EXPECT_LT(Get(target, 150, 100)[0], 100);
  EXPECT_EQ(Get(target, 5, 5), (std::array<int, 3>{255, 255, 255}));
  // Less than a pixel wide: nothing at all; strokes off the picture are clipped.
  TBitmap same = target;
  StampStandardBrushStroke(150, 100, 0.9, 40, 0, target, 0, 0, 0, 0);
  StampStandardBrushStroke(-500, -500, 100, 40, 10, target, 0, 0, 0, 0);
  EXPECT_EQ(target, same);
}

// A large stroke over a band of a picture (as a retouch patch at ten times the photo's size
// lies across far larger strokes) lays on the band what it lays on those rows of the whole
// picture: for both turns, at full and at half opacity, for bands at its top, middle and edge.
TEST_F(BrushStampsTest, AStrokeOverABandLaysWhatItLaysOnThoseRows) {
  const TBitmap picture = RandomPicture(5, 900, 900);
  struct Case {
    double x, y, w, l, angle;
    int top, rows;
  } cases[] = {{450, 450, 610, 1200, 0, 440, 20},   {450, 450, 610, 1200, 37, 300, 118},
               {430, 470, 700, 350, 90, 130, 60},     {470, 430, 243, 486, 181, 420, 7},
               {450, 450, 500, 900, 299, 700, 20},  {-100, 450, 500, 900, 45, 500, 50}};
  int n = 0;
  for (const Case& c : cases)
    for (bool plg : {false, true})
      for (int opacity : {0, 127}) {
        SCOPED_TRACE(testing::Message() << "case " << n++);
        host.UsePlgBltRotation = plg;
        host.Params[3] = opacity;
        TBitmap whole = picture;
        StampStandardBrushStroke(c.x, c.y, c.w, c.l, c.angle, whole, 200, 40, 90, 2);
        TBitmap band(900, c.rows);
        TCanvas(band).CopyRect(Rect(0, 0, 900, c.rows), picture, Rect(0, c.top, 900, c.top + c.rows));
        StampStandardBrushStroke(c.x, c.y - c.top, c.w, c.l, c.angle, band, 200, 40, 90, 2);
        bool changed = false;
        for (int y = 0; y < c.rows; ++y)
          for (int x = 0; x < 900; ++x) {
            ASSERT_EQ(Get(band, x, y), Get(whole, x, c.top + y)) << x << "," << y;
            changed = changed || Get(band, x, y) != Get(picture, x, c.top + y);
          }
        EXPECT_TRUE(changed);
      }
}

}  // namespace

namespace {

// The mask that the candidate strokes are measured with must hold exactly the pixels that
// drawing the rectangle paints, for every size, angle and position, clipped to any region.
TEST_F(BrushStampsTest, MaskRunsAndFillHoldExactlyThePaintedPixels) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> pos(-10, 70), size(0, 40);
  std::uniform_int_distribution<int> angle(0, 359), edge(-5, 65);
  std::vector<std::uint8_t> mask;
  MaskRuns runs;
  std::vector<FillSpan> fill;
  for (int trial = 0; trial < 3000; ++trial) {
    const double cx = std::floor(pos(gen)), cy = std::floor(pos(gen));
    const double w = trial % 5 == 0 ? std::floor(size(gen) / 10) : std::floor(size(gen)) + 1;
    const double h = trial % 7 == 0 ? 1 : std::floor(size(gen)) + 1;
    const int a = angle(gen);
    TBitmap canvas(60, 60);
    DrawRotatedRect(cx, cy, w, h, a, canvas, clBlack);
    MaskRegion region{edge(gen), edge(gen), 0, 0};
    // Some regions are one column or one row, as beside a candidate's box.
    region.X1 = std::min(region.X0 + (trial % 4 == 1 ? 0 : 30), 59);
    region.Y1 = std::min(region.Y0 + (trial % 4 == 2 ? 0 : 30), 59);
    region.X0 = std::max(region.X0, 0);
    region.Y0 = std::max(region.Y0, 0);
    const std::array<TPoint, 4> corners = RotatedRectCorners(cx, cy, w, h, a);
    RotatedRectMask(corners, region, mask);
    RotatedRectRuns(corners, region, runs);
    RotatedRectFill(corners, region, fill);
    if (region.Width() <= 0 || region.Height() <= 0) {
      EXPECT_TRUE(runs.Runs.empty() && fill.empty());
      continue;
    }
    std::size_t nextFill = 0;
    for (int y = region.Y0; y <= region.Y1; ++y) {
      // The runs of the row, in order and apart, as a mask of their own; the fill within them.
      std::vector<std::uint8_t> fromRuns(std::size_t(region.Width()), 0);
      int previous = region.X0 - 2;
      for (const MaskRuns::Run* r = runs.RowBegin(y); r != runs.RowEnd(y); ++r) {
        ASSERT_GT(r->X0, previous + 1);
        ASSERT_LE(r->X0, r->X1);
        for (int x = r->X0; x <= r->X1; ++x) fromRuns[std::size_t(x - region.X0)] = 1;
        previous = r->X1;
      }
      for (; nextFill < fill.size() && fill[nextFill].Y == y; ++nextFill)
        for (int x = fill[nextFill].X0; x <= fill[nextFill].X1; ++x) ASSERT_TRUE(fromRuns[std::size_t(x - region.X0)]);
      for (int x = region.X0; x <= region.X1; ++x) {
        const bool painted = Get(canvas, x, y)[0] == 0;
        ASSERT_EQ(mask[std::size_t(y - region.Y0) * region.Width() + (x - region.X0)] != 0, painted)
            << "rect " << cx << "," << cy << " " << w << "x" << h << " at " << a << ", pixel " << x << "," << y;
        ASSERT_EQ(fromRuns[std::size_t(x - region.X0)] != 0, painted)
            << "runs of rect " << cx << "," << cy << " " << w << "x" << h << " at " << a << ", pixel " << x << "," << y;
      }
    }
    ASSERT_EQ(nextFill, fill.size());
  }
}

// The fill of any quadrilateral, convex, thin, folded or self-crossing: pixel (x, y) is in it when
// an odd number of edges cross row y's centre line at or left of the pixel's centre.
TEST_F(BrushStampsTest, FillFollowsTheAlternateRuleOnAnyQuadrilateral) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> coord(-6, 26), small(-2, 3);
  std::vector<FillSpan> fill;
  for (int trial = 0; trial < 4000; ++trial) {
    std::array<TPoint, 4> q;
    const TPoint base{coord(gen), coord(gen)};
    for (TPoint& p : q)
      p = trial % 3 == 0 ? TPoint{base.X + small(gen), base.Y + small(gen)} : TPoint{coord(gen), coord(gen)};
    if (trial % 11 == 0) q[2] = q[1];  // a corner repeated
    const MaskRegion region{trial % 5, trial % 7 == 0 ? 3 : 0, 20 - trial % 3, 20};
    RotatedRectFill(q, region, fill);
    std::vector<FillSpan> handed;
    ForRotatedRectFill(q, region, [&](int y, int a, int b) { handed.push_back({y, a, b}); });
    ASSERT_EQ(handed.size(), fill.size());
    std::vector<std::uint8_t> inFill(std::size_t(region.Width() * region.Height()), 0);
    for (std::size_t i = 0; i < fill.size(); ++i) {
      ASSERT_EQ(std::tie(handed[i].Y, handed[i].X0, handed[i].X1), std::tie(fill[i].Y, fill[i].X0, fill[i].X1));
      ASSERT_TRUE(i == 0 || fill[i].Y > fill[i - 1].Y || fill[i].X0 > fill[i - 1].X1);
      for (int x = fill[i].X0; x <= fill[i].X1; ++x)
        inFill[std::size_t((fill[i].Y - region.Y0) * region.Width() + (x - region.X0))] = 1;
    }
    for (int y = region.Y0; y <= region.Y1; ++y)
      for (int x = region.X0; x <= region.X1; ++x) {
        int crossings = 0;
        for (int i = 0; i < 4; ++i) {
          TPoint a = q[std::size_t(i)], b = q[std::size_t((i + 1) % 4)];
          if (a.Y > b.Y) std::swap(a, b);
          if (!(a.Y <= y && y < b.Y)) continue;
          // The crossing a.X + (y + 1/2 - a.Y)(b.X - a.X) / (b.Y - a.Y) lies at or left of x + 1/2.
          const long lhs = 2L * a.X * (b.Y - a.Y) + (2L * y + 1 - 2L * a.Y) * (b.X - a.X);
          crossings += lhs <= (2L * x + 1) * (b.Y - a.Y);
        }
        ASSERT_EQ(inFill[std::size_t((y - region.Y0) * region.Width() + (x - region.X0))], crossings % 2)
            << "quadrilateral " << trial << ", pixel " << x << "," << y;
      }
  }
}

}  // namespace

namespace {

// A transparent brush with an opaque bar, drawn as a rotated rectangle.
TBitmap Bar(int w, int h, double angle) {
  TBitmap canvas(w, h);
  DrawRotatedRect(w / 2.0, h / 2.0, w * 0.7, h * 0.15, angle, canvas, clBlack);
  TBitmap brush(w, h, PixelFormat::pf32bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = brush.ScanLine(y) + 4 * x;
      p[0] = p[1] = p[2] = 0;
      p[3] = Get(canvas, x, y)[0] == 0 ? 255 : 0;
    }
  return brush;
}

TEST_F(BrushStampsTest, OptimiserTurnsATiltedBarFlatAndKeepsTheSmallerAngleOnATie) {
  // Tilted 40 degrees the other way: turned by 40 it lies along the frame, by 130 across it;
  // trimmed and stretched, either fills the frame.
  const int best = BestBrushAngle(Bar(200, 200, -40), false);
  EXPECT_TRUE((best >= 38 && best <= 42) || (best >= 128 && best <= 132)) << best;
  EXPECT_GT(OpaquePixels(TurnAndTrimBrush(Bar(200, 200, -40), best, false)), 512 * 256 * 8 / 10);
  // A fully opaque square fills the frame at 0 and at 90 degrees: the smaller angle wins.
  TBitmap square(64, 64, PixelFormat::pf32bit);
  EXPECT_EQ(BestBrushAngle(square, false), 0);
  EXPECT_EQ(OpaquePixels(TurnAndTrimBrush(square, 0, false)), 512 * 256);
}

TEST_F(BrushStampsTest, TrimOfFaintAndThinBrushes) {
  // No line adds up to 2500: the crop is the whole brush but its last column and row.
  TBitmap faint(50, 30, PixelFormat::pf32bit);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) faint.ScanLine(y)[4 * x + 3] = x == 49 || y == 29 ? 50 : 1;
  const TBitmap trimmed = TurnAndTrimBrush(faint, 0, false);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 512; ++x) ASSERT_EQ(trimmed.ScanLine(y)[4 * x + 3], 1);
  EXPECT_EQ(BestBrushAngle(faint, false), 0);

  // Everything in the middle row: the trim has no height, so the turned brush is kept whole.
  TBitmap line(100, 41, PixelFormat::pf32bit);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 100; ++x) line.ScanLine(y)[4 * x + 3] = y == 20 ? 255 : 0;
  const TBitmap kept = TurnAndTrimBrush(line, 0, false);
  const int opaque = OpaquePixels(kept);
  EXPECT_GT(opaque, 0);
  EXPECT_LT(opaque, 512 * 16);
  EXPECT_EQ(kept.ScanLine(128)[4 * 10 + 3], 255);
}

}  // namespace
