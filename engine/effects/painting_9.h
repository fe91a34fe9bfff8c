#pragma once
// Painting 9: thousands of translucent blobs, each the source colour at a seed, grown by 150
// rays until a colour budget is spent, grained with the watercolour paper and blended in more
// strongly near its seed; then hatched edges multiplied over the painting and a lightness lift.
#include "platform/graphics/bitmap.h"

// Effect 27. `src` is read only; `dst` becomes a 24-bit picture of src's size. P0 passes
// (75 P0 + 1 of them), P1 blob size, P2 how closely blobs keep to the source, P3 edge
// strength (0: no edge layer), P4 lightness lift. Sets the effect index to 27 and seeds the
// generator with 1969. Pumps after the blobs of every 25th pass and stops when asked: dst then
// keeps the blobs so far, without lightness or edges. Leaves Busy as it is.
void RenderPainting9(const TBitmap& src, TBitmap& dst, int p0, int p1, int p2, int p3, int p4);
