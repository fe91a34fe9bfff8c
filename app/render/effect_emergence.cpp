// Effects 22 and 25, emergence 1 and 2: the engine draws on a black canvas of its own and the
// method finishes it into the result.
#include "app/render/effects.h"
#include "engine/effects/emergence.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

namespace {

MethodEnd ProcessEmergence(void (*render)(TBitmap&, TBitmap&)) {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  h.ResultPicture() = h.SourcePicture();
  h.CenterImages();
  TBitmap work = WorkingCopy(h.SourcePicture());
  TBitmap drawing = WorkingCopy(work);
  render(work, drawing);
  FinishEffect(drawing, h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewEmergence(void (*render)(TBitmap&, TBitmap&), TBitmap& crop, TBitmap& p) {
  TBitmap work = crop, drawing = crop;
  render(work, drawing);
  FinishEffect(drawing, p);
  Host().Busy = false;
}

}  // namespace

MethodEnd ProcessRandomPolygons() { return ProcessEmergence(RenderRandomPolygons); }
void PreviewRandomPolygons(TBitmap& crop, TBitmap& p) { PreviewEmergence(RenderRandomPolygons, crop, p); }

MethodEnd ProcessShadedTriangles() { return ProcessEmergence(RenderShadedTriangles); }
void PreviewShadedTriangles(TBitmap& crop, TBitmap& p) { PreviewEmergence(RenderShadedTriangles, crop, p); }
