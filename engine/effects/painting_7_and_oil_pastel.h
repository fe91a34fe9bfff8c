#pragma once
// Effect 15, painting 7 (brushstrokes), and effect 16, the oil pastel sketch: one stamping
// painter. A brush picture is stamped at random points, turned at random, filled with the mean
// source colour under it, and each stamp is kept only when it brings the painting closer to
// the source. The brush starts large and shrinks by a tenth, level after level, down to the
// smallest size; at the end the painting is darkened along the source's edges.
//
// Both change `src` in place (a local contrast boost): callers that must keep their picture
// pass a copy. `dst` takes src's size and is filled with the background before the strokes.
#include <cstdint>

#include "platform/graphics/bitmap.h"

// The constants of one run: acceptance factor F, seek threshold T, start side S0, the smallest
// side (levels stop below it + 5), the stroke budget B and the attempts of the first level N.
struct StampingPlan {
  int F = 0, T = 0, S0 = 0, minSize = 0;
  std::int64_t B = 0, N = 0;
};
// Painting 7 on a width x height picture; `doubled`: "X 2", `tripled`: the P2 label reads "MAX".
StampingPlan PlanRandomStrokes(int width, int height, int minSize, int maxSize, int strokeCount, int precision,
                               bool doubled, bool tripled);
// The oil pastel sketch with the sliders P0, P1, P2 and P4 (P0 already at most P1).
StampingPlan PlanPencilStrokes(int width, int height, int P0, int P1, int P2, int P4);

// Painting 7, and the brush-stroke frame of the finishing step. The sizes, the stroke budget,
// the edge intensity and the precision are the sliders P0..P4 for effect 15; the frame step
// passes its own. Reads from the parameters window: "X 2" (a larger start size), the P2 label
// reading "MAX" (three times the strokes), the background colour (the frames' fill colour when
// the effect is not 15), the custom-brush option at every brush reload. Seeds the generator
// with 1969. While the frame step builds its frame (FinalizeRunning) it makes no edge picture
// and shows no progress, and with the parameters window shown it returns at once. Clears Busy
// at its normal end; a stop keeps the strokes painted so far.
void RenderRandomStrokes(TBitmap& src, TBitmap& dst, int minSize, int maxSize, int strokeCount, int edgeIntensity,
                         int precision);

// The oil pastel sketch: the same painter with the pencil stroke picture, reading its sliders
// itself (P0 again at every attempt), with other constants and without a seed; ends with more
// saturation and local contrast. A smallest size at or above the largest is pulled down to it
// as a correction. Clears Busy at its end and when it stops.
void RenderPencilStrokes(TBitmap& src, TBitmap& dst);

// Tests: the attempts measure byte by byte over the brush's runs instead of sixteen bytes at a
// time and in row pieces.
void UsePlainStampingLoops(bool plain);
