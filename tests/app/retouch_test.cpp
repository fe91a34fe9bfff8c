// The retouch stroke without windows: the box of the painted cells, the patches and the blend,
// each effect's patch case against its steps run by hand, a whole stroke taken back, and the
// cursor's picture.
#include <gtest/gtest.h>

#include "engine/engine_state.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "app/render/retouch.h"
#include "common/test_pictures.h"
#include "engine/effects/abstract.h"
#include "engine/effects/high_resolution_replay.h"
#include "engine/effects/painting_3.h"
#include "engine/effects/pen_and_ink.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/effects/pencil_sketch_4.h"
#include "engine/effects/photo_effects.h"
#include "engine/effects/stroke_records.h"
#include "engine/headless_host.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/operations/histogram.h"
#include "engine/operations/retouch.h"
#include "engine/store/builtin_picture.h"
#include "engine/store/repository.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/random.h"

namespace {
struct RetouchStrokeTest : ::testing::Test {
  HeadlessHost host;
  void SetUp() override {
    SetHost(&host);
    host.RetouchMode = true;
    host.Busy = true;
  }
  void TearDown() override {
    RetouchMask.Clear();
    RetouchBrushBitmap = TBitmap();
    SetHost(nullptr);
  }
  // A gradient source and a random result (returned, as it was before any stroke).
  TBitmap LoadPanes(std::uint32_t seed) {
    host.Source = Gradient(60, 40);
    std::mt19937 gen(seed);
    host.Result = RandomPicture(gen, 60, 40);
    return host.Result;
  }
  // A tip covering its whole square: every cell under a stamp falls to 0.
  static TBitmap SolidTip() {
    TBitmap tip(200, 200);
    tip.Fill(clBlack);
    return tip;
  }
  // Painting 4 drawn on `photo` and replayed at `factor` times its size, then `stroke` with a
  // solid brush of 40 along the middle row from a fifth to four fifths of the width, drawn from
  // the photo under it; its mask stays until the caller finishes it. Returns the replayed
  // picture as it was before the stroke.
  TBitmap StrokeOnReplay(const TBitmap& photo, double factor, TRetouchStroke& stroke) {
    host.Source = photo;
    host.Result = photo;
    host.RetouchMode = false;
    ClearStrokeRecords();
    ProcessPainting4();
    RenderStrokesHD(factor);
    const TBitmap before = host.Result;
    const int w = before.Width(), y = before.Height() / 2;
    host.RetouchMode = true;
    host.Busy = true;
    stroke.Begin(host.Result, MakeRetouchBrush(SolidTip(), 40, false));
    StampAlong(stroke, host.Result, {w / 5, y}, {w * 4 / 5, y});
    EXPECT_EQ(stroke.End(host.Source, host.Result, w * 4 / 5, y, 7, RetouchPairingStretched(host.Source, before), true).Outcome,
              TRetouchStroke::TOutcome::Blended);
    return before;
  }
};

TEST_F(RetouchStrokeTest, BoxOfThePaintedCellsWithItsMargin) {
  struct Case {
    std::vector<TPoint> cells;
    TRect box;
  } cases[] = {
      {{}, TRect{}},
      {{{15, 12}}, Rect(5, 2, 25, 22)},
      {{{15, 12}, {20, 14}, {18, 13}}, Rect(5, 2, 30, 24)},
      // At the edges the box stops at the picture; its right and bottom edges are excluded.
      {{{0, 0}, {39, 29}}, Rect(0, 0, 40, 30)},
      {{{3, 29}}, Rect(0, 19, 13, 30)},
  };
  for (const Case& c : cases) {
    RetouchMask.Reset(40, 30);
    for (TPoint p : c.cells) RetouchMask[p.X][p.Y] = 254;
    EXPECT_EQ(RetouchBox(RetouchMask), c.box) << c.cells.size();
  }
}

TEST_F(RetouchStrokeTest, PatchesAreWhiteOutsideThePicture) {
  const TBitmap picture = Gradient(8, 6);
  const TBitmap patch = CutPatch(picture, Rect(-2, 4, 3, 8));
  ASSERT_EQ(patch.Width(), 5);
  ASSERT_EQ(patch.Height(), 4);
  EXPECT_EQ(Get(patch, 0, 0), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Get(patch, 2, 0), Get(picture, 0, 4));
  EXPECT_EQ(Get(patch, 4, 1), Get(picture, 2, 5));
  EXPECT_EQ(Get(patch, 4, 2), (std::array<int, 3>{255, 255, 255}));
}

// Each channel becomes (effect x (255 - m) + result x m) / 255; outside the picture nothing.
TEST_F(RetouchStrokeTest, BlendFollowsTheMask) {
  TBitmap result(4, 1), effect(5, 1);
  result.Fill(RGB(100, 100, 100));
  effect.Fill(RGB(200, 200, 200));
  RetouchMask.Reset(4, 1);
  const int m[4] = {0, 64, 127, 255};
  for (int x = 0; x < 4; ++x) RetouchMask[x][0] = std::uint8_t(m[x]);
  BlendRetouchPatch(result, effect, Rect(-1, 0, 4, 1), RetouchMask);
  EXPECT_EQ(At(result, 0, 0, 0), 200);
  EXPECT_EQ(At(result, 1, 0, 0), 174);
  EXPECT_EQ(At(result, 2, 0, 0), 150);
  EXPECT_EQ(At(result, 3, 0, 0), 100);
}

// Each effect's patch case draws what its steps give when run by hand, with the finishing
// options on where the case finishes and ignored where it does not.
TEST_F(RetouchStrokeTest, PatchCasesMatchTheirStepsRunByHand) {
  std::mt19937 gen(22);
  host.Soften = true;
  host.Params = {40, 6, 50, 90, 60};
  host.Repository().Form1ImageList1 = RandomPicture(gen, 300, 600);
  const TBitmap src = Gradient(48, 36);
  struct Case {
    int effect;
    std::function<TBitmap(TBitmap)> byHand;
  } cases[] = {
      // Pencil sketch 1 turns the patch (widened by 6 pixels that repeat its edges) by the
      // engine's own rotation, whatever the start-up check chose for the full render, and back,
      // and keeps the centre.
      {0,
       [](TBitmap s) {
         TBitmap turned, drawing = PadWithEdges(s, 6);
         RotateForSketch(drawing, turned, 30);
         SoftenBlur(turned);
         RenderPencilSketch1(turned, drawing);
         RotateForSketch(drawing, turned, -30);
         TBitmap out(s.Width(), s.Height());
         TCanvas(out).Draw((out.Width() - turned.Width()) / 2, (out.Height() - turned.Height()) / 2, turned);
         return out;
       }},
      {3,
       [](TBitmap s) {
         TBitmap out(s.Width(), s.Height());
         RenderPenAndInk1Retouch(s, out);
         return out;
       }},
      // Painting 3 softens and textures its drawing itself: no second finishing step.
      {6,
       [this](TBitmap s) {
         TBitmap work = s, out = s;
         BoxBlur3x3(work);
         MedianFilterHistogram(s, work, host.Params[1] + 1, 1, 1);
         Sharpen3x3(work);
         RenderPainting3(work, out, 1, 1);
         return out;
       }},
      {14,
       [](TBitmap s) {
         SoftenBlur(s);
         return s;
       }},
      {21,
       [](TBitmap s) {
         RenderPenAndInk2(s);
         for (int k = 0; k < 3; ++k) SmoothInkSpecks(s);
         SoftenBlur(s);
         return s;
       }},
      {23,
       [this](TBitmap s) {
         TBitmap out(s.Width(), s.Height());
         RenderNewPencilSketch(s, out, host.Params[0], host.Params[1] + 1, host.Params[2], host.Params[3],
                               host.Params[4]);
         return out;
       }},
      {29,
       [this](TBitmap s) {
         TBitmap out(s.Width(), s.Height());
         RenderAbstract(s, out, host.Params[0], host.Params[1]);
         SoftenBlur(out);
         return out;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    const PatchCase* patch = FindPatchCase(c.effect);
    ASSERT_NE(patch, nullptr);
    host.UsePlgBltRotation = true;
    TBitmap s = src, d = src;
    RandSeed = 5;
    RunPatchCase(*patch, s, d);
    RandSeed = 5;
    EXPECT_EQ(d, c.byHand(src));
  }
  host.UsePlgBltRotation = false;
}

// Which patch cases pass through the finishing step afterwards, row by row as the retouch
// brush's table gives them: the pencil sketches 1 to 5, pen and ink sketch 1, painting 3 and
// linear halftoning stay as drawn; every other effect is finished.
TEST_F(RetouchStrokeTest, EveryPatchCaseIsFinishedAsItsRowSays) {
  const bool finished[kEffectCount] = {
      false, false, false, false, true, true,  false, true, true,  true,   // 0-9
      true,  true,  true,  true,  true, true,  true,  true, true,  true,   // 10-19
      true,  true,  true,  false, false, true, false, true, true,  true};  // 20-29
  for (int effect = 0; effect < kEffectCount; ++effect) {
    const PatchCase* patch = FindPatchCase(effect);
    ASSERT_NE(patch, nullptr) << effect;
    EXPECT_EQ(patch->finish, finished[effect]) << effect;
  }
}

// A stroke that runs onto a frame draws only on the picture inside it: the margin, and the two
// rings around the picture that a margin paints in its fill colour, stay as the frame step left
// them instead of taking the white that lies beyond the source.
TEST_F(RetouchStrokeTest, StrokeOntoAFrameLeavesTheFrameAsItIs) {
  host.Source = Gradient(40, 30);
  // A 40 x 30 drawing framed with a 20-pixel margin: at (10, 10) of a 60 x 50 result.
  std::mt19937 gen(8);
  TBitmap framed(60, 50);
  framed.Fill(RGB(30, 60, 90));
  TCanvas(framed).Draw(12, 12, RandomPicture(gen, 36, 26));
  struct Case {
    TFrameSettings frame;
    TRect drawn;  // where the stroke may draw
  } cases[] = {
      {{.On = true, .Style = 0, .Margin = 20}, Rect(12, 12, 48, 38)},
      // A frame picture without a margin paints no rings: the whole source is drawn on.
      {{.On = true, .Style = 2, .Margin = 0}, Rect(10, 10, 50, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame.Style);
    host.Frame = c.frame;
    host.Result = framed;
    TRetouchStroke stroke;
    stroke.Begin(host.Result, MakeRetouchBrush(SolidTip(), 10, false));
    // From the picture across the left margin to the result's edge, and over the bottom one.
    StampAlong(stroke, host.Result, {30, 25}, {2, 25});
    StampAlong(stroke, host.Result, {2, 25}, {20, 47});
    const TRetouchStroke::TEnd end = stroke.End(host.Source, host.Result, 20, 47, 14);
    ASSERT_EQ(end.Outcome, TRetouchStroke::TOutcome::Blended);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool inside = x >= c.drawn.Left && x < c.drawn.Right && y >= c.drawn.Top && y < c.drawn.Bottom;
        const bool painted = RetouchMask.At(x, y) == 0;
        if (inside && painted) {
          ASSERT_EQ(Get(host.Result, x, y), Get(host.Source, x - 10, y - 10)) << x << "," << y;
        } else {
          ASSERT_EQ(Get(host.Result, x, y), Get(framed, x, y)) << x << "," << y;
        }
      }
    // The stroke did reach the margin, the rings and the picture.
    EXPECT_EQ(RetouchMask.At(3, 25), 0);
    EXPECT_EQ(RetouchMask.At(11, 25), 0);
    EXPECT_EQ(RetouchMask.At(20, 25), 0);
    stroke.Finish();
  }
}

// After a crop of the drawing or of the photo a stroke draws from the part of the photo that lies
// under it; where the crop left no photo under the drawing, the drawing stays as it is.
TEST_F(RetouchStrokeTest, StrokeAfterACropDrawsFromThePhotoUnderIt) {
  const TBitmap photo = Gradient(60, 40);
  std::mt19937 gen(12);
  const TBitmap drawing = RandomPicture(gen, 60, 40);
  const TRect kept = Rect(20, 10, 60, 40);
  struct Case {
    const char* what;
    bool cropDrawing;  // else the photo
    TPoint from, to;
  } cases[] = {
      {"drawing cropped", true, {5, 15}, {30, 15}},
      // From the part the crop cut away from the photo into the part still over it.
      {"photo cropped", false, {5, 25}, {45, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.Source = photo;
    host.Result = drawing;
    TRetouchPairing pairing = RetouchPairingOf(host.Source, host.Result);
    if (c.cropDrawing) {
      CropBitmap(host.Result, kept.Left, kept.Top, kept.Right, kept.Bottom);
      pairing = PairingAfterResultCrop(pairing, kept);
    } else {
      CropBitmap(host.Source, kept.Left, kept.Top, kept.Right, kept.Bottom);
      pairing = PairingAfterSourceCrop(pairing, kept);
    }
    const TBitmap before = host.Result;
    TRetouchStroke stroke;
    stroke.Begin(host.Result, MakeRetouchBrush(SolidTip(), 10, false));
    StampAlong(stroke, host.Result, c.from, c.to);
    ASSERT_EQ(stroke.End(host.Source, host.Result, c.to.X, c.to.Y, 14, pairing).Outcome,
              TRetouchStroke::TOutcome::Blended);
    int drawn = 0, offPhoto = 0;
    for (int y = 0; y < host.Result.Height(); ++y)
      for (int x = 0; x < host.Result.Width(); ++x) {
        // The pixel of the uncropped photo under (x, y) of the drawing as it was made.
        const TPoint made = c.cropDrawing ? TPoint{x + 20, y + 10} : TPoint{x, y};
        const bool overPhoto = c.cropDrawing || (x >= 20 && y >= 10);
        if (RetouchMask.At(x, y) == 0 && overPhoto) {
          ASSERT_EQ(Get(host.Result, x, y), Get(photo, made.X, made.Y)) << x << "," << y;
          ++drawn;
        } else {
          ASSERT_EQ(Get(host.Result, x, y), Get(before, x, y)) << x << "," << y;
          offPhoto += RetouchMask.At(x, y) == 0;
        }
      }
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(offPhoto > 0, !c.cropDrawing);
    stroke.Finish();
  }
}

// A resize of both pictures scales a drawing of another size than the photo (a frame, a crop)
// by the photo's factors, each side rounded, and its pairing with it; a drawing of the photo's
// size takes the photo's size.
TEST_F(RetouchStrokeTest, ResizeScalesTheDrawingAndItsPairingByThePhotosFactors) {
  host.Frame = {.On = true, .Style = 2, .Margin = 0};
  struct Case {
    int sw, sh, rw, rh;   // the photo and the drawing
    int w, h;             // the photo's new size
    int nw, nh;           // the drawing's
    TPoint offset;
    TRect area;
  } cases[] = {
      // 950 x 650 around 800 x 500 at 50 %: the frame keeps its 75-pixel sides (37.5, to even).
      {800, 500, 950, 650, 400, 250, 475, 325, {38, 38}, Rect(38, 38, 438, 288)},
      {80, 50, 80, 50, 41, 27, 41, 27, {0, 0}, Rect(0, 0, 41, 27)},
      {100, 60, 50, 30, 300, 180, 150, 90, {0, 0}, Rect(0, 0, 150, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rw);
    const TRetouchPairing made = RetouchPairingOf(TBitmap(c.sw, c.sh), TBitmap(c.rw, c.rh));
    EXPECT_EQ(ResizedResultSize(made, c.w, c.h), (TPoint{c.nw, c.nh}));
    const TRetouchPairing resized = PairingAfterResize(made, c.w, c.h);
    EXPECT_EQ(resized.Offset, c.offset);
    EXPECT_EQ(resized.Area, c.area);
    EXPECT_EQ(resized.ResultWidth, c.nw);
    EXPECT_EQ(resized.SourceWidth, c.w);
  }
}

namespace {
// `p` over the photo turned `turns` quarter turns from how its pane shows it.
TRetouchPairing Turned(TRetouchPairing p, int turns) {
  p.Turns = turns;
  return p;
}

// A pairing made by some steps, and what it should hold.
struct PairingRow {
  const char* what;
  TRetouchPairing pairing;
  TPoint offset;
  TRect area;
  double scaleX, scaleY;
  int sw, sh, rw, rh;  // the photo's and the drawing's sizes it names
  int turns = 0;
};
void ExpectPairings(std::initializer_list<PairingRow> rows) {
  for (const PairingRow& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.pairing.Offset, r.offset);
    EXPECT_EQ(r.pairing.Area, r.area);
    EXPECT_DOUBLE_EQ(r.pairing.ScaleX, r.scaleX);
    EXPECT_DOUBLE_EQ(r.pairing.ScaleY, r.scaleY);
    EXPECT_EQ(r.pairing.SourceWidth, r.sw);
    EXPECT_EQ(r.pairing.SourceHeight, r.sh);
    EXPECT_EQ(r.pairing.ResultWidth, r.rw);
    EXPECT_EQ(r.pairing.ResultHeight, r.rh);
    EXPECT_EQ(r.pairing.Turns, r.turns);
  }
}
}  // namespace

// The pairing's scale: the high-resolution replay covers the whole photo at the scale it reached,
// a resize of one picture alone changes the scale, a crop of the photo moves its corner by the
// cut at the drawing's scale, and a resize of both keeps the scale.
TEST_F(RetouchStrokeTest, PairingsFollowTheScaleBetweenDrawingAndPhoto) {
  host.Frame = {.On = true, .Style = 2, .Margin = 0};
  const TBitmap photo(80, 50);
  const TRetouchPairing made = RetouchPairingOf(photo, photo);
  const TRetouchPairing hd = RetouchPairingStretched(photo, TBitmap(200, 125));
  ExpectPairings({
      {"HD 250 %", hd, {0, 0}, Rect(0, 0, 200, 125), 2.5, 2.5, 80, 50, 200, 125},
      {"HD stopped on its half-size canvas", RetouchPairingStretched(photo, TBitmap(100, 62)), {0, 0},
       Rect(0, 0, 100, 62), 1.25, 1.24, 80, 50, 100, 62},
      {"the drawing alone to 40 x 20", PairingAfterResultResize(made, 40, 20), {0, 0}, Rect(0, 0, 40, 20), 0.5, 0.4,
       80, 50, 40, 20},
      {"the photo alone to 40 x 20", PairingAfterSourceResize(made, 40, 20), {0, 0}, Rect(0, 0, 80, 50), 2, 2.5, 40,
       20, 80, 50},
      // 10 x 2.5 and 5 x 2.5 (12.5, to even) pixels of the drawing lose their photo.
      {"HD, then the photo cut from (10, 5)", PairingAfterSourceCrop(hd, Rect(10, 5, 80, 50)), {25, 12},
       Rect(25, 12, 200, 124), 2.5, 2.5, 70, 45, 200, 125},
      {"HD, then both to half", PairingAfterResize(hd, 40, 25), {0, 0}, Rect(0, 0, 100, 62), 2.5, 2.5, 40, 25, 100,
       62},
      // A frame's 75-pixel sides at half: 37.5, to even.
      {"framed, then the drawing alone to half",
       PairingAfterResultResize(RetouchPairingOf(TBitmap(800, 500), TBitmap(950, 650)), 475, 325), {38, 38},
       Rect(38, 38, 438, 288), 0.5, 0.5, 800, 500, 475, 325},
  });
}

// A quarter turn of both pictures turns the pairing with them: the photo's place and the area
// turn inside the drawing, and each axis takes the other's scale and size. A swap reverses it:
// the old photo lies over the old drawing at the inverse scale, its area the part of the old
// photo under the old drawing's area (a frame's rings stay out). Four turns, a turn and its
// opposite, and two swaps where no corner falls between pixels give the pairing back.
TEST_F(RetouchStrokeTest, PairingsTurnAndSwapWithThePictures) {
  host.Frame = {.On = true, .Style = 0, .Margin = 20};
  // 40 x 30 at (10, 10) of a 60 x 50 drawing, the rings two pixels in.
  const TRetouchPairing framed = RetouchPairingOf(TBitmap(40, 30), TBitmap(60, 50));
  ASSERT_EQ(framed.Area, Rect(12, 12, 48, 38));
  // The drawing cut to its part from (40, 30): the photo's corner 40 left and 30 up of it.
  const TRetouchPairing cropped = PairingAfterResultCrop(RetouchPairingOf(TBitmap(120, 90), TBitmap(120, 90)),
                                                         Rect(40, 30, 120, 90));
  const TRetouchPairing hd = RetouchPairingStretched(TBitmap(80, 50), TBitmap(200, 125));
  const TRetouchPairing hdStopped = RetouchPairingStretched(TBitmap(80, 50), TBitmap(100, 62));
  // HD at 250 %, then the photo cut from (10, 5): the photo lies at (25, 12) to (200, 124).
  const TRetouchPairing hdCut = PairingAfterSourceCrop(hd, Rect(10, 5, 80, 50));
  // A part of the frame alone: no photo under any of it.
  const TRetouchPairing frameOnly = PairingAfterResultCrop(framed, Rect(0, 0, 10, 50));
  ExpectPairings({
      {"framed, turned right", PairingAfterTurn(framed, true), {10, 10}, Rect(12, 12, 38, 48), 1, 1, 30, 40, 50, 60},
      {"cropped, turned right", PairingAfterTurn(cropped, true), {0, -40}, Rect(0, 0, 60, 80), 1, 1, 90, 120, 60, 80},
      {"cropped, turned left", PairingAfterTurn(cropped, false), {-30, 0}, Rect(0, 0, 60, 80), 1, 1, 90, 120, 60,
       80},
      {"HD stopped at 125 x 124 %, turned left", PairingAfterTurn(hdStopped, false), {0, 0}, Rect(0, 0, 62, 100), 1.24,
       1.25, 50, 80, 62, 100},
      {"HD, the photo cut, turned right", PairingAfterTurn(hdCut, true), {1, 25}, Rect(1, 25, 113, 200), 2.5, 2.5, 45,
       70, 125, 200},
      {"HD, the photo cut, turned left", PairingAfterTurn(hdCut, false), {12, 0}, Rect(12, 0, 124, 175), 2.5, 2.5, 45,
       70, 125, 200},
      {"a part of the frame alone, turned", PairingAfterTurn(frameOnly, true), {10, 10}, TRect{}, 1, 1, 30, 40, 50,
       10},
      {"framed, swapped", PairingAfterSwap(framed), {-10, -10}, Rect(2, 2, 38, 28), 1, 1, 60, 50, 40, 30},
      {"cropped, swapped", PairingAfterSwap(cropped), {40, 30}, Rect(40, 30, 120, 90), 1, 1, 80, 60, 120, 90},
      {"HD, swapped", PairingAfterSwap(hd), {0, 0}, Rect(0, 0, 80, 50), 0.4, 0.4, 200, 125, 80, 50},
      // -25 and -12 pixels at 0.4: -10 and -4.8, rounded.
      {"HD, the photo cut, swapped", PairingAfterSwap(hdCut), {-10, -5}, Rect(0, 0, 70, 45), 0.4, 0.4, 200, 125, 70,
       45},
      {"a part of the frame alone, swapped", PairingAfterSwap(frameOnly), {-10, -10}, TRect{}, 1, 1, 10, 50, 40, 30},
  });
  for (const TRetouchPairing& p : {framed, cropped, hd, hdStopped, hdCut, frameOnly}) {
    SCOPED_TRACE(p.ResultWidth);
    TRetouchPairing around = p;
    for (int i = 0; i < 4; ++i) around = PairingAfterTurn(around, true);
    EXPECT_EQ(around, p);
    EXPECT_EQ(PairingAfterTurn(PairingAfterTurn(p, true), false), p);
  }
  for (const TRetouchPairing& p : {framed, cropped}) EXPECT_EQ(PairingAfterSwap(PairingAfterSwap(p)), p);
}

// A script run that ends on its starting photo places the drawing over it through the picture
// the left pane held: that picture over the photo (resized alone, turned alone, a drawing
// swapped in), the drawing over that picture (a frame's final pass). An 800 x 500 photo,
// painted, the drawing resized to 1200 x 750 and framed with a margin of 150: the photo lies
// under the drawing's (75, 75) at 1.5 times its size, and the frame and its rings have none
// under them. From an HD picture of 1600 x 1000 at 0.75 instead; a turned drawing over the photo
// turned. A placing between pictures of other sizes is none.
TEST_F(RetouchStrokeTest, PairingsThroughThePictureBetween) {
  host.Frame = {.On = true, .Style = 0, .Margin = 150};
  const auto same = [](int w, int h) { return RetouchPairingOf(TBitmap(w, h), TBitmap(w, h)); };
  const TRetouchPairing framed = RetouchPairingOf(TBitmap(1200, 750), TBitmap(1350, 900));
  const TRetouchPairing turnedLeft = PairingAfterDrawingTurn(same(800, 500), true);
  const auto through = [](const TRetouchPairing& under, const TRetouchPairing& over) {
    const std::optional<TRetouchPairing> p = PairingThrough(under, over);
    EXPECT_TRUE(p);
    return p.value_or(TRetouchPairing{});
  };
  ExpectPairings({
      {"resized alone, framed", through(PairingAfterResultResize(same(800, 500), 1200, 750), framed), {75, 75},
       Rect(77, 77, 1273, 823), 1.5, 1.5, 800, 500, 1350, 900},
      {"HD, resized alone, framed", through(PairingAfterResultResize(same(1600, 1000), 1200, 750), framed), {75, 75},
       Rect(77, 77, 1273, 823), 0.75, 0.75, 1600, 1000, 1350, 900},
      {"the left picture turned right", turnedLeft, {0, 0}, Rect(0, 0, 500, 800), 1, 1, 500, 800, 500, 800, 1},
      {"turned right, framed", through(turnedLeft, RetouchPairingOf(TBitmap(500, 800), TBitmap(650, 950))), {75, 75},
       Rect(77, 77, 573, 873), 1, 1, 500, 800, 650, 950, 1},
      // The photo at a third of the left picture, which lies turned right under a drawing
      // turned left again: the turns cancel, the photo's 10 pixels under the drawing's 30.
      {"turned right, under a drawing turned left at three times",
       through(PairingAfterDrawingTurn(PairingAfterSourceResize(same(600, 300), 200, 100), true),
               PairingAfterDrawingTurn(same(300, 600), false)),
       {0, 0}, Rect(0, 0, 600, 300), 3, 3, 200, 100, 600, 300, 0},
      {"a photo under itself", through(same(1200, 750), framed), {75, 75}, Rect(77, 77, 1273, 823), 1, 1, 1200, 750, 1350,
       900},
  });
  EXPECT_FALSE(PairingThrough(same(800, 500), framed));
  EXPECT_FALSE(PairingThrough(turnedLeft, RetouchPairingOf(TBitmap(800, 500), TBitmap(950, 650))));
}

// The sizes and the cut that name the photo as its pane shows it are those of the photo turned
// where the drawing lies over it turned; a swap turns the new drawing back over the new photo.
TEST_F(RetouchStrokeTest, TurnedPairingsFollowThePhotoAsItsPaneShowsIt) {
  // A 60 x 40 drawing over an 80 x 50 photo turned right: the photo's pane shows it 50 x 80.
  const TRetouchPairing turned = Turned(PairingAfterResultResize(RetouchPairingOf(TBitmap(80, 50), TBitmap(80, 50)), 40, 25), 1);
  EXPECT_TRUE(KeptPairing(turned, TBitmap(50, 80), TBitmap(40, 25)));
  EXPECT_FALSE(KeptPairing(turned, TBitmap(80, 50), TBitmap(40, 25)));
  // Turned right, the pane's bottom row becomes the photo's left column: a cut to the pane's
  // rows 0 to 69 takes the turned photo's ten left columns away.
  ExpectPairings({
      {"the photo cut in its pane", PairingAfterSourceCrop(turned, Rect(0, 0, 50, 70)), {5, 0}, Rect(5, 0, 40, 25),
       0.5, 0.5, 70, 50, 40, 25, 1},
      {"the photo resized in its pane", PairingAfterSourceResize(turned, 25, 40), {0, 0}, Rect(0, 0, 40, 25), 1, 1,
       40, 25, 40, 25, 1},
      {"both resized", PairingAfterResize(turned, 100, 160), {0, 0}, Rect(0, 0, 80, 50), 0.5, 0.5, 160, 100, 80, 50, 1},
      {"swapped", PairingAfterSwap(turned), {0, 0}, Rect(0, 0, 50, 80), 2, 2, 25, 40, 50, 80, 3},
  });
  EXPECT_EQ(ResizedResultSize(turned, 100, 160), (TPoint{80, 50}));
  EXPECT_EQ(PairingAfterSwap(PairingAfterSwap(turned)), turned);
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    // Both pictures turned: the photo lies turned under the drawing as before.
    const TRetouchPairing p = Turned(turned, t);
    EXPECT_EQ(PairingAfterTurn(p, true).Turns, t);
    EXPECT_EQ(PairingAfterDrawingTurn(PairingAfterDrawingTurn(p, true), false), p);
  }
}

// On a drawing at another scale than the photo (replayed at HD size, or one of the two resized
// alone) a stroke draws the effect from the part of the photo under it, at the corners too, at
// the photo's scale and brought to the drawing's: at three times the photo's size the middle
// pixel of each 3 x 3 block shows the photo's pixel under it (softened at the photo's scale
// where "Soften edges" is on; merged with the drawing's own pixel by the merge); at a third,
// every pixel shows the mean of the photo's 3 x 3 block under it, merged too by the merge. The
// same where the pane holds the photo unturned and the drawing lies over it turned.
TEST_F(RetouchStrokeTest, StrokeOnADrawingAtAnotherScaleDrawsFromThePhotoUnderIt) {
  host.Params = Defaults[13];
  const TBitmap photo = RandomPicture(31, 60, 45);
  TBitmap softened = photo;
  SoftenBlur(softened);
  const TBitmap large = RandomPicture(32, 180, 135), small = RandomPicture(33, 20, 15);
  const TRetouchPairing hd = RetouchPairingStretched(photo, large);
  // The photo's pixel that the drawing's (x, y) shows whole, if any.
  using Under = std::optional<TPoint> (*)(int, int);
  const Under thrice = [](int x, int y) {
    return x % 3 == 1 && y % 3 == 1 ? std::optional<TPoint>({x / 3, y / 3}) : std::nullopt;
  };
  const Under third = [](int x, int y) { return std::optional<TPoint>({3 * x + 1, 3 * y + 1}); };
  // The mean of the photo's 3 x 3 block around p, rounded down.
  const auto blockMean = [&](TPoint p) {
    std::array<int, 3> sum{};
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        for (int c = 0; c < 3; ++c) sum[std::size_t(c)] += Get(photo, p.X + dx, p.Y + dy)[std::size_t(c)];
    for (int& v : sum) v /= 9;
    return sum;
  };
  struct Case {
    const char* what;
    const TBitmap& drawing;
    TRetouchPairing pairing;
    TPoint from, to;
    int effect;
    bool soften;
    Under under;
    int turns = 0;  // the photo as its pane shows it turns this far to lie under the drawing
  } cases[] = {
      {"HD 300 %, the middle", large, hd, {60, 60}, {120, 70}, 14, false, thrice},
      {"HD 300 %, the top-left corner", large, hd, {8, 2}, {1, 1}, 14, false, thrice},
      {"HD 300 %, the bottom-right corner", large, hd, {168, 131}, {178, 133}, 14, false, thrice},
      {"HD 300 %, softened", large, hd, {60, 60}, {120, 70}, 14, true, thrice},
      {"HD 300 %, merged", large, hd, {60, 60}, {120, 70}, 13, false, thrice},
      {"the drawing alone resized to a third", small, PairingAfterResultResize(RetouchPairingOf(photo, photo), 20, 15),
       {12, 9}, {1, 1}, 14, false, third},
      {"the drawing alone resized to a third, merged", small,
       PairingAfterResultResize(RetouchPairingOf(photo, photo), 20, 15), {12, 9}, {1, 1}, 13, false, third},
      {"the photo alone resized to three times its size", small,
       PairingAfterSourceResize(RetouchPairingOf(small, small), 60, 45), {18, 13}, {9, 7}, 14, false, third},
      {"HD 300 % over the photo turned right", large, Turned(hd, 1), {168, 131}, {100, 70}, 14, false, thrice, 1},
      {"HD 300 % over the photo turned twice", large, Turned(hd, 2), {8, 2}, {1, 1}, 14, false, thrice, 2},
      {"the drawing alone resized to a third, over the photo turned left", small,
       Turned(PairingAfterResultResize(RetouchPairingOf(photo, photo), 20, 15), 3), {12, 9}, {1, 1}, 14, false, third,
       3},
      {"the drawing alone resized to a third, over the photo turned right, merged", small,
       Turned(PairingAfterResultResize(RetouchPairingOf(photo, photo), 20, 15), 1), {12, 9}, {1, 1}, 13, false, third,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.Source = photo;
    for (int i = 0; i < (4 - c.turns) % 4; ++i) Rotate90InPlace(host.Source, 90);
    host.Result = c.drawing;
    host.Soften = c.soften;
    TRetouchStroke stroke;
    stroke.Begin(host.Result, MakeRetouchBrush(SolidTip(), 6, false));
    StampAlong(stroke, host.Result, c.from, c.to);
    ASSERT_EQ(stroke.End(host.Source, host.Result, c.to.X, c.to.Y, c.effect, c.pairing).Outcome,
              TRetouchStroke::TOutcome::Blended);
    int shown = 0;
    for (int y = 0; y < host.Result.Height(); ++y)
      for (int x = 0; x < host.Result.Width(); ++x) {
        if (RetouchMask.At(x, y) == 255) {
          ASSERT_EQ(Get(host.Result, x, y), Get(c.drawing, x, y)) << x << "," << y;
          continue;
        }
        const std::optional<TPoint> p = c.under(x, y);
        if (!p) continue;
        std::array<int, 3> expected = c.under == third ? blockMean(*p) : Get(photo, p->X, p->Y);
        if (c.soften) {
          // Softening of the photo's outermost pixels depends on where the patch ends.
          if (p->X == 0 || p->Y == 0 || p->X == photo.Width() - 1 || p->Y == photo.Height() - 1) continue;
          expected = Get(softened, p->X, p->Y);
        } else if (c.effect == 13) {
          TBitmap one(1, 1), merged(1, 1);
          Put(one, 0, 0, expected[0], expected[1], expected[2]);
          const std::array<int, 3> d = Get(c.drawing, x, y);
          Put(merged, 0, 0, d[0], d[1], d[2]);
          BlendWithSource(one, merged);
          expected = Get(merged, 0, 0);
        }
        ASSERT_EQ(Get(host.Result, x, y), expected) << x << "," << y;
        ++shown;
      }
    EXPECT_GE(shown, 4);
    // The corners of the drawing are drawn on too.
    if (c.to.X == 1) EXPECT_EQ(RetouchMask.At(0, 0), 0);
    if (c.to.X == 178) EXPECT_EQ(RetouchMask.At(179, 134), 0);
    stroke.Finish();
  }
  host.Soften = false;
}

// Mean |Laplacian| (4 v less its four neighbours, each channel) of `picture` over the inner
// pixels where `before` and `after` differ.
double SharpnessWhereChanged(const TBitmap& picture, const TBitmap& before, const TBitmap& after) {
  double sum = 0;
  int count = 0;
  for (int y = 1; y + 1 < picture.Height(); ++y)
    for (int x = 1; x + 1 < picture.Width(); ++x) {
      if (Get(before, x, y) == Get(after, x, y)) continue;
      for (int c = 0; c < 3; ++c)
        sum += std::abs(4 * At(picture, x, y, c) - At(picture, x - 1, y, c) - At(picture, x + 1, y, c) -
                        At(picture, x, y - 1, c) - At(picture, x, y + 1, c));
      ++count;
    }
  return count ? sum / count : 0;
}

// Painting 4's stroke on its replay at two and four times the photo's size paints its brush
// marks at that size, as the replay painted those around it: inside the pixels it changed the
// picture keeps at least 0.8 of its sharpness (about 1.1 here). A patch painted at the photo's
// scale and enlarged keeps 0.4 of it at two and 0.2 at four, smeared by the factor.
TEST_F(RetouchStrokeTest, Painting4StrokeOnItsReplayIsAsCrispAsTheReplay) {
  InitEngineState();
  host.Params = Defaults[7];
  // 8 x 5 blocks of random colours: painting 4 lays strokes all over it.
  TBitmap photo(120, 80);
  TCanvas(photo).StretchDraw(Rect(0, 0, 120, 80), RandomPicture(3, 8, 5));
  for (double factor : {2.0, 4.0}) {
    SCOPED_TRACE(factor);
    TRetouchStroke stroke;
    const TBitmap before = StrokeOnReplay(photo, factor, stroke);
    stroke.Finish();
    const double kept = SharpnessWhereChanged(host.Result, before, host.Result) /
                        SharpnessWhereChanged(before, before, host.Result);
    EXPECT_GE(kept, 0.8);
  }
  ClearStrokeRecords();
}

// The stroke's replayed marks lie where the photo's feature is: a red square on grey, at three
// times the photo's size, with small strokes; the red the stroke paints is centred on the
// square, not moved by the photo's part or the box's place.
TEST_F(RetouchStrokeTest, Painting4StrokeOnItsReplayLandsOverThePhoto) {
  InitEngineState();
  host.Params = {2, 6, 25, 0, 30};
  TBitmap photo = Grey(90, 60, 128);
  TCanvas canvas(photo);
  canvas.BrushColor = RGB(230, 20, 20);
  canvas.FillRect(Rect(40, 25, 50, 35));
  TRetouchStroke stroke;
  StrokeOnReplay(photo, 3, stroke);
  double sx = 0, sy = 0;
  int red = 0;
  for (int y = 0; y < host.Result.Height(); ++y)
    for (int x = 0; x < host.Result.Width(); ++x) {
      const std::array<int, 3> p = Get(host.Result, x, y);
      if (RetouchMask.At(x, y) == 255 || p[0] < p[1] + 60) continue;
      sx += x;
      sy += y;
      ++red;
    }
  stroke.Finish();
  ASSERT_GT(red, 200);
  // The square's centre, (45, 30) of the photo, at three times its size.
  EXPECT_NEAR(sx / red, 135, 4);
  EXPECT_NEAR(sy / red, 90, 4);
  ClearStrokeRecords();
}

// Where the drawing is enlarged along one side and reduced along the other (one picture resized
// alone to another shape), a stroke's pixel is, along the reduced side, the mean of the photo's
// pixels it covers and, along the enlarged side, the bilinear mean of the two around the point
// under its centre, as where both sides are enlarged.
TEST_F(RetouchStrokeTest, OneSideEnlargedTheOtherReducedIsBilinearAlongTheEnlargedSide) {
  const TBitmap photo = RandomPicture(41, 60, 45);
  struct Case {
    const char* what;
    int w, h;
  } cases[] = {{"three times as wide, a third as high", 180, 15}, {"a third as wide, three times as high", 20, 135}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool wide = c.w > photo.Width();
    host.Source = photo;
    host.Result = RandomPicture(42, c.w, c.h);
    const TRetouchPairing pairing = PairingAfterResultResize(RetouchPairingOf(photo, photo), c.w, c.h);
    TRetouchStroke stroke;
    stroke.Begin(host.Result, MakeRetouchBrush(SolidTip(), 8, false));
    StampAlong(stroke, host.Result, {c.w / 4, c.h / 4}, {c.w * 3 / 4, c.h * 3 / 4});
    ASSERT_EQ(stroke.End(host.Source, host.Result, c.w * 3 / 4, c.h * 3 / 4, 14, pairing).Outcome,
              TRetouchStroke::TOutcome::Blended);
    int checked = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        if (RetouchMask.At(x, y) != 0) continue;
        // The enlarged side's photo point under the pixel's centre, and the reduced side's first
        // photo pixel under the pixel.
        const double u = ((wide ? x : y) + 0.5) / 3 - 0.5;
        const int near = int(std::floor(u)), first = 3 * (wide ? y : x);
        if (near < 0 || near + 1 >= (wide ? photo.Width() : photo.Height())) continue;
        const double f = u - near;
        const std::array<int, 3> got = Get(host.Result, x, y);
        for (int ch = 0; ch < 3; ++ch) {
          double expected = 0;
          for (int k = 0; k < 3; ++k) {
            const auto at = [&](int along) { return wide ? At(photo, along, first + k, ch) : At(photo, first + k, along, ch); };
            expected += ((1 - f) * at(near) + f * at(near + 1)) / 3;
          }
          ASSERT_NEAR(got[std::size_t(2 - ch)], expected, 1.0) << x << "," << y;
        }
        ++checked;
      }
    EXPECT_GE(checked, 40);
    stroke.Finish();
  }
}

// Painting 4's stroke painted at the scale of a drawing that the painting was enlarged into (a
// script's resize of the drawing alone) passes through the finishing step as the painting did:
// the paper texture changes it. On the high-resolution replay, which is stamped without the
// finishing step, it does not.
TEST_F(RetouchStrokeTest, Painting4StrokeAtTheDrawingsScaleIsFinishedUnlessOnTheReplay) {
  InitEngineState();
  host.Params = Defaults[7];
  host.Repository().Image4 = RandomPicture(43, 64, 64);
  TBitmap photo(120, 80);
  TCanvas(photo).StretchDraw(Rect(0, 0, 120, 80), RandomPicture(3, 8, 5));
  const TBitmap drawing = RandomPicture(44, 240, 160);
  for (bool replay : {false, true}) {
    SCOPED_TRACE(replay ? "the replay" : "an enlarged painting");
    const TRetouchPairing pairing = replay ? RetouchPairingStretched(photo, drawing)
                                           : PairingAfterResultResize(RetouchPairingOf(photo, photo), 240, 160);
    TBitmap outs[2];
    for (bool texture : {false, true}) {
      host.Texture = texture;
      host.Source = photo;
      host.Result = drawing;
      TRetouchStroke stroke;
      stroke.Begin(host.Result, MakeRetouchBrush(SolidTip(), 40, false));
      StampAlong(stroke, host.Result, {40, 80}, {200, 80});
      ASSERT_EQ(stroke.End(host.Source, host.Result, 200, 80, 7, pairing, replay).Outcome,
                TRetouchStroke::TOutcome::Blended);
      stroke.Finish();
      outs[texture] = host.Result;
    }
    EXPECT_NE(outs[0], drawing);
    if (replay)
      EXPECT_EQ(outs[0], outs[1]);
    else
      EXPECT_NE(outs[0], outs[1]);
  }
  host.Texture = false;
}

// The brush paintings paint their patch on its own: the patch's size, paint on it, and the seeded
// ones the same patch twice.
TEST_F(RetouchStrokeTest, BrushPaintingsPaintTheirPatch) {
  InitEngineState();
  const TBitmap src = Gradient(48, 36);
  for (int effect : {7, 15, 16, 28}) {
    SCOPED_TRACE(effect);
    host.Effect = effect;
    host.Params = Defaults[effect];
    const PatchCase* patch = FindPatchCase(effect);
    ASSERT_NE(patch, nullptr);
    TBitmap outs[2];
    for (TBitmap& out : outs) {
      TBitmap s = src, d = src;
      RandSeed = 11;
      RunPatchCase(*patch, s, d);
      out = d;
    }
    EXPECT_EQ(outs[0].Width(), 48);
    EXPECT_EQ(outs[0].Height(), 36);
    EXPECT_NE(outs[0], src);
    EXPECT_EQ(outs[0], outs[1]);
  }
}

// Linear halftoning softens and sharpens its patch itself: the finishing options change nothing.
TEST_F(RetouchStrokeTest, HalftonePatchIgnoresTheFinishingOptions) {
  host.Params = {0, 30, 0, 0, 0};
  const TBitmap src = Gradient(40, 30);
  TBitmap outs[2];
  for (bool soften : {false, true}) {
    host.Soften = soften;
    TBitmap s = src, d = src;
    RunPatchCase(*FindPatchCase(26), s, d);
    outs[soften] = d;
  }
  EXPECT_EQ(outs[0].Width(), 40);
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_NE(outs[0], src);
}

// The merge blends the source with what the result shows under the stroke.
TEST_F(RetouchStrokeTest, MergeStrokeBlendsWithTheResultsPixels) {
  const TBitmap before = LoadPanes(4), tip = SolidTip();
  TRetouchStroke stroke;
  stroke.Begin(host.Result, MakeRetouchBrush(tip, 10, false));
  const TRetouchStroke::TEnd end = stroke.End(host.Source, host.Result, 30, 20, 13);
  ASSERT_EQ(end.Outcome, TRetouchStroke::TOutcome::Blended);
  TBitmap merged = CutPatch(before, end.Box);
  BlendWithSource(CutPatch(host.Source, end.Box), merged);
  EXPECT_EQ(Get(host.Result, 30, 20), Get(merged, 30 - end.Box.Left, 20 - end.Box.Top));
  stroke.Finish();
}

TEST_F(RetouchStrokeTest, StrokeEndsAndIsTakenBack) {
  const TBitmap before = LoadPanes(3), tip = SolidTip();

  // A release far outside the picture after a press that stamped nothing: an empty box.
  TRetouchStroke stroke;
  stroke.Begin(host.Result, MakeRetouchBrush(tip, 10, false));
  EXPECT_EQ(RetouchBrushBitmap.Width(), 10);
  TRetouchStroke::TEnd end = stroke.End(host.Source, host.Result, 500, 500, 14);
  EXPECT_EQ(end.Outcome, TRetouchStroke::TOutcome::Empty);
  stroke.Finish();
  EXPECT_EQ(host.Result, before);

  // A drag, blended with the source (effect 14, no finishing), then taken back: the result is
  // exactly as before and the mask is clear again.
  stroke.Begin(host.Result, MakeRetouchBrush(tip, 9, false));
  EXPECT_EQ(RetouchBrushBitmap.Width(), 10);
  StampAlong(stroke, host.Result, {10, 10}, {30, 10});
  end = stroke.End(host.Source, host.Result, 30, 10, 14);
  EXPECT_EQ(end.Outcome, TRetouchStroke::TOutcome::Blended);
  EXPECT_EQ(end.Box, Rect(0, 0, 44, 24));
  EXPECT_EQ(Get(host.Result, 20, 10), Get(host.Source, 20, 10));
  EXPECT_EQ(Get(host.Result, 50, 30), Get(before, 50, 30));
  stroke.Cancel(host.Result);
  EXPECT_EQ(host.Result, before);
  EXPECT_EQ(RetouchBox(RetouchMask), TRect{});
  EXPECT_TRUE(RetouchBrushBitmap.Empty());

  // An effect without a patch case: the result comes back clean.
  int missing = 0;
  while (missing < kEffectCount && FindPatchCase(missing)) ++missing;
  stroke.Begin(host.Result, MakeRetouchBrush(tip, 10, true));
  EXPECT_EQ(RetouchBrushBitmap.Width(), 20);
  stroke.Stamp(host.Result, 20, 20);
  EXPECT_NE(host.Result, before);
  end = stroke.End(host.Source, host.Result, 20, 20, missing);
  EXPECT_EQ(end.Outcome, TRetouchStroke::TOutcome::NoPatchCase);
  stroke.Cancel(host.Result);
  EXPECT_EQ(host.Result, before);
}

TEST_F(RetouchStrokeTest, CursorPicture) {
  struct Case {
    int zoom, size;
    bool doubled;
    int side;
  } cases[] = {{20, 5, false, 17}, {100, 99, false, 83}, {100, 99, true, 166}, {1000, 199, false, 251},
               {1000, 199, true, 502}};
  for (const Case& c : cases) EXPECT_EQ(RetouchCursorSide(c.zoom, c.size, c.doubled), c.side) << c.side;

  // Side 17: a white circle touching the square, a black one just inside, a small black cross
  // at (8, 8); everything else transparent.
  const TBitmap cursor = RetouchCursorPicture(20, 5, false);
  ASSERT_EQ(cursor.Width(), 17);
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = cursor.ScanLine(y) + x * 4;
    return std::array<int, 4>{p[2], p[1], p[0], p[3]};
  };
  const std::array<int, 4> white{255, 255, 255, 255}, black{0, 0, 0, 255}, clear{0, 0, 0, 0};
  EXPECT_EQ(pixel(8, 0), white);
  EXPECT_EQ(pixel(8, 1), black);
  EXPECT_EQ(pixel(8, 2), clear);
  EXPECT_EQ(pixel(0, 0), clear);
  EXPECT_EQ(pixel(8, 5), black);
  EXPECT_EQ(pixel(8, 11), black);
  EXPECT_EQ(pixel(8, 12), clear);
  EXPECT_EQ(pixel(5, 8), black);
  EXPECT_EQ(pixel(4, 8), clear);
  EXPECT_EQ(pixel(6, 6), clear);
}
}  // namespace
