// Effect 27, painting 9: the main window's method and the live preview's case.
#include "app/render/effects.h"
#include "engine/effects/painting_9.h"
#include "engine/host.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"

namespace {
// Shared by the method and the preview, so both paint with the same five host parameters.
void Paint(const TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  RenderPainting9(src, dst, h.Param(0), h.Param(1), h.Param(2), h.Param(3), h.Param(4));
}
}  // namespace

MethodEnd ProcessPainting9() {
  const MethodEnd end = DrawOverSource([](const TBitmap& src, TBitmap& dst) {
    ShowProgress(0, 100, 1, 1);
    Paint(src, dst);
  });
  // Runs whatever DrawOverSource returned, so the final progress report also follows a stopped
  // render.
  ShowProgress(101, 100, 1, 1);
  return end;
}

void PreviewPainting9(TBitmap& crop, TBitmap& p) {
  TBitmap painting;
  Paint(crop, painting);
  FinishEffect(painting, p);
  // Busy is cleared only after the finishing step, as in the other previews.
  Host().Busy = false;
}
