// Effect 18, cartoon 2: the main window's method and the live preview's case.
#include "app/render/effects.h"
#include "engine/effects/cartoon_2.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

MethodEnd ProcessColourInk() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  // The result pane keeps the earlier result while the engine draws.
  h.CenterImages();
  TBitmap work = WorkingCopy(h.SourcePicture());
  TBitmap drawing(work.Width(), work.Height());
  RenderColourInk(work, drawing);
  // The engine blurred and textured the drawing itself.
  h.ResultPicture() = std::move(drawing);
  return MethodEnd::Finalize;
}

void PreviewColourInk(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  // The main window's commands wait while this preview runs, as during a render.
  h.Busy = true;
  RenderColourInk(crop, p);
  // Softening and texture once more on top of the engine's own.
  FinishEffect(p, p);
  h.Busy = false;
}
