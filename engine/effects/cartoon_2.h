#pragma once
// Effect 18, cartoon 2: colours flattened by repeated edge-preserving smoothing, flat areas
// lightened or darkened, edges keeping a slightly darkened copy of the blurred source, black
// contours where a 5 x 5 edge kernel answers strongly and the lightness lifted everywhere else.
// The engine applies its own blur and paper texture ("Soften edges" is not read).
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colour.h"

// The effect. Blurs `src` in place (callers pass a picture they do not need afterwards);
// `dst` becomes the drawing at the source's size. Reads P0 (colour blending), P1 (edge
// intensity), P2 (P2 + 1 smoothing passes), P3 (darken/lighten) and the texture options. Seeds
// the generator with 1969 and draws nothing. A stop, polled before each smoothing pass, keeps
// the passes done so far; the brightness, contour and texture steps still run.
void RenderColourInk(TBitmap& src, TBitmap& dst);

// The smoothing and shading stage on `work` (the blurred source, changed here); writes `dst`.
// Reports progress and pumps once per pass outside preview mode.
void ColourInkCore(TBitmap& work, TBitmap& dst);

// One smoothing pass: every pixel (x, y) with 2 <= x <= width - 3 and 2 <= y <= height - 2
// takes the per-channel means (sum div 14) of the 14 pixels of `in` around it in its 5-wide,
// 3-tall window, or the `keep` pixel where a channel's mean differs from the `in` pixel by more
// than `limit`. Other pixels of `out` are left as they are. `out` must not be `in`.
void ColourInkSmoothingPass(const TBitmap& in, const TBitmap& keep, TBitmap& out, int limit);

// Contours: for 2 <= x <= width - 3 and 2 <= y <= height - 3, the 5 x 5 kernel on `src` (centre
// +30, the pixel two rows below -5, the other 23 -1), summed over the channels and divided by 3
// toward zero, turns the `dst` pixel black below `threshold`; otherwise the `dst` pixel is
// lifted by ColourInkLift.
void ColourInkContours(const TBitmap& src, TBitmap& dst, int threshold);

// The lightness lift: L' = L - S div 10 + 25 in the 0..240 HLS model, capped at 255 and raised
// to at least 10 (a lightness above 240 gives channels capped at 255).
TColor ColourInkLift(TColor colour);
