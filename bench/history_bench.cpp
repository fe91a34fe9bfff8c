// The undo history on the 12-megapixel photo: one snapshot recorded, one step undone.
#include <benchmark/benchmark.h>

#include "app/history/history.h"
#include "bench/bench_common.h"

namespace {

void BM_HistoryPush(benchmark::State& state) {
  const TBitmap& photo = Photo();
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh, untimed history for each iteration, so every timed push records into an empty one.
    THistory history;
    state.ResumeTiming();
    history.SaveToHistory(kHistoryResult, photo, "");
  }
}

void BM_HistoryUndo(benchmark::State& state) {
  const TBitmap& photo = Photo();
  THistory history;
  // Three snapshots give a step to undo. The untimed Redo after each Undo puts the history back,
  // so every iteration undoes the same step.
  history.SaveToHistory(kHistorySource, photo, "a");
  history.SaveToHistory(kHistoryResult, photo, "");
  history.SaveToHistory(kHistoryResult, photo, "b");
  for (auto _ : state) {
    benchmark::DoNotOptimize(history.Undo());
    state.PauseTiming();
    history.Redo();
    state.ResumeTiming();
  }
}

// Fixed at three iterations.
BENCHMARK(BM_HistoryPush)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
