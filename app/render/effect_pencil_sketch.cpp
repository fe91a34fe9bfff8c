// Effects 0, 1 and 2: the three pencil sketches. Sketches 2 and 3 draw straight into the result
// and finish it themselves. Sketch 1 draws on the picture turned by 30 degrees, so that the
// pencil grain comes out slanted, and turns the drawing back.
#include <exception>
#include <utility>

#include "app/render/effects.h"
#include "app/render/render.h"
#include "engine/contract.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/host.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/progress.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/raster.h"

namespace {

constexpr int kSketchAngle = 30;
// The picture is turned with a margin that repeats its outermost pixels: turned alone, its
// border against the empty corners of the turned picture would count as an edge and come back
// as a dark line around the drawing. The margin lies outside the part that is cut out.
constexpr int kSketchMargin = 6;

}  // namespace

MethodEnd ProcessPencilSketch() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  TBitmap work;  // the drawing, made on the turned picture
  try {
    const TBitmap& source = h.SourcePicture();
    CheckAllocation(source.Stride() * std::size_t(source.Height()));
    h.ResultPicture().Assign(source);
    h.CenterImages();
    const int sw = h.SourcePicture().Width(), sh = h.SourcePicture().Height();

    work = TBitmap(sw, sh);
    ShowProgress(0, 100, 1, 3);
    PumpNow();
    h.SetResultVisible(false);

    if (h.UsePlgBltRotation) {
      h.ResultPicture() = PadWithEdges(h.SourcePicture(), kSketchMargin);
      RotatePlg(h.ResultPicture(), float(kSketchAngle), true, clBlack, PlgBlt, true);
    } else {
      TBitmap padded = PadWithEdges(h.SourcePicture(), kSketchMargin);
      RotateForSketch(padded, h.ResultPicture(), kSketchAngle);
    }

    SoftenBlur(h.ResultPicture());
    RenderPencilSketch1(h.ResultPicture(), work);

    if (h.UsePlgBltRotation) {
      RotatePlg(work, float(-kSketchAngle), true, clBlack, PlgBlt, true);
      h.ResultPicture() = std::move(work);
    } else {
      RotateForSketch(work, h.ResultPicture(), -kSketchAngle);
    }
    work = TBitmap();
    PumpNow();

    CutCentre(h.ResultPicture(), sw, sh);
    ShowProgress(95, 100, 3, 3);
    PumpNow();
    ShowProgress(100, 100, 3, 3);
    PumpNow();
    h.SetResultVisible(true);
    return MethodEnd::Finalize;
  } catch (const std::exception&) {
    work = TBitmap();
    return EndWithoutMemory(3);
  }
}

void PatchPencilSketch(TBitmap& src, TBitmap& dst) {
  // Always the engine's own rotation here, whatever the start-up check found.
  TBitmap a = PadWithEdges(src, kSketchMargin);
  TBitmap b;
  RotateForSketch(a, b, kSketchAngle);
  SoftenBlur(b);
  RenderPencilSketch1(b, a);
  RotateForSketch(a, b, -kSketchAngle);
  a.SetSize(src.Width(), src.Height());
  TCanvas(a).Draw((a.Width() - b.Width()) / 2, (a.Height() - b.Height()) / 2, b);
  dst = std::move(a);
}

void PreviewPencilSketch(TBitmap& crop, TBitmap& p) {
  PatchPencilSketch(crop, p);
  // The preview of this effect leaves Busy as it found it.
}

MethodEnd ProcessSobelFilter() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  RenderPencilSketch2(h.SourcePicture(), h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewSobelFilter(TBitmap& crop, TBitmap& p) {
  RenderPencilSketch2(crop, p);
  Host().Busy = false;
}

MethodEnd ProcessColourSobel() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  RenderPencilSketch3(h.SourcePicture(), h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewColourSobel(TBitmap& crop, TBitmap& p) {
  RenderPencilSketch3(crop, p);
  Host().Busy = false;
}
