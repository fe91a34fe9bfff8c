// The tool windows' work on the 12-megapixel photo: the source modification window's "Apply
// changes" and one preview step, and the resize window's OK.
#include <benchmark/benchmark.h>

#include "bench/bench_common.h"
#include "bench/gap_host.h"
#include "engine/operations/geometry.h"
#include "tools/model/source_adjust.h"

namespace {
const SourceAdjustments kEnds[] = {
    {100, 100, 100, 5, 9},      // every slider at its upper end
    {-100, -100, -100, -5, 9},  // at its lower end (the median has no lower end to speak of)
};

// "Apply changes" on the whole photo, with the window's pumps; reports the longest stretch
// between two pumps.
void BM_SourceApply(benchmark::State& state) {
  GapHost host;
  host.PumpInterval = 25;
  SetHost(&host);
  double longest = 0;
  TBitmap picture;
  for (auto _ : state) {
    state.PauseTiming();
    picture = Photo();
    host.Restart();
    state.ResumeTiming();
    ApplySourceAdjustments(picture, kEnds[state.range(0)], true);
    state.PauseTiming();
    longest = std::max(longest, host.longest);
    state.ResumeTiming();
  }
  state.counters["longest_gap_ms"] = longest;
  SetHost(&BenchHost());
}

// One preview step: the 150 x 150 square of the photo with the settings.
void BM_SourcePreviewStep(benchmark::State& state) {
  BenchHost();
  const TBitmap& photo = Photo();
  for (auto _ : state) {
    TBitmap square(150, 150);
    TCanvas(square).CopyRect(Rect(0, 0, 150, 150), photo, Rect(2000, 1500, 2150, 1650));
    ApplySourceAdjustments(square, kEnds[state.range(0)], false);
    benchmark::DoNotOptimize(square.Bits());
  }
}

// The resize window's OK: both pictures resampled to the new size.
void BM_ResizeOk(benchmark::State& state) {
  BenchHost();
  TBitmap photo = Photo();
  const int percent = int(state.range(0));
  for (auto _ : state) {
    TBitmap source(photo.Width() * percent / 100, photo.Height() * percent / 100);
    TBitmap result(source.Width(), source.Height());
    SmoothResize(photo, source);
    SmoothResize(photo, result);
    benchmark::DoNotOptimize(result.Bits());
  }
}

BENCHMARK(BM_SourceApply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_SourcePreviewStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeOk)->Arg(300)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
}  // namespace
