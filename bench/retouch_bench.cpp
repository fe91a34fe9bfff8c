// The retouch brush on the 4000 x 3000 photo with a brush of 100: from the release to the
// blended result and its undo step, after a click and after a 600-pixel drag, for every effect
// that has a patch case. The counter gap_ms is the longest stretch without a pump from the
// release on (25 ms pump interval, as in the window).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "app/history/history.h"
#include "app/render/render.h"
#include "app/render/retouch.h"
#include "bench/bench_common.h"
#include "bench/gap_host.h"
#include "engine/contract.h"
#include "engine/effects/painting_4.h"
#include "engine/store/builtin_picture.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/random.h"

namespace {
void BM_RetouchStroke(benchmark::State& state) {
  const int effect = int(state.range(0));
  const int drag = int(state.range(1));
  if (!FindPatchCase(effect)) {
    state.SkipWithError("no patch case");
    return;
  }
  BenchHost();  // the engine's shared tables
  GapHost host;
  SetHost(&host);
  host.PumpInterval = 25;
  host.Effect = effect;
  host.Params = Defaults[effect];
  host.RetouchMode = true;
  const TBitmap tip = BuiltinPicture("TForm13/Image4.png", PixelFormat::pf24bit);
  const TPoint from{1700, 1500}, to{1700 + drag, 1500};
  double gap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    host.Source = Photo();
    host.Result = Photo();
    THistory history;
    history.SaveToHistory(kHistoryResult, host.Result, "");
    TRetouchStroke stroke;
    stroke.Begin(host.Result, MakeRetouchBrush(tip, 100, false));
    StampAlong(stroke, host.Result, from, to);
    RandSeed = 0;
    host.AbortRender = false;
    host.Restart();
    state.ResumeTiming();
    host.Busy = true;
    stroke.End(host.Source, host.Result, to.X, to.Y, effect);
    stroke.Finish();
    host.Busy = false;
    history.SaveToHistory(kHistoryResult, host.Result, "", [] { Pump(); });
    host.ProcessMessages();  // the end of the stroke's last stretch
    gap = std::max(gap, host.longest);
  }
  state.counters["gap_ms"] = gap;
  SetHost(&BenchHost());
}

void Strokes(benchmark::internal::Benchmark* b) {
  for (const EffectRunner& r : EffectRunners())
    if (r.patch)
      for (int drag : {0, 600}) b->Args({r.effect, drag});
}

BENCHMARK(BM_RetouchStroke)->Apply(Strokes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Painting 4 at its factory values on a strip of the photo as wide and as high as the part
// under a long stroke across a 300 % HD picture of a 2560 x 1600 photo (1595 x 60), drawn as
// the stroke draws it: most of such a stroke's time. Argument: the helpers (-1, the program's
// choice).
void BM_Painting4Patch(benchmark::State& state) {
  HeadlessHost& h = BenchHost();
  const TBitmap& photo = Photo();
  TBitmap part(1595, 60);
  TCanvas(part).CopyRect(Rect(0, 0, 1595, 60), photo, Rect(1200, 1500, 2795, 1560));
  const int helpers = Painting4Helpers;
  Painting4Helpers = int(state.range(0));
  const std::array<int, 5> p = Defaults[7];
  for (auto _ : state) {
    state.PauseTiming();
    TBitmap src = part, dst = part;
    h.Effect = 7;
    h.Params = p;
    h.RetouchMode = true;
    h.NewPainting = true;
    h.AbortRender = false;
    h.Busy = false;
    RandSeed = 0;
    state.ResumeTiming();
    RenderPainting4(src, dst, p[0], p[1], p[2], p[3], p[4], 1, true);
    benchmark::DoNotOptimize(dst.Bits());
  }
  h.RetouchMode = false;
  Painting4Helpers = helpers;
}
BENCHMARK(BM_Painting4Patch)->Arg(-1)->Arg(0)->Unit(benchmark::kMillisecond);
}  // namespace
