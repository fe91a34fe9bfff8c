#pragma once
// Effect 23, pencil sketch 4: thousands of small pencil strokes, each a resized copy of one of
// 360 turned stroke pictures, laid along the edges and as tone-dependent cross-hatching.
#include "platform/graphics/bitmap.h"

// Draws the sketch of `src` into `dst` (filled white first; both 24-bit, of one size).
// Arguments are the sliders P0, P1 + 1, P2, P3 and P4 of the parameters window. Seeds the
// generator with 1969, sets the effect index to 23 and builds the rotated stroke cache on its
// first call (a stop request during that build is discarded). A stop during the strokes leaves
// the strokes drawn so far. Pictures narrower or lower than 3 pixels stay white.
void RenderNewPencilSketch(const TBitmap& src, TBitmap& dst, int edgeThreshold, int iterations,
                           int strokeLength, int abstraction, int colourIntensity);

// The rotated stroke cache: entry i (0..359) is the store's stroke picture (PencilStroke2 for
// multiples of 3, PencilStroke otherwise) turned by i degrees clockwise on a white 100 x 100
// square, blurred once for even i. An entry that is not built yet is empty. Entries are only
// ever stored complete.
const TBitmap& PencilStrokeCacheEntry(int angle);
// Forgets every entry, so that the next render builds the cache again from the store's stroke
// pictures (for tests that put their own strokes into the store).
void ResetPencilStrokeCache();
