// Effect 7, painting 4 (brushstrokes): the main window's method and the live preview's case.
// "Draw !" with the left button starts a new painting on a canvas seven times the working size;
// with another button the new strokes go over the current result at full size.
#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/painting_4.h"
#include "engine/host.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"

MethodEnd ProcessPainting4() {
  EngineHost& h = Host();
  h.Busy = true;
  const bool fresh = h.NewPainting;
  if (fresh) h.ResultPicture() = h.SourcePicture();
  h.ZoomTo100();
  Pump();  // between whole-picture steps
  const int s = fresh ? 7 : 1;
  TBitmap& source = h.SourcePicture();
  TBitmap w1(source.Width() / s, source.Height() / s);
  SmoothResize(source, w1);
  Pump();
  TBitmap w2 = w1;  // the same resample
  if (!fresh) {
    // The new strokes go over the previous painting, brought to the source's size.
    TBitmap previous = std::move(h.ResultPicture());
    TBitmap sized(h.SourcePicture().Width(), h.SourcePicture().Height());
    SmoothResize(previous, sized);
    h.ResultPicture() = std::move(sized);
  }
  h.CenterImages();
  RenderPainting4(w1, w2, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4), s, false);
  FinishEffect(h.ResultPicture(), h.ResultPicture());
  h.NewPainting = true;
  ShowProgress(101, 100, 1, 1);
  return MethodEnd::Finalize;
}

void PreviewPainting4(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  h.Busy = false;
  p.Fill(clWhite);
  TBitmap small(crop.Width() / 7, crop.Height() / 7);
  SmoothResize(crop, small);
  TBitmap work = small;  // the same resample
  // The smallest brush never exceeds the largest; the slider follows without a stop request.
  if (h.Param(1) < h.Param(0)) h.SetParam(0, h.Param(1), ParamChange::Correction);
  RenderPainting4(small, work, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4), 7, true, &p);
  FinishEffect(p, p);
}
