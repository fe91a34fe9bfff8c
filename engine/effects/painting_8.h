#pragma once
// Effect 20, "Painting 8 (expressive brushstrokes)": the source's local contrast is raised and
// the picture is painted with one or two passes of the stroke painter, a sharpening between
// them and more contrast at the end.
#include "platform/graphics/bitmap.h"

// Paints over `dst`, which already holds the picture (same size as `src`). Changes `src` in
// place (its local contrast): callers that must keep their picture pass a copy. Sets the effect
// index to 20 and, outside preview mode, Busy (which it leaves set). Reads P0 (brush size), P1
// (candidates of the first pass), P2 (strokes per cell), P3 (contrast) and P4 (the second pass
// and its candidates) through the host.
void RenderExpressivePainting(TBitmap& src, TBitmap& dst);
