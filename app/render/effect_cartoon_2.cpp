// Effect 18, cartoon 2: the main window's method and the live preview's case.
#include "app/render/effects.h"
#include "engine/effects/cartoon_2.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

MethodEnd ProcessColourInk() { return DrawFinishedFromCopy(RenderColourInk); }

void PreviewColourInk(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  // The main window's commands wait while this preview runs, as during a render.
  h.Busy = true;
  RenderColourInk(crop, p);
  // Softening and texture once more on top of the engine's own.
  FinishEffect(p, p);
  h.Busy = false;
}
