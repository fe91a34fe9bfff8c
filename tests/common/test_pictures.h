#pragma once
// Pictures and pixel access that the tests of several folders use.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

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

// The same from a seed of its own.
inline TBitmap RandomPicture(std::uint32_t seed, int w, int h) {
  std::mt19937 gen(seed);
  return RandomPicture(gen, w, h);
}

// Channel c (0 blue, 1 green, 2 red) of pixel (x, y).
inline int At(const TBitmap& b, int x, int y, int c) { return b.ScanLine(y)[x * b.BytesPerPixel() + c]; }
inline void Put(TBitmap& b, int x, int y, int c, int v) { b.ScanLine(y)[x * b.BytesPerPixel() + c] = std::uint8_t(v); }

// Pixel (x, y) as red, green, blue.
inline void Put(TBitmap& b, int x, int y, int r, int g, int bl) {
  std::uint8_t* q = b.ScanLine(y) + x * b.BytesPerPixel();
  q[0] = std::uint8_t(bl);
  q[1] = std::uint8_t(g);
  q[2] = std::uint8_t(r);
}
inline std::array<int, 3> Get(const TBitmap& b, int x, int y) {
  const std::uint8_t* q = b.ScanLine(y) + x * b.BytesPerPixel();
  return {q[2], q[1], q[0]};
}

inline int Clamp(long long v) { return v < 0 ? 0 : (v > 255 ? 255 : int(v)); }

// A smooth colour picture whose channels run differently across and down.
inline TBitmap Gradient(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.ScanLine(y) + x * 3;
      p[0] = std::uint8_t(x * 7 + y);
      p[1] = std::uint8_t(x * 3 + y * 5);
      p[2] = std::uint8_t(200 - x - y);
    }
  return b;
}

inline TBitmap Grey(int w, int h, int level) {
  TBitmap b(w, h);
  b.Fill(RGB(level, level, level));
  return b;
}

// A grey picture from rows of levels.
inline TBitmap FromRows(const std::vector<std::vector<int>>& rows) {
  TBitmap b(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) Put(b, x, y, rows[y][x], rows[y][x], rows[y][x]);
  return b;
}

// Random colours drawn red, green, blue per pixel from `levels` evenly spaced levels.
inline TBitmap RandomLevels(int w, int h, std::mt19937& rng, int levels = 256) {
  TBitmap p(w, h);
  std::uniform_int_distribution<int> d(0, levels - 1);
  int step = 255 / (levels > 1 ? levels - 1 : 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int r = d(rng) * step, g = d(rng) * step, b = d(rng) * step;
      Put(p, x, y, r, g, b);
    }
  return p;
}

// A small stand-in for a photo: a disc, a striped band and gradients with a little noise, so that
// a picture has flat areas and edges.
inline TBitmap Scene(int w, int h, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool disc = (x - w / 3) * (x - w / 3) + (y - h / 2) * (y - h / 2) < (h / 3) * (h / 3);
      const bool band = x > 2 * w / 3 && y % 16 < 7;
      const int r = disc ? 210 : band ? 40 : 70 + 120 * x / w;
      const int g = disc ? 70 : band ? 150 : 130;
      const int bl = disc ? 55 : 60 + 150 * y / h;
      Put(b, x, y, Clamp(r + noise(gen)), Clamp(g + noise(gen)), Clamp(bl + noise(gen)));
    }
  return b;
}
