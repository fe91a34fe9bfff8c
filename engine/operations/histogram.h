#pragma once
// Histogram and order-statistics operations on working pictures (24-bit, blue, green, red).
#include <cstdint>
#include <span>

#include "platform/graphics/bitmap.h"

class OuterLines;

// Shared state of the rank filter: MedianFilterHistogram sets the rank and last index before its
// loops and HistogramRank reads them. Only one rank filter runs at a time.
extern std::uint32_t MedianHistogram[256];
extern int MedianRank;       // (b * b - 1) / 2
extern int MedianLastIndex;  // b * b - 1

// Makes the picture 24-bit and counts its red, green and blue values (the arrays are cleared
// first).
void ComputeChannelHistograms(TBitmap& picture, std::uint32_t red[256], std::uint32_t green[256],
                              std::uint32_t blue[256]);

// out[0] = in[0]; out[i] = out[i - 1] + in[i], in single precision.
void AccumulateHistogram(const float in[256], float out[256]);

// Softened histogram equalisation: every bin count is raised to `exponent` before the cumulative
// sum is taken; each channel value v becomes Trunc(255 / total * cum[v]). Makes the picture 24-bit.
void EqualizeHistogram(TBitmap& picture, float exponent);

// The same tables, worked out from the histograms of `measured` (a picture of the same kind) and
// applied to `picture`.
void EqualizeHistogram(TBitmap& picture, float exponent, TBitmap& measured);

// Pushes each pixel away from the mean of 16 cells of its 5 x 5 neighbourhood in proportion to
// its local contrast, row by row from the top, left to right. The two outermost rows and columns
// stay as they are. When `read` and `written` are the same picture (as every caller passes them)
// a pixel's neighbourhood already holds the changed pixels above and to its left. `strength`
// is 0..255 (values above 255 act as 255).
void BoostLocalContrast(const TBitmap& read, TBitmap& written, int strength);

// BoostLocalContrast(picture, picture, strength), then the same push given to the two outermost
// rows and columns as well, which would otherwise keep their tones beside a boosted inside. The
// side pixels follow, row by row from the top, left to right; a side pixel's neighbourhood is
// mirrored about the outer line where it reaches past a side, and as inside, its cells above
// and to its left are read as the picture now stands, the others (and the pixel) as they were
// before the boost. The pixels further in are exactly those of BoostLocalContrast. Pictures with
// fewer than 5 rows or columns stay as they are.
// With `inside` (the two outer lines of a picture of the same size and format), the pixels
// further in are those BoostLocalContrast gives with the picture's two outer lines replaced by
// those; the side pixels still read the picture's own.
void BoostLocalContrastToTheSides(TBitmap& picture, int strength, OuterLines* inside = nullptr);

// Counting sort of bytes: ascending when `ascending` is 1, descending for any other value.
void SortByteArray(std::span<std::uint8_t> values, int ascending);

// Per-channel median of the (size / 2 * 2 + 1)-square window clipped to the picture, into a new
// 24-bit picture of the picture's size that replaces `result` (which may be `picture` itself).
// An even count of values takes the truncated mean of the two middle ones. Works column by
// column from the left, pumping and reading the stop flag before each column; a stop leaves the
// later columns white. Returns true when every column was done.
bool MedianFilterBitmap(const TBitmap& picture, TBitmap& result, int size);
// The same, done to the end whatever the stop flag says (it still pumps).
void MedianFilterBitmapToEnd(const TBitmap& picture, TBitmap& result, int size);

// The MedianRank-th smallest (counted from 1) of the first MedianLastIndex + 1 values, found by
// walking MedianHistogram up from `start`; 0 when start is above 255. Values are 0..255.
int HistogramRank(std::span<const std::uint16_t> values, int start);

// Per-channel rank filter on a b x b window (b limited to 2..11), the (b * b - 1) / 2-th smallest
// value, over the source padded with copies of its edge region at the top and left and black at
// the right and bottom. For odd b the window is centred; for even b it reaches one pixel further
// up and left. Reports progress as `stage` of `stages`. On a stop `dst` is left untouched;
// otherwise it becomes a 24-bit picture of the source's size holding the result.
void MedianFilterHistogram(const TBitmap& src, TBitmap& dst, int b, int stage, int stages);

// The two median filters use the widest byte vectors the processor offers; every width gives
// the same pixels. Tests switch to the narrowest width to check it on any machine.
void UseBaselineRankVectors(bool on);
