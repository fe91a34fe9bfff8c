// Paintings 3, 5, 6 and 9 and cartoon 1 as the main window and the live preview run them: what
// each puts into the result, the flags they leave, and the source left alone.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "common/test_pictures.h"

#include <functional>
#include <random>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/effects/cartoon_1.h"
#include "engine/effects/painting_3.h"
#include "engine/effects/painting_9.h"
#include "engine/effects/region_growing.h"
#include "engine/headless_host.h"
#include "engine/operations/filters.h"
#include "engine/operations/histogram.h"
#include "engine/store/repository.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/random.h"

namespace {

struct PaintingsMethodTest : ::testing::Test {
  // Records whether Busy was set while the engine pumped.
  struct Host : HeadlessHost {
    bool busyWhilePumping = false;
    void ProcessMessages() override {
      HeadlessHost::ProcessMessages();
      busyWhilePumping |= Busy;
    }
  } host;
  std::mt19937 gen{16};
  void SetUp() override {
    SetHost(&host);
    FinishOnRandomPaper(host, gen, 2);
    host.Source = RandomLevels(90, 70, gen, 5);
    host.Result = RandomPicture(gen, 10, 10);
  }
  void TearDown() override { SetHost(nullptr); }

  // The engine's outcome on `picture` as the effect's method or case makes it, Busy as given.
  TBitmap Outcome(int effect, const TBitmap& picture, bool preview) {
    host.ParametersVisible = preview;
    host.Busy = !preview || effect == 17;
    host.Effect = effect;
    const auto& p = host.Params;
    TBitmap out;
    switch (effect) {
      case 6: {
        TBitmap a = picture, b = picture;
        BoxBlur3x3(b);
        MedianFilterHistogram(a, b, p[1] + 1, 1, preview ? 1 : 2);
        Sharpen3x3(b);
        RenderPainting3(b, out, preview ? 1 : 2, preview ? 1 : 2);
        return out;
      }
      case 8:
      case 9:
        RenderRegionGrowing(picture, out, effect == 8 ? "Watercolor" : "Impasto");
        break;
      case 17:
        RenderCartoonify(picture, out);
        break;
      case 27:
        RenderPainting9(picture, out, p[0], p[1], p[2], p[3], p[4]);
        break;
    }
    FinishEffect(out, out);
    return out;
  }
};

using Method = MethodEnd (*)();
using Case = void (*)(TBitmap&, TBitmap&);
struct Row {
  int effect;
  Method method;
  Case preview;
  bool busyAfterMethod;  // the engines of 8, 9 and 17 clear Busy at their normal end
};
const Row kRows[] = {
    {6, &ProcessPainting3, &PreviewPainting3, true},
    {8, &ProcessRegionGrowing, &PreviewRegionGrowing, false},
    {9, &ProcessRegionGrowing, &PreviewRegionGrowing, false},
    {17, &ProcessCartoonify, &PreviewCartoonify, false},
    {27, &ProcessPainting9, &PreviewPainting9, true},
};

}  // namespace

TEST_F(PaintingsMethodTest, MethodsPutTheFinishedPaintingIntoTheResult) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.effect);
    const EffectRunner* runner = FindEffectRunner(row.effect);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->method, row.method);
    EXPECT_EQ(runner->preview, row.preview);

    host.Params = Defaults[row.effect];
    const TBitmap source = host.Source;
    RandSeed = 42;
    const TBitmap expected = Outcome(row.effect, source, false);
    host.Effect = row.effect;
    host.Busy = false;
    host.ParametersVisible = false;
    RandSeed = 42;
    EXPECT_EQ(row.method(), MethodEnd::Finalize);
    EXPECT_EQ(host.Busy, row.busyAfterMethod);
    EXPECT_EQ(host.Source, source);
    EXPECT_EQ(host.Result, expected);
    EXPECT_FALSE(host.Reporting);
  }
}

// Each case draws its crop into P and leaves Busy clear; cartoon 1 runs with Busy set, as a
// render does (its regions grow at a render's pace).
// While painting 9 paints, the result pane shows the painting filling in: where the painting is
// still bare paper, the pane shows paper, not the photo under it.
TEST_F(PaintingsMethodTest, Painting9PaneShowsThePaperFillingIn) {
  // Keeps the pane as the first pump after the painting first showed finds it, and stops.
  struct Watch : HeadlessHost {
    TBitmap shown;
    void ProcessMessages() override {
      HeadlessHost::ProcessMessages();
      if (shown.Empty() && Result.Width() == Source.Width() && !(Result == Source)) {
        shown = Result;
        AbortRender = true;
      }
    }
  } watch;
  SetHost(&watch);
  watch.Source = RandomPicture(gen, 60, 40);
  watch.Effect = 27;
  watch.Params = Defaults[27];
  ProcessPainting9();
  ASSERT_FALSE(watch.shown.Empty());
  // The drawing kept at the stop has at most one blob more than the pane showed.
  int paper = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      if (Get(watch.Result, x, y) == (std::array<int, 3>{255, 255, 255})) {
        ++paper;
        ASSERT_EQ(Get(watch.shown, x, y), (std::array<int, 3>{255, 255, 255})) << x << "," << y;
      }
  EXPECT_GT(paper, 100);
  SetHost(&host);
}

TEST_F(PaintingsMethodTest, PreviewCases) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.effect);
    host.Params = Defaults[row.effect];
    const TBitmap crop = MakePreviewCrop(host.Source, {30, 10}, 80);  // reaches past the source
    RandSeed = 7;
    const TBitmap expected = Outcome(row.effect, crop, true);
    host.Effect = row.effect;
    host.Busy = false;
    host.busyWhilePumping = false;
    TBitmap c = crop, p(80, 80);
    RandSeed = 7;
    row.preview(c, p);
    EXPECT_EQ(p, expected);
    EXPECT_FALSE(host.Busy);
    EXPECT_EQ(host.busyWhilePumping, row.effect == 17);
  }
}

TEST_F(PaintingsMethodTest, MethodsTakeTheSmallestPictures) {
  for (const Row& row : kRows)
    for (auto [w, h] : {std::pair{1, 1}, {1, 30}, {30, 1}, {9, 9}}) {
      SCOPED_TRACE(testing::Message() << row.effect << ": " << w << "x" << h);
      host.Params = Defaults[row.effect];
      host.Effect = row.effect;
      host.Source = RandomLevels(w, h, gen, 4);
      row.method();
      EXPECT_EQ(host.Result.Width(), w);
      EXPECT_EQ(host.Result.Height(), h);
    }
}
