#pragma once
// Cartoon 1: flat patches of colour grown from random seeds, posterised, flattened further by
// 2 x 2 blocks, with dark outlines where the softened source has edges.
#include "platform/graphics/bitmap.h"

// Posterises one channel value: (v div 11) x 12, at most 255.
inline int PosterLevel(int v) { return v / 11 * 12 > 255 ? 255 : v / 11 * 12; }

// Effect 17, "Cartoon 1". `src` is read only; `dst` becomes a 24-bit picture of its size. Reads
// P0 (coverage), P1 (region tolerance), P2 (brightness, 50 keeps it), P3 (outline sensitivity)
// and P4 (saturation, 127 keeps it). Uses the generator as it finds it and draws only x then y
// per seed try. Three progress stages, shown while the parameters window is hidden; the result
// pane shows the work while a main-window render runs with it hidden. A stop returns with dst
// as far as it got; otherwise it clears Busy at its end.
void RenderCartoonify(const TBitmap& src, TBitmap& dst);
