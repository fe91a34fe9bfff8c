// Effect 28, painting 10 (brushstrokes): the main window's method and the live preview's case.
// The engine changes the saturation of the picture it paints from, so it gets a copy.
#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/painting_10.h"
#include "engine/host.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"

MethodEnd ProcessPainting10() {
  EngineHost& h = Host();
  h.Busy = true;
  TBitmap work = WorkingCopy(h.SourcePicture());
  h.ZoomTo100();
  Pump();  // between copies of a whole picture
  h.ResultPicture() = h.SourcePicture();
  h.CenterImages();
  ShowProgress(0, 100, 1, 1);
  RenderPainting10(work, h.ResultPicture(), h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4));
  FinishEffect(h.ResultPicture(), h.ResultPicture());
  ShowProgress(101, 100, 1, 1);
  return MethodEnd::Finalize;
}

void PreviewPainting10(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  TBitmap a = crop, b = crop;
  RenderPainting10(a, b, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4), true);
  FinishEffect(b, p);
  h.Busy = false;
}
