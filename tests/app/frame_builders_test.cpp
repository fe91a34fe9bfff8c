// The picture frame builders on tiny frames of our own, the built-in frames as the builders and
// the preview read them, and the frame preview.
#include <gtest/gtest.h>

#include "app/render/frame_builders.h"
#include "app/render/frame_preview.h"
#include "app/render/frame_step.h"
#include "common/test_pictures.h"
#include "engine/headless_host.h"
#include "platform/graphics/raster.h"

namespace {
constexpr TColor kBand = RGB(90, 60, 30);

// A frame w x h: a dark band `band` wide (its top band `top` when given) around white.
TBitmap TinyFrame(int w, int h, int band, TColor top = kBand) {
  TBitmap f(w, h);
  f.Fill(kBand);
  TCanvas c(f);
  c.BrushColor = top;
  c.FillRect(Rect(band, 0, w - band, band));
  c.BrushColor = clWhite;
  c.FillRect(Rect(band, band, w - band, h - band));
  return f;
}

// A transparent frame: an opaque ring `ring` wide, transparent inside.
TBitmap TinyTransparentFrame(int w, int h, int ring) {
  TBitmap f(w, h, PixelFormat::pf32bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = f.ScanLine(y) + x * 4;
      const bool opaque = x < ring || y < ring || x >= w - ring || y >= h - ring;
      p[0] = 40, p[1] = 80, p[2] = 120, p[3] = opaque ? 255 : 0;
    }
  return f;
}

struct BuilderTest : ::testing::Test {
  HeadlessHost host;
  void SetUp() override { SetHost(&host); }
  void TearDown() override { SetHost(nullptr); }
};
}  // namespace

TEST(FrameBuilders, LightMeansAtLeastB210G240) {
  struct Case {
    int b, g, r;
    bool light;
  } cases[] = {{211, 0, 0, true},    {210, 240, 0, true},   {210, 239, 255, false},
               {209, 255, 255, false}, {255, 255, 255, true}, {0, 0, 0, false}};
  for (const Case& c : cases) {
    const std::uint8_t bgr[3] = {std::uint8_t(c.b), std::uint8_t(c.g), std::uint8_t(c.r)};
    EXPECT_EQ(IsLightFramePixel(bgr), c.light) << c.b << "," << c.g << "," << c.r;
  }
}

TEST(FrameBuilders, MarginsFromTheQuarterPoints) {
  EXPECT_EQ(MeasureFrame(TinyFrame(40, 30, 5)), (TFrameMargins{5, 3, 5, 3}));
  // A band reaching past the quarter point: nothing light there, margin 0.
  EXPECT_EQ(MeasureFrame(TinyFrame(40, 40, 12)), (TFrameMargins{0, 0, 0, 0}));
}

