// Effects 8 and 9, paintings 5 and 6: one method for both, the region growing with the
// watercolour or the impasto paper.
#include "app/render/effects.h"
#include "engine/effects/region_growing.h"
#include "engine/host.h"
#include "engine/operations/filters.h"

namespace {
const char* Style() { return Host().EffectIndex() == 8 ? "Watercolor" : "Impasto"; }
}  // namespace

MethodEnd ProcessRegionGrowing() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  // The result pane shows the source until the engine clears it for its regions.
  h.ResultPicture() = h.SourcePicture();
  h.CenterImages();
  // The engine only reads its source: no working copy of the photo.
  TBitmap drawing;
  RenderRegionGrowing(h.SourcePicture(), drawing, Style());
  FinishEffect(drawing, h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewRegionGrowing(TBitmap& crop, TBitmap& p) {
  RenderRegionGrowing(crop, p, Style());
  FinishEffect(p, p);
  Host().Busy = false;
}
