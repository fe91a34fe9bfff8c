#pragma once
// Effect 5, "Painting 2": a painter working with real brushes. The direction of the picture's
// edges is measured, a coarse underpainting is laid at half size with a large brush, and 501
// passes of strokes follow the edge directions with brushes that carry the source's colours;
// from the sixteenth pass on, a stroke is kept only when it brings the canvas closer to the
// source. Sharpening and a saturation change end it. The brushes are the store's simulated
// brushes PaintBrushSim, PaintBrushSim2 and PaintBrushSim3, whose alpha is the stamp's mask.
#include "platform/graphics/bitmap.h"

// Paints `src` (only read) into `dst`, which becomes a 24-bit picture of the source's size, white
// before the paint. P0 stroke length, P1 number of strokes, P2 level of abstraction (0..100), P3
// colour intensity, P4 stroke intensity. Seeds the generator with 1969. Stops at each block of
// the underpainting (leaving `dst` white) and after each drawn stroke (leaving the strokes so
// far).
void RenderPainting2(const TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4);

// Tests: stamp and compare strokes with the code for every processor instead of the 32-byte
// vector code (the same pixels either way).
void UsePlainPainting2Kernels(bool on);
