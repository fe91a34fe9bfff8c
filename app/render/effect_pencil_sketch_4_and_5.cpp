// Effects 23 and 24, pencil sketches 4 and 5: the main window's methods and the live preview's
// cases. Neither engine changes its source, so both read the pictures they are given directly.
#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/operations/filters.h"
#include "engine/host.h"
#include "engine/effects/pencil_sketch_5.h"
#include "engine/effects/pencil_sketch_4.h"

MethodEnd ProcessNewPencilSketch() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  const TBitmap& source = h.SourcePicture();
  // The result pane shows a white sheet of the source's size while the strokes are laid.
  h.ResultPicture() = TBitmap(source.Width(), source.Height());
  h.CenterImages();
  RenderNewPencilSketch(source, h.ResultPicture(), h.Param(0), h.Param(1) + 1, h.Param(2), h.Param(3),
                        h.Param(4));
  // The finishing step works on the drawing in place: a copy of it would be copied straight back.
  h.ResultPicture().SetPixelFormat(PixelFormat::pf24bit);
  FinishEffect(h.ResultPicture(), h.ResultPicture());
  return MethodEnd::Finalize;
}

void PreviewNewPencilSketch(TBitmap& crop, TBitmap& p) {
  EngineHost& h = Host();
  RenderNewPencilSketch(crop, p, h.Param(0), h.Param(1) + 1, h.Param(2), h.Param(3), h.Param(4));
  FinishEffect(p, p);
  h.Busy = false;
}

void PatchNewPencilSketch(TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  dst.Fill(clWhite);
  RenderNewPencilSketch(src, dst, h.Param(0), h.Param(1) + 1, h.Param(2), h.Param(3), h.Param(4));
}

MethodEnd ProcessPencilSketch5() {
  EngineHost& h = Host();
  // The result pane shows the source while the engine paints its layers over it.
  BeginOnSourceCopy();
  TBitmap drawing(h.SourcePicture().Width(), h.SourcePicture().Height());
  RenderPencilSketch5(h.SourcePicture(), drawing);
  // The engine applied "Soften edges" and the texture itself.
  h.ResultPicture() = std::move(drawing);
  return MethodEnd::Finalize;
}

void PreviewPencilSketch5(TBitmap& crop, TBitmap& p) {
  RenderPencilSketch5(crop, p);
  Host().Busy = false;
}
