// Effects 3 and 21, the pen and ink sketches: the main window's methods and the live preview's
// cases.
#include "app/render/effects.h"
#include "engine/operations/filters.h"
#include "engine/host.h"
#include "engine/effects/pen_and_ink.h"

MethodEnd ProcessPenandInkSketch() { return DrawFinishedFromCopy(RenderPenAndInk1); }

void PreviewPenandInkSketch(TBitmap& crop, TBitmap& p) {
  // The crop is the preview's own copy of the source, so the engine may change it.
  RenderPenAndInk1(crop, p);
  Host().Busy = false;
}

MethodEnd ProcessPenandInkSketch2() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  h.CenterImages();
  TBitmap work = WorkingCopy(h.SourcePicture());
  RenderPenAndInk2(work);
  SmoothInkSpecks(work);
  FinishEffect(work, h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewPenandInkSketch2(TBitmap& crop, TBitmap& p) {
  TBitmap work = WorkingCopy(crop);
  RenderPenAndInk2(work);
  SmoothInkSpecks(work);
  FinishEffect(work, p);
  Host().Busy = false;
}

void PatchPenandInkSketch2(TBitmap& src, TBitmap& dst) {
  RenderPenAndInk2(src);
  for (int pass = 0; pass < 3; ++pass) SmoothInkSpecks(src);
  dst = src;
}