TEST_F(BuilderTest, PictureFrameSizesTurnTintAndPlacement) {
  const TBitmap picture = RandomPicture(3, 40, 30);
  TBitmap p = picture;
  AddPictureFrame(p, TinyFrame(40, 30, 5), nullptr);
  // sx = 40 * 20000 div 32 = 25000, sy = 30 * 20000 div 22 = 27272: 50 x (40 - 1), at (6, 6).
  ASSERT_EQ(p.Width(), 50);
  ASSERT_EQ(p.Height(), 39);
  EXPECT_EQ(Get(p, 6, 6), Get(picture, 0, 0));
  EXPECT_EQ(Get(p, 45, 35), Get(picture, 39, 29));
  EXPECT_EQ(Get(p, 1, 20), (std::array<int, 3>{90, 60, 30}));

  // A portrait picture turns the landscape frame a quarter turn clockwise: its top band (red
  // here) becomes the right band.
  TBitmap portrait = RandomPicture(4, 30, 40);
  AddPictureFrame(portrait, TinyFrame(40, 30, 5, RGB(255, 0, 0)), nullptr);
  ASSERT_EQ(portrait.Width(), 40);
  ASSERT_EQ(portrait.Height(), 49);
  EXPECT_EQ(Get(portrait, 38, 24), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(Get(portrait, 24, 1), (std::array<int, 3>{90, 60, 30}));

  // A tint is clamped, and never reaches the picture inside.
  const std::array<int, 3> white = {255, 255, 255}, black = {-255, -255, -255};
  TBitmap t = picture;
  AddPictureFrame(t, TinyFrame(40, 30, 5), &white);
  EXPECT_EQ(Get(t, 1, 20), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Get(t, 6, 6), Get(picture, 0, 0));
  t = picture;
  AddPictureFrame(t, TinyFrame(40, 30, 5), &black);
  EXPECT_EQ(Get(t, 1, 20), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(BuilderTest, ExtremePictureSizes) {
  // One row high: the framed picture keeps at least one row.
  TBitmap line(40, 1);
  AddPictureFrame(line, TinyFrame(40, 30, 5), nullptr);
  EXPECT_EQ(line.Height(), 1);
  EXPECT_EQ(line.Width(), 50);
  // 200000 pixels wide: W * 20000 needs more than 32 bits.
  TBitmap wide(200000, 1);
  AddPictureFrame(wide, TinyFrame(40, 30, 5), nullptr);
  EXPECT_EQ(wide.Width(), 250000);
}

TEST(FrameBuilders, HoleOfATransparentFrame) {
  struct Case {
    int w, h, ring;
    bool autoFit;
    TFrameHole want;
  } cases[] = {
      {120, 100, 10, true, {8, 111, 8, 91}},   // one pixel into the opaque edge
      {120, 100, 10, false, {0, 120, 0, 100}},  // "Autofit" off: the whole frame
      {120, 100, 0, true, {0, 119, 0, 99}},     // no opaque pixel on the middle lines
      {60, 100, 10, true, {0, 60, 0, 100}},     // under 50 pixels wide
      {20, 100, 3, true, {0, 20, 0, 100}},      // too narrow for the searches
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindFrameHole(TinyTransparentFrame(c.w, c.h, c.ring), c.autoFit), c.want) << c.w << " " << c.ring;
}

TEST(FrameBuilders, CustomFrameScaledToThePictureAndLaidOverIt) {
  const TBitmap picture = RandomPicture(5, 50, 40);
  TBitmap p = picture;
  AddCustomFrame(p, TinyTransparentFrame(120, 100, 10), true);
  // rx = 50 / 103, ry = 40 / 83: 58 x 48, the picture at (4, 4).
  ASSERT_EQ(p.Width(), 58);
  ASSERT_EQ(p.Height(), 48);
  EXPECT_EQ(Get(p, 0, 0), (std::array<int, 3>{120, 80, 40}));
  EXPECT_EQ(Get(p, 14, 14), Get(picture, 10, 10));
  // Without "Autofit" the whole frame is spread over the picture.
  TBitmap q = picture;
  AddCustomFrame(q, TinyTransparentFrame(120, 100, 10), false);
  ASSERT_EQ(q.Width(), 50);
  ASSERT_EQ(q.Height(), 40);
  EXPECT_EQ(Get(q, 0, 20), (std::array<int, 3>{120, 80, 40}));
  EXPECT_EQ(Get(q, 25, 20), Get(picture, 25, 20));
  // No frame at all changes nothing.
  TBitmap r = picture;
  AddCustomFrame(r, TBitmap(), true);
  EXPECT_EQ(r, picture);
}

// What the builders and the preview rely on in the built-in frames: light at the quarter points
// of the middle lines, a dark band outside them, and at the preview's 700 x 700 stretch a dark
// band above row 199 in column 180 and left of column 199 in row 180.
TEST(FrameBuilders, BuiltInFramesHaveALightInsideAndADarkBand) {
  std::vector<std::string> pictures;
  for (int n = 1; n <= 12; ++n) pictures.push_back(RealisticFramePicture(n));
  pictures.push_back(ColouredFramePicture(3));
  for (const std::string& name : pictures) {
    SCOPED_TRACE(name);
    const TBitmap& f = BuiltinFrame(name);
    ASSERT_GT(f.Width(), 100);
    const int fw = f.Width(), fh = f.Height();
    for (TPoint q : {TPoint{fw / 4, fh / 2}, TPoint{fw - fw / 4, fh / 2}, TPoint{fw / 2, fh / 4}, TPoint{fw / 2, fh - fh / 4}})
      EXPECT_TRUE(IsLightFramePixel(f.ScanLine(q.Y) + q.X * 3)) << q.X << "," << q.Y;
    const TFrameMargins m = MeasureFrame(f);
    EXPECT_GT(m.Left, 0);
    EXPECT_GT(m.Right, 0);
    EXPECT_GT(m.Top, 0);
    EXPECT_GT(m.Bottom, 0);
    TBitmap shown(200, 200);
    TCanvas(shown).StretchDraw(Rect(0, 0, 700, 700), f);
    EXPECT_TRUE(IsLightFramePixel(shown.ScanLine(199) + 180 * 3));
    EXPECT_TRUE(IsLightFramePixel(shown.ScanLine(180) + 199 * 3));
    int top = 0, left = 0;
    for (int y = 199; y >= 0 && !top; --y)
      if (!IsLightFramePixel(shown.ScanLine(y) + 180 * 3)) top = y;
    for (int x = 199; x >= 0 && !left; --x)
      if (!IsLightFramePixel(shown.ScanLine(180) + x * 3)) left = x;
    EXPECT_GT(top, 10);
    EXPECT_GT(left, 10);
  }
}

namespace {
struct PreviewTest : BuilderTest {
  int painted = 0;
  bool closing = false;
  TFramePreviewHooks hooks;
  void SetUp() override {
    BuilderTest::SetUp();
    host.Source = RandomPicture(9, 300, 300);
    host.FrameFill = RGB(0, 200, 0);
    hooks.Closing = [this] { return closing; };
    SetBandStrokePainter([this](TBitmap&, TBitmap&, int, int, int, int, int) { ++painted; });
  }
  void TearDown() override {
    SetBandStrokePainter(nullptr);
    BuilderTest::TearDown();
  }
};
}  // namespace

TEST_F(PreviewTest, BrushStrokesShowPlainBandsFrom350AndStopWhenClosed) {
  host.Frame.Style = 5;
  host.Frame.Margin = 400;
  TBitmap preview;
  ASSERT_TRUE(DrawFramePreview(preview, TBitmap(200, 200), hooks));
  EXPECT_EQ(painted, 0);
  EXPECT_EQ(Get(preview, 100, 100), (std::array<int, 3>{0, 200, 0}));
  EXPECT_EQ(Get(preview, 0, 100), (std::array<int, 3>{0, 0, 0}));

  host.Frame.Margin = 40;
  ASSERT_TRUE(DrawFramePreview(preview, TBitmap(200, 200), hooks));
  EXPECT_EQ(painted, 2);
  EXPECT_EQ(Get(preview, 199, 100), (std::array<int, 3>{0, 0, 0}));  // the border

  // Closed while the strokes run: unfinished, and no border over the picture's right edge.
  closing = true;
  EXPECT_FALSE(DrawFramePreview(preview, TBitmap(200, 200), hooks));
  EXPECT_EQ(Get(preview, 199, 100), Get(host.Source, 179, 80));
  host.Busy = host.FinalizeRunning = false;
}

TEST_F(PreviewTest, TriptychBackgroundFollowsTheFillColour) {
  EXPECT_EQ(TriptychPreviewBackground(10647999), clWhite);
  EXPECT_EQ(TriptychPreviewBackground(10648000), 8421504u);
  host.Frame.Style = 4;
  host.Frame.Margin = 150;
  host.Source = RandomPicture(9, 600, 200);
  for (TColor fill : {TColor(10647999), TColor(10648000)}) {
    host.FrameFill = fill;
    TBitmap preview;
    ASSERT_TRUE(DrawFramePreview(preview, TBitmap(200, 200), hooks));
    const TColor bg = TriptychPreviewBackground(fill);
    EXPECT_EQ(Get(preview, 100, 3), (std::array<int, 3>{GetRValue(bg), GetGValue(bg), GetBValue(bg)}));
    EXPECT_EQ(Get(preview, 0, 0), (std::array<int, 3>{0, 0, 0}));
  }
}
