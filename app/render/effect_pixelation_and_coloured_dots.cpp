// Effects 10 and 11, pixelation and coloured dots. The engines put the source into the result
// themselves and show the drawing there as it grows, so the methods neither copy nor centre.
#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/pixelation_and_coloured_dots.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

namespace {

MethodEnd ProcessDabs(void (*render)(const TBitmap&, TBitmap&)) {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  const TBitmap work = WorkingCopy(h.SourcePicture());
  Pump();  // between copies of whole pictures
  // The engine gives the drawing the source's size and whitens it before its first read.
  TBitmap drawing;
  render(work, drawing);
  FinishEffect(drawing, h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewDabs(void (*render)(const TBitmap&, TBitmap&), TBitmap& crop, TBitmap& p) {
  render(crop, p);
  FinishEffect(p, p);
  Host().Busy = false;
}

}  // namespace

MethodEnd ProcessColouredSquares() { return ProcessDabs(RenderColouredSquares); }
void PreviewColouredSquares(TBitmap& crop, TBitmap& p) { PreviewDabs(RenderColouredSquares, crop, p); }

MethodEnd ProcessColouredCircles() { return ProcessDabs(RenderColouredCircles); }
void PreviewColouredCircles(TBitmap& crop, TBitmap& p) { PreviewDabs(RenderColouredCircles, crop, p); }
