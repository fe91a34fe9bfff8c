// Effect 6, painting 3: a median filter, then the engine flattens the picture into patches.
#include <utility>

#include "app/render/effects.h"
#include "engine/effects/painting_3.h"
#include "engine/host.h"
#include "engine/operations/filters.h"
#include "engine/operations/histogram.h"

MethodEnd ProcessPainting3() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  h.CenterImages();
  TBitmap w1 = WorkingCopy(h.SourcePicture()), w2 = WorkingCopy(h.SourcePicture());
  // The blur shows only when the median is stopped: a stopped median leaves w2 as it was.
  BoxBlur3x3Pumping(w2);
  MedianFilterHistogram(w1, w2, h.Param(1) + 1, 1, 2);
  Sharpen3x3Pumping(w2);
  RenderPainting3(w2, w1, 2, 2);
  // The engine applied "Soften edges" and the texture itself.
  h.ResultPicture() = std::move(w1);
  return MethodEnd::Finalize;
}

void PreviewPainting3(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  p = crop;
  BoxBlur3x3(p);
  MedianFilterHistogram(crop, p, h.Param(1) + 1, 1, 1);
  Sharpen3x3(p);
  crop = p;
  RenderPainting3(crop, p, 1, 1);
  h.Busy = false;
}

void PatchPainting3(TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  TBitmap work = src;
  BoxBlur3x3(work);
  MedianFilterHistogram(dst, work, h.Param(1) + 1, 1, 1);
  Sharpen3x3(work);
  RenderPainting3(work, dst, 1, 1);
}
