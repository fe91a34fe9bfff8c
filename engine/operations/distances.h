#pragma once
// Sums over one run of pixels of 24-bit rows (blue, green, red): channel sums and distances,
// exact in integers. Effects that compare a drawing with its source run them over the rows of
// a window. A run of up to 2^20 pixels keeps every sum within 32 bits.
#include <cstdint>

// Sum over the run's pixels and channels of |a - b|.
int RowDistance(const std::uint8_t* a, const std::uint8_t* b, int pixels);

// Sum over the run's pixels and channels of |a - colour|, the colour as blue, green, red.
int RowDistanceToColour(const std::uint8_t* a, int pixels, const int bgr[3]);

// Each channel summed over the run in a and in b (blue, green, red), and RowDistance(a, b).
struct RowSums {
  int a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, distance = 0;
};
RowSums RowSumsAndDistance(const std::uint8_t* a, const std::uint8_t* b, int pixels);
