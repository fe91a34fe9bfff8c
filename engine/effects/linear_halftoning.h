#pragma once
// Linear halftoning: the picture redrawn as parallel horizontal lines, one per band of n x n
// cells (n = P0 div 2 + 4), whose width eases toward the darkness of the cell under it and
// whose colour mixes the source colour (P2 percent) with the cell's brightness. The callers
// turn the picture by P1 degrees before and back after, so the lines come out slanted.
#include "platform/graphics/bitmap.h"

// Draws the lines of `src` onto `dst`, which the caller gives at src's size, white. Reads P0
// and P2; never reads the stop flag. Cells are taken only where they lie wholly inside src;
// what a line would draw below the picture is left out.
void RenderHalfToneLines(const TBitmap& src, TBitmap& dst);
