#pragma once
// Cursors made from our own pictures.
#include <QCursor>

#include "platform/graphics/bitmap.h"

// The largest cursor side the display takes (0: no limit is known). An X server gives a smaller
// cursor than asked for, or none, beyond its own limit; callers that need a larger one draw it
// themselves over the window instead.
int LargestCursorSide();
// Replaces what the display says (tests); a negative value asks the display again.
void SetLargestCursorSide(int side);

// A cursor from a 32-bit picture with straight alpha, its hot spot at (hotX, hotY).
QCursor PictureCursor(const TBitmap& picture, int hotX, int hotY);
