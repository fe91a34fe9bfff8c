// Effects 4, 5 and 20, the brushstroke paintings 1, 2 and 8: the main window's methods and the
// live preview's cases.
#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/painting_1.h"
#include "engine/effects/painting_2.h"
#include "engine/effects/painting_8.h"
#include "engine/operations/filters.h"

MethodEnd ProcessPainting() {
  EngineHost& h = Host();
  BeginOnSourceCopy();
  // The engine only reads the source.
  TBitmap drawing;
  RenderPainting(h.SourcePicture(), drawing);
  FinishEffect(drawing, h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewPainting(TBitmap& crop, TBitmap& p) {
  RenderPainting(crop, p);
  FinishEffect(p, p);
  Host().Busy = false;
}

MethodEnd ProcessPainting2() {
  EngineHost& h = Host();
  BeginOnSourceCopy();
  TBitmap drawing;
  RenderPainting2(h.SourcePicture(), drawing, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4));
  FinishEffect(drawing, h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewPainting2(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  RenderPainting2(crop, p, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4));
  FinishEffect(p, p);
  h.Busy = false;
}

MethodEnd ProcessExpressivePainting() {
  // The engine sets Busy itself; the result pane shows the source, which it paints over.
  EngineHost& h = Host();
  ShowSourceInResult();
  // The engine raises the contrast of the picture it paints from: it gets a copy, so that the
  // user's photo does not grow harsher with every run.
  TBitmap work = WorkingCopy(h.SourcePicture());
  RenderExpressivePainting(work, h.ResultPicture());
  FinishEffect(h.ResultPicture(), h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewExpressivePainting(TBitmap& crop, TBitmap& p) {
  // The crop is the preview's own copy of the source, so the engine may change it.
  TBitmap canvas = crop;
  RenderExpressivePainting(crop, canvas);
  FinishEffect(canvas, p);
  Host().Busy = false;
}
