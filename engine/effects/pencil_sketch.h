#pragma once
// Pencil sketches 1, 2 and 3 and the edge hatching that several paintings draw their edge
// layer with.
//
// Sketches 2 and 3 and the hatching stamp short straight strokes, symmetric about a pixel, on a
// white sheet; each stroke darkens the pixels it crosses by an amount that falls off along it.
// Sketch 1 shades every pixel with a grain from the pencil strip (the repository's Image3) and
// is meant to run on a picture turned by 30 degrees, so that the grain comes out slanted.
//
// All of them size `dst` to `src` themselves, apply "Soften edges" and the paper texture at
// their end, and read the sliders P0..P4 through the host while they run. `src` is never
// changed; `src` and `dst` may be the same picture.
#include "platform/graphics/bitmap.h"

// Strokes along the edges of `src` only, on white: an edge pixel has a luminance gradient of
// at least `threshold`. `lengthParam` and `intensity` set the strokes' length and darkness.
// Draws no random numbers. Reports progress as stage 1 of 2; outside preview mode it pumps
// every 20 rows and stops when asked (dst then holds the strokes so far, without options). In
// preview mode it only pumps, every 128 rows.
// The strokes are centred on the pixels that have all eight neighbours and never darken the last
// row and column, so the outer lines take fewer strokes than the inside. With `outerLines` above
// 0 the last row and column take strokes too, and the strokes that centres beyond the sides
// would lay (each edge stroke near a side laid again from its centre's mirror images, as the
// sketches do) are laid on the outer `outerLines` lines of every side; the rest of the layer is
// the same as without.
void EdgeHatch(const TBitmap& src, TBitmap& dst, int threshold, int lengthParam, int intensity,
               int outerLines = 0);

// Effect 1, "Pencil sketch 2 (b&w)": edge strokes along the edges, shading strokes whose
// darkness follows the picture's darkness everywhere else; a grey drawing. One Random(3) per
// shading pixel, from the generator as it is found.
void RenderPencilSketch2(const TBitmap& src, TBitmap& dst);

// Effect 2, "Pencil sketch 3 (color)": the strokes of sketch 2 with other weights, mixed with the
// source's colours by a screen and a multiply blend, then 25 % more saturation.
void RenderPencilSketch3(const TBitmap& src, TBitmap& dst);

// The drawing pass of effect 0, "Pencil sketch 1", on a picture its caller has softened and
// turned by +30 degrees; the caller turns `dst` back and cuts it to the source's size. Seeds the
// generator with 1969. Pumps once a row during a main-window render and stops when asked.
// `dst` pixel (x - 1, y - 1) holds the drawing of `src` pixel (x, y); the last two rows and
// columns stay white.
void RenderPencilSketch1(const TBitmap& src, TBitmap& dst);
