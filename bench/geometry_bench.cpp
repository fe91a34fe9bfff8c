// Crop, resamplers and rotations on the 4000 x 3000 photograph, one thread.
#include <benchmark/benchmark.h>

#include "bench/bench_common.h"
#include "engine/operations/geometry.h"
#include "platform/graphics/random.h"

namespace {

// Quiet host: a main-window render, so that the rotations report progress as they would.
HeadlessHost& Quiet() {
  // Busy set with the parameters window hidden puts the host in the state of a main-window render.
  HeadlessHost& h = BenchHost();
  h.ParametersVisible = false;
  h.AbortRender = false;
  h.Busy = true;
  return h;
}

void BM_CropBitmap(benchmark::State& state) {
  Quiet();
  for (auto _ : state) {
    state.PauseTiming();
    TBitmap bmp = Photo();
    state.ResumeTiming();
    // Trims 100 pixels from each edge of a fresh, untimed copy, leaving 3800 x 2800.
    CropBitmap(bmp, 100, 100, 3900, 2900);
    benchmark::DoNotOptimize(bmp.Bits());
  }
}

// Shrinks to 3/4 and enlarges to 5/4 of the photograph's size.
void BM_SmoothResize(benchmark::State& state) {
  Quiet();
  // The source is copied once, outside the timing.
  TBitmap src = Photo();
  for (auto _ : state) {
    state.PauseTiming();  // the caller owns and sizes the destination
    // The argument is a factor in quarters. 3 gives 3000 x 2250 and 5 gives 5000 x 3750.
    TBitmap dst(int(4000 * state.range(0) / 4), int(3000 * state.range(0) / 4));
    state.ResumeTiming();
    SmoothResize(src, dst);
    benchmark::DoNotOptimize(dst.Bits());
  }
}

void BM_ResizeBilinear15(benchmark::State& state) {
  Quiet();
  const TBitmap& src = Photo();
  for (auto _ : state) {
    state.PauseTiming();  // the caller owns and sizes the destination
    TBitmap dst(int(4000 * state.range(0) / 4), int(3000 * state.range(0) / 4));
    state.ResumeTiming();
    ResizeBilinear15(src, dst);
    benchmark::DoNotOptimize(dst.Bits());
  }
}

void BM_ResizeNearest32(benchmark::State& state) {
  Quiet();
  TBitmap src = Photo();
  // Both the source and the destination are 32-bit for this resampler. The source is converted
  // once, outside the loop.
  src.SetPixelFormat(PixelFormat::pf32bit);
  for (auto _ : state) {
    state.PauseTiming();
    TBitmap dst(int(4000 * state.range(0) / 4), int(3000 * state.range(0) / 4), PixelFormat::pf32bit);
    state.ResumeTiming();
    ResizeNearest32(src, dst);
    benchmark::DoNotOptimize(dst.Bits());
  }
}

void BM_RotateInto24(benchmark::State& state) {
  Quiet();
  const TBitmap& src = Photo();
  for (auto _ : state) {
    // The destination starts empty, and its sizing and allocation inside the rotation are timed.
    TBitmap dst;
    RotateInto24(src, dst, int(state.range(0)));
    benchmark::DoNotOptimize(dst.Bits());
  }
}

void BM_RotateInto32(benchmark::State& state) {
  Quiet();
  TBitmap src = Photo();
  src.SetPixelFormat(PixelFormat::pf32bit);
  for (auto _ : state) {
    TBitmap dst;
    RotateInto32(src, dst, int(state.range(0)));
    benchmark::DoNotOptimize(dst.Bits());
  }
}

void BM_RotateForSketch(benchmark::State& state) {
  Quiet();
  const TBitmap& src = Photo();
  for (auto _ : state) {
    state.PauseTiming();
    // This rotation receives a destination already at the photo's size, allocated while timing is
    // paused.
    TBitmap dst(src.Width(), src.Height());
    state.ResumeTiming();
    RotateForSketch(src, dst, int(state.range(0)));
    benchmark::DoNotOptimize(dst.Bits());
  }
}

void BM_RotatePlg(benchmark::State& state) {
  Quiet();
  for (auto _ : state) {
    state.PauseTiming();
    TBitmap bmp = Photo();
    state.ResumeTiming();
    // Rotates a fresh copy in place, with clBlack passed as the fill colour.
    RotatePlg(bmp, float(state.range(0)), true, clBlack);
    benchmark::DoNotOptimize(bmp.Bits());
  }
}

void BM_RotateBitmapFixedPoint(benchmark::State& state) {
  Quiet();
  TBitmap src = Photo();
  src.SetPixelFormat(PixelFormat::pf32bit);
  for (auto _ : state) {
    TBitmap dst;
    // A fixed 45 degrees with a white fill, on a source converted to 32-bit once.
    RotateBitmapFixedPoint(src, dst, 45.0, clWhite);
    benchmark::DoNotOptimize(dst.Bits());
  }
}

void BM_TestPlgBlt(benchmark::State& state) {
  Quiet();
  for (auto _ : state) {
    // Reseeding each iteration gives TestPlgBlt the same random sequence every time.
    RandSeed = 1969;
    benchmark::DoNotOptimize(TestPlgBlt());
  }
}

void BM_Rotate90Into(benchmark::State& state) {
  Quiet();
  const TBitmap& src = Photo();
  // The destination lives across iterations, so later rotations can reuse its storage.
  TBitmap dst;
  for (auto _ : state) {
    Rotate90Into(int(state.range(0)), src, dst);
    benchmark::DoNotOptimize(dst.Bits());
  }
}

void BM_Rotate90InPlace(benchmark::State& state) {
  Quiet();
  TBitmap bmp = Photo();
  for (auto _ : state) {
    // The same picture is rotated again each time without being reset, so it alternates between
    // 4000 x 3000 and 3000 x 4000.
    Rotate90InPlace(bmp, int(state.range(0)));
    benchmark::DoNotOptimize(bmp.Bits());
  }
}

BENCHMARK(BM_CropBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothResize)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeBilinear15)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeNearest32)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateInto24)->Arg(30)->Arg(-30)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateInto32)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateForSketch)->Arg(30)->Arg(-30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotatePlg)->Arg(30)->Arg(-30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateBitmapFixedPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestPlgBlt)->Unit(benchmark::kMillisecond);
// Rotate90Into takes a direction of 1 or -1, while Rotate90InPlace takes 90 or -90.
BENCHMARK(BM_Rotate90Into)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate90InPlace)->Arg(90)->Arg(-90)->Unit(benchmark::kMillisecond);

}  // namespace
