// Colour, tone, histogram and median routines on the 4000 x 3000 photograph.
#include <benchmark/benchmark.h>

#include "bench/bench_common.h"
#include "engine/operations/colour.h"
#include "engine/operations/histogram.h"

namespace {

// Every benchmark hands OnPhoto a lambda that works on the picture it is given; the fixed numbers
// are the settings each routine is timed at.
void BM_NegateBitmap(benchmark::State& state) { OnPhoto(state, [](TBitmap& p) { NegateBitmap(p); }); }
void BM_AdjustSaturation(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { AdjustSaturation(p, 25); });
}
void BM_AdjustContrast(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { AdjustContrast(p, 127, 10); });
}
void BM_AdjustBrightness(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { AdjustBrightness(p, -50); });
}
void BM_ComputeMeanColour(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { ComputeMeanColour(p); });
}
void BM_BoostSaturationAndLightness(benchmark::State& state) {
  // The same picture goes in as source and destination, so the in-place case is timed;
  // ApplyVibrance and BoostLocalContrast below do the same.
  OnPhoto(state, [](TBitmap& p) { BoostSaturationAndLightness(p, p); });
}
void BM_ApplyVibrance(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { ApplyVibrance(p, p, 55); });
}
void BM_EqualizeHistogram(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { EqualizeHistogram(p, 0.2f); });
}
void BM_BoostLocalContrast(benchmark::State& state) {
  OnPhoto(state, [](TBitmap& p) { BoostLocalContrast(p, p, 20); });
}
// Argument: the window size as the source-modification window passes it (slider + 2).
void BM_MedianFilterBitmap(benchmark::State& state) {
  int size = int(state.range(0));
  TBitmap result;
  // result is captured by reference, so each call of the lambda writes into the same destination
  // picture rather than a fresh one.
  OnPhoto(state, [&](TBitmap& p) { MedianFilterBitmap(p, result, size); });
}
// Argument: the window size b (painting 3 passes P1 + 1).
void BM_MedianFilterHistogram(benchmark::State& state) {
  int b = int(state.range(0));
  TBitmap result;
  // The last two arguments stay at 1 for every window size.
  OnPhoto(state, [&](TBitmap& p) { MedianFilterHistogram(p, result, b, 1, 1); });
}

BENCHMARK(BM_NegateBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustSaturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustContrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustBrightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeMeanColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostSaturationAndLightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyVibrance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualizeHistogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostLocalContrast)->Unit(benchmark::kMillisecond);
// Window sizes are slider + 2, so Arg(3) is the slider at 1 and Arg(11) is the slider at 9.
BENCHMARK(BM_MedianFilterBitmap)->Arg(3)->Arg(5)->Arg(7)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);
// With b = P1 + 1, Arg(3) stands for P1 = 2 and Arg(11) for P1 = 10; the even size 8 is timed as
// well.
BENCHMARK(BM_MedianFilterHistogram)->Arg(3)->Arg(5)->Arg(8)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace
