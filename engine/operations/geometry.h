#pragma once
// Picture geometry: crop, resamplers, rotations by any angle, quarter turns, and the start-up
// check that decides whether pictures may be turned with the parallelogram transfer.
//
// Angles are in degrees with the screen's y axis pointing down. A positive angle turns
// clockwise on screen for RotateInto24, RotateInto32, RotateForSketch and RotatePlg, and
// counter-clockwise for RotateBitmapFixedPoint.
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/colour.h"
#include "platform/graphics/raster.h"

// Size of a width x height picture turned by `angle` degrees, as the inverse-mapping rotations
// grow it: |Round(H sin t)| + |Round(W cos t)| by |Round(W sin t)| + |Round(H cos t)|, t = -angle.
struct GrownSize {
  int Width = 0;
  int Height = 0;
};
GrownSize RotatedBounds(int width, int height, int angle);

// Replaces `bmp` by its |x1 - x2| x |y1 - y2| part whose upper-left corner is (x1, y1); the
// result is 24-bit. Parts of that rectangle outside the picture come out white.
void CropBitmap(TBitmap& bmp, int x1, int y1, int x2, int y2);

// `src` (24- or 32-bit) in the middle of a 24-bit picture `margin` pixels larger on every side,
// whose margins repeat the picture's outermost rows and columns: a picture to turn or filter
// without a border of another colour around it. An empty picture gives an empty one.
TBitmap PadWithEdges(const TBitmap& src, int margin);

// Bilinear resample of `src` into `dst` at the size the caller gave `dst`, stepping through the
// source in 16.16 fixed point. Both pictures become 24-bit; equal sizes copy. An empty source
// leaves `dst` as it is.
void SmoothResize(TBitmap& src, TBitmap& dst);

// Bilinear resample with 15-bit weights into `dst` at the size the caller gave it. Meant for
// 24-bit pictures; sets no pixel format (a 32-bit destination keeps its alpha bytes). With
// `pumps`, events are pumped between rows (every 128 rows up to 4096 pixels wide, more often for
// wider pictures; the stop flag is not read): for pictures that the caller owns alone, which
// no event handler can replace.
void ResizeBilinear15(const TBitmap& src, TBitmap& dst, bool pumps = false);

// Reduction by means, into the 24-bit `dst` at the size the caller gave it: each pixel the mean
// (rounded down, per channel) of the pixels of `src` (24- or 32-bit) where its samples' columns
// and rows cross. `columns` holds n source columns for each of dst's columns (n times its
// width, those of column x at n x .. n x + n - 1), `rows` m source rows for each of its rows;
// every entry lies inside `src`.
void MeanOfSamples(const TBitmap& src, TBitmap& dst, const std::vector<int>& columns, const std::vector<int>& rows);
// `src` reduced whole to dst's size by MeanOfSamples: 4 x 4 samples a pixel, sample i of
// column x at source column (4 x + i) srcW / (4 dstW), and likewise down.
void ReduceByMeans(const TBitmap& src, TBitmap& dst);

// Nearest-neighbour resample of all four bytes into `dst` at the size the caller gave it;
// both pictures become 32-bit. Destination pixel (i, j) takes source pixel
// (Floor(i * srcW / dstW), Floor(j * srcH / dstH)), the ratios taken as doubles.
void ResizeNearest32(TBitmap& src, TBitmap& dst);

// Some columns of each row of a picture: First to Last, none where Last < First.
struct ColumnSpan {
  int First = 0, Last = -1;
};
// ResizeNearest32 for the pixels of `dst` in `spans` (one for each of its rows) alone; the
// others keep what they held. Reads `src` only (a picture of another format as if made 32-bit),
// so threads may share it.
void ResizeNearest32Spans(const TBitmap& src, TBitmap& dst, const std::vector<ColumnSpan>& spans);

// Inverse-mapping rotations: each destination pixel takes the nearest source pixel.
// RotateInto24: dst becomes 24-bit at the grown size, white outside the picture. Pumps events
// every 50 rows, reports progress outside preview mode and, when `stoppable`, stops when the
// stop flag is set (the rows not yet visited keep what dst held).
void RotateInto24(const TBitmap& src, TBitmap& dst, int angle, bool stoppable = true);
// RotateInto32: dst becomes 32-bit at the grown size, transparent black outside; no progress,
// no stop, and events only with `pumps` (between rows, for pictures the caller owns alone).
void RotateInto32(const TBitmap& src, TBitmap& dst, int angle, bool pumps = false);
// The rows first .. first + count - 1 of what RotateInto32 makes of src, into dst (32-bit, of
// the turned width and `count` rows high), each row as the whole turn gives it.
void RotateRowsInto32(const TBitmap& src, TBitmap& dst, int angle, int first, int count, bool pumps = false);
// For each row of a width x height picture, the columns that RotateRowsInto32 reads for the
// turned rows first .. first + count - 1: a pixel or two wider on each side than it reads,
// never narrower. A brush stamp brings only these pixels to the stroke's size when a few rows
// of a large turned stroke land on its target.
std::vector<ColumnSpan> SourceSpansOfRotatedRows(int width, int height, int angle, int first, int count);
// RotateForSketch: as RotateInto24, but the grown size only for angle 30 and the source size
// for every other angle; progress only for +30 and -30, events only outside preview mode.
// Running out of memory shows the not-enough-memory message, raises the stop flag and
// cancels a batch; the routine then returns normally.
void RotateForSketch(const TBitmap& src, TBitmap& dst, int angle);

// The transfer that RotatePlg uses; PlgBlt normally, another one in tests.
using PlgTransfer = void (*)(TBitmap& target, const TPoint points[3], const TBitmap& picture,
                             const TRect& source);

// Turns `bmp` in place by mapping it onto a parallelogram. With `grow` the picture takes the
// turned bounds; otherwise it keeps its size. Uncovered pixels get `background` (with alpha 0
// in a 32-bit picture, so that a turned brush is transparent outside). Keeps the pixel format.
// The transfer runs in bands of rows; with `pumps` events are pumped between the bands (the
// stop flag is not read).
void RotatePlg(TBitmap& bmp, float angle, bool grow, TColor background,
               PlgTransfer transfer = PlgBlt, bool pumps = false);

// The size of what RotatePlg with `grow` makes of a width x height picture turned by `angle`.
GrownSize PlgTurnedSize(int width, int height, float angle);
// The rows first .. first + count - 1 of what RotatePlg with `grow` makes of `bmp`, into `rows`
// (bmp's format, the turned width and `count` rows high), each row as the whole turn gives it.
void RotatePlgRows(const TBitmap& bmp, TBitmap& rows, float angle, TColor background, int first, int count,
                   PlgTransfer transfer = PlgBlt, bool pumps = false);
// The same as SourceSpansOfRotatedRows for RotatePlgRows with PlgBlt.
std::vector<ColumnSpan> SourceSpansOfPlgRows(int width, int height, float angle, int first, int count);

// Fixed-point rotation (sine and cosine scaled by 65536) into a 32-bit `dst` filled with
// `background`; `src` becomes 32-bit. Counts source rows upward from the bottom row. The
// reference that the start-up check compares the parallelogram rotation against.
void RotateBitmapFixedPoint(TBitmap& src, TBitmap& dst, double angle, TColor background);

// True when RotatePlg with `transfer` turns a test picture like the engine's own rotation.
// Draws 200 numbers from the global generator and pumps events once.
bool TestPlgBlt(PlgTransfer transfer = PlgBlt);

// Quarter turns. Rotate90Into: dst becomes srcH x srcW; direction > 0 turns clockwise, any
// other value counter-clockwise. Rotate90InPlace: angle 90 turns clockwise, any other value
// counter-clockwise. Both keep the pixel format of the picture they write.
void Rotate90Into(int direction, const TBitmap& src, TBitmap& dst);
void Rotate90InPlace(TBitmap& bmp, int angle);
