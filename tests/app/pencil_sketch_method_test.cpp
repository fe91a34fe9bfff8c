// Effects 0, 1 and 2 as the main window and the live preview run them: what lands in the
// result, what the source keeps, the progress display and the out-of-memory path.
#include <gtest/gtest.h>

#include "common/test_pictures.h"

#include <cstdint>
#include <random>
#include <string>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/engine_state.h"
#include "engine/headless_host.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/store/repository.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {


// A failure in the middle of pencil sketch 1's work: hiding the result pane runs out of memory.
struct FailingHost : HeadlessHost {
  bool FailOnHide = false;
  void SetResultVisible(bool visible) override {
    if (!visible && FailOnHide) throw EOutOfMemory();
    HeadlessHost::SetResultVisible(visible);
  }
};

struct PencilMethodTest : ::testing::Test {
  FailingHost host;
  void SetUp() override {
    SetHost(&host);
    InitEngineState();
    host.Repository().Image3 = Grey(512, 166, 100);
    host.Params = {20, 100, 80, 160, 25};
  }
  void TearDown() override { SetHost(nullptr); }
};

int Green(const TBitmap& b, int x, int y) { return b.ScanLine(y)[x * 3 + 1]; }

}  // namespace

// Sketches 2 and 3 draw the source straight into the result (any size before) and close the
// progress display; the previews draw the crop and clear Busy.
TEST_F(PencilMethodTest, SketchesTwoAndThree) {
  struct Case {
    MethodEnd (*method)();
    void (*preview)(TBitmap&, TBitmap&);
    void (*engine)(const TBitmap&, TBitmap&);
  };
  const Case cases[] = {{ProcessSobelFilter, PreviewSobelFilter, RenderPencilSketch2},
                        {ProcessColourSobel, PreviewColourSobel, RenderPencilSketch3}};
  host.Params = {7, 127, 30, 127, 50};
  for (const Case& c : cases) {
    host.Source = RandomPicture(1, 50, 240);
    host.Result = RandomPicture(2, 20, 10);
    const TBitmap source = host.Source;
    TBitmap expected;
    RandSeed = 42;
    c.engine(source, expected);
    RandSeed = 42;
    host.Busy = false;
    EXPECT_EQ(c.method(), MethodEnd::Finalize);
    EXPECT_TRUE(host.Busy);
    EXPECT_FALSE(host.Reporting);
    EXPECT_EQ(host.Source, source);
    EXPECT_EQ(host.Result, expected);

    host.ParametersVisible = true;
    TBitmap crop = RandomPicture(3, 220, 220), p(220, 220);
    RandSeed = 7;
    c.engine(crop, expected);
    RandSeed = 7;
    c.preview(crop, p);
    EXPECT_FALSE(host.Busy);
    EXPECT_EQ(p, expected);
    host.ParametersVisible = false;
  }
}

// On a uniform grey 120 with a strip of level 100 (soften on, so no grain flag), every flat
// pixel is 120 + 120 - 100 + 66 + 21 = 227, with either rotation, up to the edges: the picture
// is turned with a margin of its own edge pixels, so its border is no edge that would come
// back as a dark line. The result has the source's size, the source is untouched and the run
// is seeded.
TEST_F(PencilMethodTest, SketchOneTurnsDrawsAndCuts) {
  host.Soften = true;
  for (bool plg : {false, true}) {
    SCOPED_TRACE(plg ? "parallelogram rotation" : "own rotation");
    host.UsePlgBltRotation = plg;
    host.Source = Grey(90, 60, 120);
    RandSeed = 3;
    EXPECT_EQ(ProcessPencilSketch(), MethodEnd::Finalize);
    EXPECT_TRUE(host.Busy);
    EXPECT_TRUE(host.ResultVisible);
    EXPECT_FALSE(host.Reporting);
    ASSERT_EQ(host.Result.Width(), 90);
    ASSERT_EQ(host.Result.Height(), 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 90; ++x) ASSERT_EQ(Green(host.Result, x, y), 227) << x << "," << y;
    EXPECT_EQ(host.Source, Grey(90, 60, 120));

    host.Source = RandomPicture(4, 70, 50);
    const TBitmap source = host.Source;
    ProcessPencilSketch();
    const std::uint64_t first = PictureHash(host.Result);
    RandSeed = 99;
    ProcessPencilSketch();
    EXPECT_EQ(PictureHash(host.Result), first);
    EXPECT_EQ(host.Source, source);
  }
}

// The preview turns with the engine's own rotation whatever the start-up check found, gives a
// crop-sized picture and leaves Busy alone.
TEST_F(PencilMethodTest, SketchOnePreview) {
  host.Soften = true;
  host.ParametersVisible = true;
  host.UsePlgBltRotation = true;
  TBitmap crop = Grey(220, 220, 120), p(220, 220);
  for (bool busy : {false, true}) {
    host.Busy = busy;
    PreviewPencilSketch(crop, p);
    EXPECT_EQ(host.Busy, busy);
    ASSERT_EQ(p.Width(), 220);
    ASSERT_EQ(p.Height(), 220);
    EXPECT_EQ(Green(p, 110, 110), 227);
  }
}

TEST_F(PencilMethodTest, SketchOneOutOfMemory) {
  host.Source = RandomPicture(5, 40, 30);
  const TBitmap source = host.Source;
  host.FailOnHide = true;
  EXPECT_EQ(ProcessPencilSketch(), MethodEnd::SkipFinalize);
  EXPECT_FALSE(host.Busy);
  EXPECT_FALSE(host.Reporting);
  EXPECT_TRUE(host.ResultVisible);
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0], kNotEnoughMemoryMessage);
  EXPECT_EQ(host.Source, source);
}

// From 1 x 1 up, with a stop request or without, every way of running the three effects gives a
// picture of the source's (or the crop's) size.
TEST_F(PencilMethodTest, TinyPicturesAndStops) {
  const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 3}, {2, 30}, {30, 2}};
  for (bool abort : {false, true})
    for (const auto& s : sizes) {
      SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]) + (abort ? " stopped" : ""));
      for (bool plg : {false, true}) {
        host.UsePlgBltRotation = plg;
        host.Source = RandomPicture(6, s[0], s[1]);
        host.AbortRender = abort;
        ProcessPencilSketch();
        EXPECT_EQ(host.Result.Width(), s[0]);
        EXPECT_EQ(host.Result.Height(), s[1]);
      }
      for (MethodEnd (*method)() : {ProcessSobelFilter, ProcessColourSobel}) {
        host.AbortRender = abort;
        method();
        EXPECT_EQ(host.Result.Width(), s[0]);
        EXPECT_EQ(host.Result.Height(), s[1]);
      }
      for (void (*preview)(TBitmap&, TBitmap&) : {PreviewPencilSketch, PreviewSobelFilter, PreviewColourSobel}) {
        host.AbortRender = abort;
        TBitmap crop = RandomPicture(7, s[0], s[1]), p(s[0], s[1]);
        preview(crop, p);
        EXPECT_EQ(p.Width(), s[0]);
        EXPECT_EQ(p.Height(), s[1]);
      }
    }
  EXPECT_TRUE(host.Messages.empty());
}
