// Effects 22 and 25, emergence 1 and 2: the engine draws on a black canvas of its own and the
// method finishes it into the result.
#include "app/render/effects.h"
#include "engine/effects/emergence.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

namespace {

void PreviewEmergence(void (*render)(TBitmap&, TBitmap&), TBitmap& crop, TBitmap& p) {
  TBitmap work = crop, drawing = crop;
  render(work, drawing);
  FinishEffect(drawing, p);
  Host().Busy = false;
}

}  // namespace

MethodEnd ProcessRandomPolygons() { return DrawOverSource(RenderRandomPolygons); }
void PreviewRandomPolygons(TBitmap& crop, TBitmap& p) { PreviewEmergence(RenderRandomPolygons, crop, p); }

MethodEnd ProcessShadedTriangles() { return DrawOverSource(RenderShadedTriangles); }
void PreviewShadedTriangles(TBitmap& crop, TBitmap& p) { PreviewEmergence(RenderShadedTriangles, crop, p); }
