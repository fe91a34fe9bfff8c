#pragma once
// Effect 4, "Painting 1 (watercolor)": the colours of the picture are smudged by random walks
// that carry a colour from pixel to pixel along the smallest colour steps; brightness,
// saturation and local contrast follow, a layer of brush strokes painted on a hatched copy of
// the picture is multiplied in, and the watercolour paper shows through.
#include "platform/graphics/bitmap.h"

// Paints `src` into `dst` (made a 24-bit picture of the source's size; `src` is not changed).
// Reads P0 (colour blending), P1 (the stroke layer, above 10), P2 (smudge passes), P3
// (brightness) and P4 (paper texture) through the host. With P1 above 10 the generator is
// reseeded with 1969 (by the stroke painter); otherwise the walks draw from it as they find it.
// Clears Busy at its normal end. A stop leaves `dst` with the walks so far. A failure (out of
// memory) ends the progress display and reaches the caller.
void RenderPainting(const TBitmap& src, TBitmap& dst);

// Tests: take each walk step's colour steps and draws with plain code instead of the vector
// code (the same numbers either way).
void UsePlainSmudgeSteps(bool on);
