/*
 * Raises the source's local contrast, paints `dst` with one stroke-painter pass, sharpens it, adds
 * a finer second pass when P4 is set, then raises `dst`'s contrast; a stop after the first pass
 * skips the rest.
 */
#include "engine/effects/painting_8.h"

#include "engine/contract.h"
#include "engine/effects/stroke_painter.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"

void RenderExpressivePainting(TBitmap& src, TBitmap& dst) {
  EngineHost& h = Host();
  h.SetEffectIndex(20);
  if (!PreviewMode()) h.Busy = true;
  LocalContrast(src, h.Param(3) / 5);
  const int size = h.Param(0) / 4 + 15;
  // For example, P0 = 0 and P2 = 256 give size 15 and budget 256 x 225 / 256 = 225.
  const int budget = h.Param(2) * size * size / 256;
  PaintBrushStrokes(src, dst, size, budget, h.Param(1) / 4 + 98, 1);
  if (h.AbortRender) {
    ShowProgress(101, 100, 4, 4);
    return;
  }
  Sharpen3x3(dst);
  // The details: a smaller brush, candidates only where the picture has edges.
  if (h.Param(4) > 0) PaintBrushStrokes(src, dst, size * 100 / 185, budget, h.Param(4) / 3 + 25, 2);
  LocalContrast(dst, h.Param(3) / 4);
  ShowProgress(101, 100, 4, 4);
}
