// Effects 12, 13 and 19, the three that keep the photograph: vivify, merge and vintage photo.
// Their engines handle Busy themselves; the methods follow with the common finishing step.
#include <utility>

#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/photo_effects.h"
#include "engine/host.h"
#include "engine/operations/filters.h"
#include "platform/graphics/raster.h"

MethodEnd ProcessVivify() { return DrawOverSource(RenderVivify); }

void PreviewVivify(TBitmap& crop, TBitmap& p) {
  // The crop is the preview's own copy of the source, so the engine may change it.
  RenderVivify(crop, p);
  FinishEffect(p, p);
  Host().Busy = false;
}

MethodEnd ProcessAlphaBlend() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  TBitmap work = WorkingCopy(h.SourcePicture());
  // The centred source-sized part of the result (a framed result is larger than the source).
  const TBitmap& result = h.ResultPicture();
  const int sw = work.Width(), sh = work.Height(), rw = result.Width(), rh = result.Height();
  const int ox = (rw - sw) / 2, oy = (rh - sh) / 2;
  TBitmap mixed(sw, sh);
  TCanvas(mixed).CopyRect(Rect(0, 0, sw, sh), result, Rect(ox, oy, rw - ox, rh - oy));
  Pump();  // after copies of whole pictures; the stop flag is not read
  BlendWithSource(work, mixed);
  FinishEffect(mixed, h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewAlphaBlend(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  p = MakePreviewCrop(h.ResultPicture(), h.PreviewOrigin(), crop.Width());
  BlendWithSource(crop, p);
  FinishEffect(p, p);
  h.Busy = false;
}

MethodEnd ProcessSepia() { return DrawOverSource(RenderSepia); }

void PreviewSepia(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  h.Busy = true;
  RenderSepia(crop, p);
  FinishEffect(p, p);
  h.Busy = false;
}
