#pragma once
// Painting 3: a median-filtered photo flattened into patches of even colour.
#include "platform/graphics/bitmap.h"

// The painting pass of effect 6, "Painting 3 (median + bilateral filter)", on a picture its
// caller has median-filtered and sharpened once. Softens `src` and raises its saturation and
// local contrast in place (callers pass a copy), then merges 2 x 2 blocks of like colour in
// P2 + 1 passes (P0 sets how alike), shifts the brightness by P3 - 127 (row 0 and column 0
// keep theirs), sharpens three times and applies "Soften edges" and the paper texture itself.
// `dst` becomes a 24-bit picture of src's size. pass and passes are the progress stage. Seeds
// the generator with 1969 and draws nothing. Outside preview mode it pumps before each pass
// and stops when asked: before the passes `dst` stays white, during them it keeps the passes
// done, without the later steps.
void RenderPainting3(TBitmap& src, TBitmap& dst, int pass, int passes);
