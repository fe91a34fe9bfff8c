// Effect 17, cartoon 1: the main window's method and the live preview's case.
#include "app/render/effects.h"
#include "engine/effects/cartoon_1.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

MethodEnd ProcessCartoonify() { return DrawOverSource(RenderCartoonify); }

void PreviewCartoonify(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  // The preview runs as a render: the regions grow at the main window's pace, and the
  // commands that wait for renders wait for it too.
  h.Busy = true;
  RenderCartoonify(crop, p);
  FinishEffect(p, p);
  h.Busy = false;
}
