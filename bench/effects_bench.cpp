// Every effect with its factory values: the full render and the live preview.
#include <benchmark/benchmark.h>

#include "app/render/render.h"
#include "bench/bench_common.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/random.h"

namespace {

// The full render of an effect with its factory values, as "Draw !" runs it.
void BM_Effect(benchmark::State& state) {
  int effect = int(state.range(0));
  const EffectRunner* runner = FindEffectRunner(effect);
  if (!runner) {
    state.SkipWithError("effect not built");
    return;
  }
  HeadlessHost& h = BenchHost();
  for (auto _ : state) {
    state.PauseTiming();
    h.Source = Photo();
    h.Result = Photo();
    h.Effect = effect;
    h.Params = Defaults[effect];
    h.ParametersVisible = false;
    h.AbortRender = false;
    RandSeed = 0;
    state.ResumeTiming();
    runner->method();
    h.Busy = false;
  }
}

// The live preview of an effect on the crop at the middle of the photo: 220 x 220 at zoom
// 100 %, 880 x 880 at zoom 25 %.
void BM_Preview(benchmark::State& state) {
  int effect = int(state.range(0));
  int crop = int(state.range(1));
  if (!FindEffectRunner(effect)) {
    state.SkipWithError("effect not built");
    return;
  }
  HeadlessHost& h = BenchHost();
  h.Source = Photo();
  h.Result = Photo();
  for (auto _ : state) {
    h.Effect = effect;
    h.Params = Defaults[effect];
    h.ParametersVisible = true;
    h.AbortRender = false;
    h.Busy = false;
    h.CropSize = crop;
    h.Origin = {h.Source.Width() / 2 - crop / 2, h.Source.Height() / 2 - crop / 2};
    RandSeed = 0;
    RunPreviewCase();
  }
}

void Effects(benchmark::internal::Benchmark* b) {
  for (const EffectRunner& r : EffectRunners()) b->Arg(r.effect);
}

void Previews(benchmark::internal::Benchmark* b) {
  for (const EffectRunner& r : EffectRunners())
    for (int crop : {220, 880}) b->Args({r.effect, crop});
}

BENCHMARK(BM_Effect)->Apply(Effects)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Preview)->Apply(Previews)->Unit(benchmark::kMillisecond);

}  // namespace
