#pragma once
// The two pen and ink sketches.
//
// Sketch 1 hatches the picture with the nine hatch tiles of the picture store (Form1ImageList1,
// 100 x 200 each, dense to sparse): every pixel takes the tile of its tone, blended toward the
// next lighter tile; edges darken the tone and an optional colour pass tints the hatching.
// Sketch 2 is pure black and white: a local threshold against the source's mean colour, black
// contours from a 5 x 5 edge kernel, then a clean-up of isolated specks.
#include "platform/graphics/bitmap.h"

// Pen and ink sketch 1. Changes `src` in place (callers pass a copy); `dst` becomes 24-bit at
// the source's size. Reads P0 (edge threshold), P1 (edge intensity), P2 (block contrast, 0 skips
// it), P3 (darken/lighten) and P4 (colour pass weight, 0 skips it) and applies "Soften edges"
// and the paper texture itself (strengths 128, 200, 400). Seeds the generator with 1969 but
// draws nothing. A stop leaves the rows not yet drawn white and skips the finishing.
void RenderPenAndInk1(TBitmap& src, TBitmap& dst);

// The retouch brush's variant of sketch 1: box blur, brightness +10 and saturation +25 on `src`
// (in place), 11 levels of 25 with tiles 0..8 copied unblended and the two lightest levels left
// white, edges drawn as grey ink. Row 0 and column 0 stay white. Paper texture strengths 128,
// 256, 512.
void RenderPenAndInk1Retouch(TBitmap& src, TBitmap& dst);

// Pen and ink sketch 2, stage 1 of 2, in place: every pixel black or white by a threshold made
// of the host's mean source colour, its 9 x 9 neighbourhood and P1; then black contours where
// the edge kernel answers below 5 * P0 - 75. A stop leaves the picture partly thresholded.
void RenderPenAndInk2(TBitmap& bmp);

// Pen and ink sketch 2, stage 2 of 2, in place: up to 11 passes of weighted majority flips on
// the red channel (P2 sets the limits, 0 switches the cleaning off), then red is copied into
// green and blue. Always ends the progress display.
void SmoothInkSpecks(TBitmap& bmp);
