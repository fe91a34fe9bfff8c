#pragma once
// Effect 24, pencil sketch 5: a coloured pencil drawing built in layers on white paper
// (tone-dependent hatching, edge lines, pencil-texture shading, a colour wash, lighter edge
// lines again, then saturation, contrast and the finishing options).
#include "platform/graphics/bitmap.h"

// Draws `src` into `dst`, which is made 24-bit, of the source's size and white. Reads the
// sliders and the finishing options itself. Uses the generator as it finds it for the hatching
// and leaves it seeded with 1969 after a complete run. A stop, polled at every row end of the
// hatching and the two edge passes, leaves the layers drawn so far.
void RenderPencilSketch5(const TBitmap& src, TBitmap& dst);

// The pencil-texture layer: blends the store's ten pencil tiles, chosen by the tone of
// `source`, into `dst` with weight 2 * P2 out of 255; P3 moves the tones toward lighter tiles.
// Sets the generator's seed to 1969 and draws nothing from it.
void ShadeWithPencilTextures(const TBitmap& source, TBitmap& dst);
