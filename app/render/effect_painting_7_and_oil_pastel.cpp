// Effects 15 and 16, painting 7 and the oil pastel sketch: the main window's methods and the
// live preview's cases. Both engines boost the contrast of the picture they are given, so they
// get a copy of the source, never the user's photo itself.
#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/painting_7_and_oil_pastel.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

namespace {
// Busy, and the result showing the source at its size while the strokes are laid on a
// background of their own.
void PrepareResult() {
  Host().Busy = true;
  ShowSourceInResult();
}

// The smallest brush never exceeds the largest; the slider follows without a stop request.
void KeepSmallestBrushBelowLargest() {
  EngineHost& h = Host();
  if (h.Param(1) < h.Param(0)) h.SetParam(0, h.Param(1), ParamChange::Correction);
}
}  // namespace

MethodEnd ProcessRandomStrokes() {
  EngineHost& h = Host();
  PrepareResult();
  KeepSmallestBrushBelowLargest();
  TBitmap source = WorkingCopy(h.SourcePicture());
  Pump();
  RenderRandomStrokes(source, h.ResultPicture(), h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4));
  FinishEffect(h.ResultPicture(), h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewRandomStrokes(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  TBitmap a = crop, b = crop;
  KeepSmallestBrushBelowLargest();
  RenderRandomStrokes(a, b, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4));
  FinishEffect(b, p);
  h.Busy = false;
}

MethodEnd ProcessPencilStrokes() {
  EngineHost& h = Host();
  PrepareResult();
  TBitmap source = WorkingCopy(h.SourcePicture());
  Pump();
  RenderPencilStrokes(source, h.ResultPicture());
  FinishEffect(h.ResultPicture(), h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewPencilStrokes(TBitmap& crop, TBitmap& p) {
  TBitmap a = crop, b = crop;
  RenderPencilStrokes(a, b);
  FinishEffect(b, p);
  Host().Busy = false;
}
