// Effect 27, painting 9: the main window's method and the live preview's case.
#include "app/render/effects.h"
#include "engine/effects/painting_9.h"
#include "engine/host.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"

MethodEnd ProcessPainting9() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  h.ResultPicture() = h.SourcePicture();
  h.CenterImages();
  ShowProgress(0, 100, 1, 1);
  // The engine only reads its source: no working copy of the photo.
  TBitmap painting;
  RenderPainting9(h.SourcePicture(), painting, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4));
  FinishEffect(painting, h.ResultPicture());
  ShowProgress(101, 100, 1, 1);
  return MethodEnd::Finalize;
}

void PreviewPainting9(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  TBitmap painting;
  RenderPainting9(crop, painting, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4));
  FinishEffect(painting, p);
  h.Busy = false;
}
