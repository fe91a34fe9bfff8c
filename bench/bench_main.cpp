// Engine speed on a 4000 x 3000 photograph. Each *_bench.cpp of this folder adds its routines;
// the figures are recorded in bench/README.md.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_common.h"
#include "engine/engine_state.h"
#include "platform/graphics/imageio.h"

const TBitmap& Photo() {
  static const TBitmap photo = [] {
    try {
      return ReadImageFile(PhotoPath());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "engine-bench: %s (run bench/make-photo.sh first)\n", e.what());
      std::exit(2);
    }
  }();
  return photo;
}

HeadlessHost& BenchHost() {
  static HeadlessHost* host = [] {
    auto* h = new HeadlessHost;
    // Pumps and progress pictures as often as in the program.
    h->PumpInterval = 25;
    SetHost(h);
    InitEngineState();
    return h;
  }();
  return *host;
}

BENCHMARK_MAIN();
