#pragma once
// The frame step that ends every render: the result brought back to the source's size, the
// margin with its edge rings, the lined frame's line, the inner shadows, the brush-stroke bands
// and the builders of the picture frames and the triptych. Qt-free: the main window's finishing
// step runs it between its window steps, and the render tool runs it alone. The frames window's
// settings arrive through the engine host.
#include <functional>

#include "engine/host.h"
#include "platform/graphics/bitmap.h"

// Paints brush strokes taken from `source` onto `dest`, which comes filled with the frame's fill
// colour and has the source's size (the brush-stroke painting engine's signature: minimum size,
// maximum size, stroke count, edge intensity, precision).
using StrokePainter = std::function<void(TBitmap& source, TBitmap& dest, int minSize, int maxSize, int strokes,
                                         int edgeIntensity, int precision)>;

// The painter of the brush-stroke bands: painting 7's engine (RenderRandomStrokes), which
// paints the strips while FinalizeRunning is set. A null painter would leave the plain frame of
// the margin.
StrokePainter BandStrokePainter();
// Replaces the painter (tests; null restores the built-in one).
void SetBandStrokePainter(StrokePainter painter);

// The margin the frame step puts around the source: the frame's margin when a frame is on and it
// is not the triptych (which has none), else 0. A margin of more than 0 also gets the two rings
// of the fill colour at its inner edge.
int FrameMargin(const TFrameSettings& frame);

// Runs the frame step on the host's result picture. A stopped render (the stop flag set) only
// tidies up: the sizes go back to the source's, the progress display ends, Busy is cleared, and
// the result keeps its size; the step then returns false. Otherwise the result is cut or framed,
// the host's ResultWidth and ResultHeight follow it, Busy is cleared, and it returns true.
bool FrameStep(int sourceWidth, int sourceHeight);

// The shadow that a realistic frame's rebate casts on the picture: the top and left 11-pixel
// bands darkened by 80 at the edge down to 0, mitred along the diagonal, then the top-left
// 10 x 10 corner smoothed by one 3 x 3 box blur.
void InnerFrameShadow(TBitmap& picture);

// One brush-stroke band on `picture`, `band` pixels deep (clamped to the picture): its strip is
// painted by `painter` onto the fill colour and merged back. The outer half of the band and one
// more row take the strokes, the next 20 rows fade from the strokes into the picture in steps
// of 5 %. Top and bottom bands take minimum size band div 3 + 20 (at most 120), 40 strokes and
// precision 190; left and right bands band div 3 + 18 (at most 100), 55 and 230.
enum class TBandSide { Top, Bottom, Left, Right };
void PaintStrokeBand(TBitmap& picture, TBandSide side, int band, TColor fill, const StrokePainter& painter);
