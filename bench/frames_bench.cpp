// The frame step on the photograph per frame style (margin 150, frame 1, panel distance 75), and
// the frames window's preview tick per style with the photograph as the source.
#include <benchmark/benchmark.h>

#include "app/render/frame_preview.h"
#include "app/render/frame_step.h"
#include "bench/bench_common.h"
#include "engine/store/builtin_picture.h"

namespace {
void SetStyle(HeadlessHost& h, int style) {
  h.Frame = TFrameSettings{};
  h.Frame.On = true;
  h.Frame.Style = style;
  h.FrameFill = RGB(20, 24, 30);
  if (h.TransparentFrame.Empty())
    h.TransparentFrame = BuiltinPicture("Form1/TransparentFrame.png", PixelFormat::pf32bit);
}

void BM_FrameStep(benchmark::State& state) {
  HeadlessHost& h = BenchHost();
  SetStyle(h, int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    h.Result = Photo();
    h.AbortRender = false;
    h.Busy = true;
    state.ResumeTiming();
    FrameStep(Photo().Width(), Photo().Height());
  }
}
BENCHMARK(BM_FrameStep)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_FramePreview(benchmark::State& state) {
  HeadlessHost& h = BenchHost();
  SetStyle(h, int(state.range(0)));
  h.Source = Photo();
  h.AbortRender = false;
  const TBitmap backdrop(200, 200);
  TBitmap preview;
  for (auto _ : state) {
    DrawFramePreview(preview, backdrop, {});
    h.Busy = false;
  }
}
BENCHMARK(BM_FramePreview)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
}  // namespace
