// Effect 29, abstract: the main window's method and the live preview's case.
#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/abstract.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

MethodEnd ProcessAbstract() {
  EngineHost& h = Host();
  BeginOnSourceCopy();
  // The engine reads its source between pumps: it gets a copy of its own.
  const TBitmap source = WorkingCopy(h.SourcePicture());
  Pump();
  TBitmap drawing(source.Width(), source.Height());
  RenderAbstract(source, drawing, h.Param(0), h.Param(1) + 1);
  FinishEffect(drawing, h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewAbstract(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  // One layer fewer than the full render, from another seed, as the preview always showed.
  RenderAbstract(crop, p, h.Param(0), h.Param(1));
  FinishEffect(p, p);
  h.Busy = false;
}
