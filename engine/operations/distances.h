#pragma once
// Sums over one run of pixels of 24-bit rows (blue, green, red): channel sums and distances,
// exact in integers. Effects that compare a drawing with its source run them over the rows of
// a window. A run of up to 2^20 pixels keeps every sum within 32 bits.
#include <cstdint>

#include "platform/graphics/bitmap.h"

// Sum over the run's pixels and channels of |a - b|.
int RowDistance(const std::uint8_t* a, const std::uint8_t* b, int pixels);

// Sum over the run's pixels and channels of |a - colour|, the colour as blue, green, red.
int RowDistanceToColour(const std::uint8_t* a, int pixels, const int bgr[3]);

// A colour as blue, green, red, and laid out over sixteen pixels (48 bytes) for runs to be
// compared with or filled.
struct RunColour {
  explicit RunColour(const int bgr[3]);
  int bgr[3];
  alignas(16) std::uint8_t bytes[48];
};

// Sum over the run's pixels and channels of |a - colour| - |a - b|: what painting the run of b
// in the colour adds to its distance from a.
int RowDistanceChange(const std::uint8_t* a, const std::uint8_t* b, int pixels, const RunColour& colour);

// Over the pixels of columns x0..x1 and rows y0..y1 (inclusive) of two 24-bit pictures: each
// channel summed in a and in b (blue, green, red), and the sum of |a - b| over every channel.
struct WindowSums {
  std::int64_t a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, distance = 0;
};
WindowSums WindowSumsAndDistance(const TBitmap& a, const TBitmap& b, int x0, int y0, int x1, int y1);
