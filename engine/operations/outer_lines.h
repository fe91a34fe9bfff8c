#pragma once
// The lines along the sides of a picture, kept apart from it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"

// The pixels within `depth` lines of the sides of a picture (24- or 32-bit), copied out of it:
// the top and bottom `depth` rows whole and the 2 x depth outer pixels of each row between (every
// row whole when the picture is no wider than 2 x depth). They are held, row by row from the
// top and left to right within a row, in one row of a picture of the same pixel format, so that
// operations on pixels that depend on nothing but the pixel can run on them.
class OuterLines {
 public:
  OuterLines() = default;
  OuterLines(const TBitmap& picture, int depth);

  int Depth() const { return depth_; }
  // Row y is held from end to end (along the top or bottom, or a narrow picture).
  bool Whole(int y) const { return y < depth_ || y >= h_ - depth_ || w_ <= 2 * depth_; }
  // Pixel (x, y) of the picture as held; null where (x, y) lies further in or outside.
  std::uint8_t* At(int x, int y);
  const std::uint8_t* At(int x, int y) const;
  // Calls f(x, pixel) for every held pixel of row y, left to right.
  template <class F>
  void ForRow(int y, F&& f) {
    std::uint8_t* p = held_.Bits() + start_[std::size_t(y)];
    const int B = held_.BytesPerPixel();
    if (Whole(y)) {
      for (int x = 0; x < w_; ++x, p += B) f(x, p);
      return;
    }
    for (int x = 0; x < depth_; ++x, p += B) f(x, p);
    for (int x = w_ - depth_; x < w_; ++x, p += B) f(x, p);
  }
  // The held pixels as one row.
  TBitmap& Pixels() { return held_; }
  // Exchanges the held pixels with the picture's own (a picture of the size and format they
  // were taken from).
  void SwapWith(TBitmap& picture);

 private:

  int w_ = 0, h_ = 0, depth_ = 0;
  TBitmap held_;
  // Where each row's held pixels start in held_, in bytes.
  std::vector<std::size_t> start_;
};
