#pragma once
// Effect 28, painting 10 (brushstrokes): short strokes of a soft bristle brush (the store's
// PaintBrush3D, its shape in the alpha channel) laid along the local edge direction, over up to
// 1851 levels from broad strokes placed anywhere to small strokes only where the source has
// edges. A stroke stops early where it runs into colours that differ from its paint. What a
// stroke would lay beyond a side is laid on the side's mirror image, so the lines along the
// sides take as much paint as the inside.
#include "platform/graphics/bitmap.h"

// The final run (preview false) and the one that the live preview and the retouch brush use
// (preview true): "X 2" triples the strokes in the first and doubles them in the second, and
// only the first keeps its strokes' start inside the picture. `src` is changed in place (its
// saturation); `dst` takes src's size, white, and receives the strokes, sharpened three times
// at the end. P0..P4 are the sliders. Seeds the generator with 69006. Pictures smaller than
// 3 x 3 get no strokes.
void RenderPainting10(TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4, bool preview = false);

// Tests: lay every stroke with the per-pixel loop instead of the widest vectors the processor
// offers (the pictures are the same).
void UsePlainPainting10(bool plain);
