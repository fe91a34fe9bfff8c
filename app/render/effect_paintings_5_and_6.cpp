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
  return DrawOverSource([](const TBitmap& src, TBitmap& dst) { RenderRegionGrowing(src, dst, Style()); });
}

void PreviewRegionGrowing(TBitmap& crop, TBitmap& p) {
  RenderRegionGrowing(crop, p, Style());
  FinishEffect(p, p);
  Host().Busy = false;
}
