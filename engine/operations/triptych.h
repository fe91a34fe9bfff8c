#pragma once
// The triptych frame: a picture cut into three vertical panels set side by side on the fill
// colour, and the inner shadow that both the triptych's panels and the realistic frames lay
// along a top and a left edge.
#include "platform/graphics/bitmap.h"

// Darkens the inner top and left edge of the rectangle (x1, y1)-(x2, y2), right and bottom
// excluded: with dx = x - x1 and dy = y - y1, a pixel above the diagonal (dy < dx) with dy <= 10
// drops by 80 - 8 dy in each channel, one on or below it (dy >= dx) with dx <= 10 by 80 - 8 dx;
// values stop at 0. Only pixels inside the picture change.
void ShadePanelEdges(TBitmap& picture, int x1, int y1, int x2, int y2);

// Replaces the picture (W x H) by a canvas of (W + 2 g + m - 1) x (H + m) in the frame fill
// colour, at least 1 x 1, holding its three vertical thirds (W div 3 wide, rows 0..H - 2) as
// panels at (m div 2 + i (g + W div 3), m div 2), each shaded along its top and left edge. The
// gap g and the fill colour are the frames window's. Panels that reach past the canvas's right
// edge (margin 0 with W divisible by 3) are clipped.
void MakeTriptych(TBitmap& picture, int margin);
// The same with the gap and the fill colour given (the frame preview's reduced triptych).
void MakeTriptych(TBitmap& picture, int margin, int gap, TColor fill);
