#pragma once
// Effect 7, painting 4 (brushstrokes): candidate strokes are tried as flat rotated rectangles on
// a small model of the painting; a candidate that lowers the colour error against the source
// enough is kept, and every kept stroke is stamped with a real brush onto a full-size canvas and
// recorded (see stroke_records.h) for the high-resolution replay and the SVG export.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/effects/stroke_records.h"
#include "platform/graphics/bitmap.h"

// src: the source at 1/scale of its size (the source canvas; resampled anew as the model scale
// falls); dst: the model canvas, of src's size. P0..P4 are the sliders (P3, the opacity, is read
// by the stamps themselves). Seeds the generator with 1969.
//
// A main-window run (preview false, retouch mode off) paints a canvas of scale times the
// working size over the result pane's top-left corner and, at its end or stop, replaces
// (NewPainting set) or extends the stroke records and shows the stroke buttons. With preview
// true the painting ends up resampled into `previewOut` (the crop's size) and the records stay
// as they are; in retouch mode it is also drawn into dst's top-left corner.
//
// The source canvas is read from the host's source picture at each change of scale (the
// preview's crop in preview). Models smaller than 3 x 3 pixels try no candidates.
//
// `strokesOut`, when given, gets the run's own strokes when it ends without a stop (and stays
// empty after a stop), whatever becomes of the records: a retouch patch replays them at the
// drawing's scale.
void RenderPainting4(TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4, int scale, bool preview,
                     TBitmap* previewOut = nullptr, std::optional<std::vector<TAngledRect>>* strokesOut = nullptr);

// The number of passes for a src of width x height at `scale` and the stroke slider P2.
int Painting4Passes(int width, int height, int scale, int P2);

// For tests: when set, every candidate that the sums decide is also measured pixel by pixel,
// and the probe gets both answers (the sums' "cannot win" and the measure's "wins").
extern void (*Painting4DecisionProbe)(bool ruledOut, bool wins);
// Models of at most this many pixels are judged from sums first (the pictures are the same
// either way; tests set it to 0 to compare).
extern std::int64_t Painting4QuickArea;
// Threads besides the engine's that share the candidates' work: -1, as many as the processors the
// process may use allow, on the sub-iterations where they pay; 0, none (one candidate after
// another, as drawn); N, N on every sub-iteration that can share. The pictures are the same with
// any number.
extern int Painting4Helpers;
// Models of at least this many pixels rebuild their errors and sums a band of rows to a thread
// (the pictures are the same either way; tests set it to 0 to compare).
extern std::int64_t Painting4BandedRebuildArea;
// On the sums' path, a candidate's preparation that its helper has not finished this long after
// the engine's thread needed it is made again there: a helper whose processor the system took
// away holds up no more than that (the pictures are the same; tests set it to 0).
extern std::chrono::microseconds Painting4RescueAfter;
// How many of `usable` helpers share a sub-iteration's `count` candidates on a model of `area`
// pixels, judged from sums or measured against the trial canvas (`measure`), in the preview or
// a render, when Painting4Helpers leaves it to the program.
int Painting4DefaultHelpers(int usable, std::int64_t area, int count, bool measure, bool preview);
