#pragma once
// Cutting tiles out of the store's strip pictures (paper textures, hatch and pencil tiles,
// brush cells).
#include "platform/graphics/bitmap.h"

class TRepository;

// dest := the tile of w x h pixels at column `column`, row `row` of `strip`, that is the strip's
// rectangle (w * column, h * row) - (w * (column + 1), h * (row + 1)). dest becomes a 24-bit
// picture of w x h; what of the rectangle lies outside the strip stays white.
void CopyStripTile(const TBitmap& strip, TBitmap& dest, int w, int h, int column, int row);

// What the parameters window does when the texture number changes: Image4 := paper texture n
// (0 to 9; other numbers are taken as the nearest of those) of Form4ImageList1.
void SelectPaperTexture(TRepository& store, int n);
