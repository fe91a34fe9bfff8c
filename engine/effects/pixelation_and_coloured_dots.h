#pragma once
// Pixelation and coloured dots: a white sheet covered with dabs of the source's local mean
// colour, square blocks or round dots, from the largest size down to the smallest. A dab is
// placed at a random spot only where the drawing there still differs from the source more than
// the source's own local variation allows (or where the sheet is still white), so large dabs
// cover calm areas and small ones refine the detail.
//
// Sliders: P0 detail threshold, P1 dab density, P2 saturation (50 unchanged), P3 smallest and
// P4 largest dab size (P3 is lowered to P4, a correction that does not stop the render). The
// generator is used as found: two runs give different drawings.
#include "platform/graphics/bitmap.h"

// Square blocks. `src` is only read; `drawing` becomes 24-bit at src's size. In a main-window
// run (Busy set, no retouch) the result picture starts as a copy of the source picture and
// shows the drawing after each size and at the end. A stop returns at once; in a main-window
// run with the parameters window hidden the result then holds the drawing so far. Clears Busy
// at its normal end.
void RenderColouredSquares(const TBitmap& src, TBitmap& drawing);

// Round dots, filled with the mean colour and outlined ten levels darker; otherwise as above.
void RenderColouredCircles(const TBitmap& src, TBitmap& drawing);

// The dabs of one size r: ((W * H div r^2) div sizes) * P1 div 255 * 300 + 1, tripled below
// 5000 when Busy is clear (the live preview), at most 100000. The loop places one dab more.
// Computed in 64 bits, so that very large pictures reach the cap instead of overflowing.
int DabCount(int width, int height, int r, int sizes, int p1, bool busy);
