// Effect 14: no drawing at all; the result is the source with "Soften edges" and the paper
// texture applied, ready for the frame and text step.
#include "app/render/effects.h"
#include "engine/operations/filters.h"
#include "engine/host.h"

MethodEnd ProcessNoFilter() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  // No working copies: the finishing step reads the source and writes the result directly.
  FinishEffect(h.SourcePicture(), h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewNoFilter(TBitmap& crop, TBitmap& p) {
  p.Fill(clWhite);
  FinishEffect(crop, p);
  Host().Busy = false;
}
