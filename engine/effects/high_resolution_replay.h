#pragma once
// The high-resolution replay of the brushstroke painting (painting 4): the recorded strokes
// stamped again with the real brushes at up to ten times the source's size, without searching
// them again.
#include <vector>

#include "engine/effects/stroke_records.h"
#include "platform/graphics/bitmap.h"

// How a replay ended.
enum class ReplayEnd {
  Completed,  // every stroke stamped
  Stopped,    // the stop flag was raised: the strokes stamped so far are the result
};

// Replays the stroke records at `factor` (1.0 to 10.0) times the source picture's size into the
// result picture, with the settings as they are now (background colour, brushes, the opacity
// slider, the rotation method). The first tenth of the strokes is stamped on a canvas of half
// the size, which is then enlarged once; the rest are stamped into the result picture itself.
// The result's size is recorded, the pictures centred, the progress display ended and Busy
// cleared. The high-resolution window's caption shows "i/a" while it runs and "100 %" at its
// end or stop.
//
// The memory for the canvases is checked first. Out of memory (then, or inside a stamp) and
// any other failure put the earlier result picture and its size back, end the progress display,
// clear Busy and rethrow: nothing of the replay stays.
ReplayEnd RenderStrokesHD(double factor);

// Stamps `strokes` (as a run of painting 4 records them) onto `canvas` as the replay stamps its
// full-size strokes, with the settings as they are now: a stroke whose centre lies at (X, Y) in
// picture pixels (its model position times its Scale) lands at (x0 + X scaleX, y0 + Y scaleY)
// of the canvas, its sides times the scale (the geometric mean of the two where they differ).
// Strokes that cannot reach the canvas are skipped, after their brush is chosen. The canvas is
// stamped in bands of rows side by side on the processors, with the same pixels as one stroke
// after another over the whole of it; events are pumped meanwhile, the stop flag is not read.
void ReplayStrokesOnto(TBitmap& canvas, const std::vector<TAngledRect>& strokes, double x0, double y0, double scaleX,
                       double scaleY);
// For tests: the threads besides the engine's that share those bands: -1, as many as the
// processors the process may use allow; 0, none (one band, on the engine's thread); N, N.
extern int ReplayHelpers;
