// Neighbourhood filters and the finishing step on the 4000 x 3000 photograph.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_common.h"
#include "engine/operations/filters.h"
#include "engine/store/repository.h"

namespace {

// Both finishing options on, heavy texture, into a separate result picture.
void BM_FinishEffect(benchmark::State& state) {
  // The host is shared by every bench in the process. Both finishing options are switched on here
  // and switched off again at the end.
  HeadlessHost& h = BenchHost();
  h.Soften = true;
  h.Texture = true;
  h.TextureStrengthItem = 2;
  // Fills the repository's Image4 with a repeating ramp, (x · 7 + y · 13) mod 256 over three bytes
  // per pixel. This gives the texture step fixed content without reading any file.
  TBitmap& tile = h.Repository().Image4;
  for (int y = 0; y < tile.Height(); ++y)
    for (int x = 0; x < tile.Width() * 3; ++x) tile.ScanLine(y)[x] = std::uint8_t((x * 7 + y * 13) & 255);
  TBitmap result;
  // The result picture is created once and reused by every iteration.
  OnPhoto(state, [&](TBitmap& p) { FinishEffect(p, result); });
  benchmark::DoNotOptimize(result.Bits());
  // Reset, so the benches that run later on the shared host do not finish with soften and texture
  // on.
  h.Soften = false;
  h.Texture = false;
}
void BM_SoftenBlur(benchmark::State& state) { OnPhoto(state, [](TBitmap& p) { SoftenBlur(p); }); }
void BM_BoxBlur3x3(benchmark::State& state) { OnPhoto(state, [](TBitmap& p) { BoxBlur3x3(p); }); }
void BM_Sharpen3x3(benchmark::State& state) { OnPhoto(state, [](TBitmap& p) { Sharpen3x3(p); }); }
void BM_LocalContrast(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { LocalContrast(p, 50); });
}
void BM_AdaptiveBlockContrast(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { AdaptiveBlockContrast(p, 50); });
}

BENCHMARK(BM_FinishEffect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftenBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlur3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalContrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdaptiveBlockContrast)->Unit(benchmark::kMillisecond);

}  // namespace
