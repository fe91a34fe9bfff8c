#pragma once
// Pictures that the tests of several folders make.
#include <cstdint>
#include <random>

#include "platform/graphics/bitmap.h"

// A picture of random bytes (levels spreads them over 0..levels-1); alpha too in 32-bit.
inline TBitmap RandomPicture(std::mt19937& gen, int w, int h, PixelFormat format = PixelFormat::pf24bit,
                             int levels = 256) {
  TBitmap b(w, h, format);
  std::uniform_int_distribution<int> byte(0, levels - 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * b.BytesPerPixel(); ++x) b.ScanLine(y)[x] = std::uint8_t(byte(gen));
  return b;
}
