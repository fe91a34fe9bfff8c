#pragma once
// The three effects that keep the photograph and change its tone: vivify, vintage photo and the
// merge of source and result. None of them reads the stop flag: they always run to their end
// (they pump events between rows so that the window stays alive). Each handles Busy itself.
#include "platform/graphics/bitmap.h"

// Vivify photo: darkens edges like ink lines, lifts flat areas by a brightness offset, then
// adjusts the saturation. Reads P0 (edge threshold), P1 (edge sensitivity, divisor 256 - P1),
// P2 (saturation, 50 unchanged), P3 (brightness of flat areas, 127 unchanged) and P4 (local
// contrast P4 div 2 first, 0 and 1 none). Changes `src` in place (local contrast); `dst`
// becomes 24-bit at the source's size. In a main-window render the result pane is whitened at
// the start and shows the drawing at the end. Clears Busy at its end.
void RenderVivify(TBitmap& src, TBitmap& dst);

// Vintage photo: a dark vignette (main-window renders only), a softening of P1 div 10 + 1
// passes, the old-paper picture of the store laid over by P2, sepia toning by P0, colour mixed
// back in by P3, brightness P4 (127 unchanged). Changes `src` in place (vignette and
// softening); `dst` becomes 24-bit at the source's size. Sets Busy at its start and clears it
// at its end, in the preview too.
void RenderSepia(TBitmap& src, TBitmap& dst);

// Darkens the picture toward its corners, in place: rings of a two-pixel pen grow outward from
// the ellipse inscribed in the picture, darker as they grow, onto a white mask; every channel
// then becomes v * mask div 256.
void ApplyVignette(TBitmap& picture);

// Merge: `res` becomes the linear mix of `res` (weight P0) and `src`, mixed by P1 with their
// product (contrast divisor 455 - 4 * P2). Pictures of different sizes are left alone, with no
// progress and Busy as it was; otherwise clears Busy at its end.
void BlendWithSource(const TBitmap& src, TBitmap& res);
