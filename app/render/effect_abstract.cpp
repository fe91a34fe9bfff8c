// Effect 29, abstract: the main window's method and the live preview's case.
#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/abstract.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

MethodEnd ProcessAbstract() {
  return DrawOverSource([](const TBitmap& source, TBitmap& drawing) {
    EngineHost& h = Host();
    RenderAbstract(source, drawing, h.Param(0), h.Param(1) + 1);
  });
}

void PreviewAbstract(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  // One layer fewer than the full render, from another seed, as the preview always showed.
  RenderAbstract(crop, p, h.Param(0), h.Param(1));
  FinishEffect(p, p);
  h.Busy = false;
}
