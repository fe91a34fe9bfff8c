#pragma once
// Shared by the benches: the 4000 x 3000 photograph (made by bench/make-photo.sh) and a headless
// host installed as the engine's host.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/headless_host.h"
#include "platform/graphics/bitmap.h"

// The photograph's file: $ATELVION_BENCH_PHOTO, or the one bench/make-photo.sh makes.
inline std::string PhotoPath() {
  const char* env = std::getenv("ATELVION_BENCH_PHOTO");
  return env ? env : std::string(ATELVION_SOURCE_DIR) + "/bench/data/photo-4000x3000.png";
}

const TBitmap& Photo();
HeadlessHost& BenchHost();

// Runs `body` on a fresh copy of the photograph per iteration; the copy is not timed.
template <class F>
void OnPhoto(benchmark::State& state, F&& body) {
  HeadlessHost& h = BenchHost();
  h.AbortRender = false;
  h.ParametersVisible = false;
  h.Busy = false;
  TBitmap picture;
  for (auto _ : state) {
    state.PauseTiming();
    picture = Photo();
    state.ResumeTiming();
    body(picture);
    benchmark::DoNotOptimize(picture.Bits());
  }
}
