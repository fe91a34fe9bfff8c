/*
 * Implements the working picture's storage: one byte vector of top-down rows, each padded to a
 * multiple of four bytes, with width, height, format and stride kept beside it. SetSize and
 * Unfilled both derive the stride from RowBytes and pass the buffer size to CheckAllocation before
 * taking memory; SetSize fills new memory with 255 and copies the overlap, while Unfilled leaves
 * it unset. SetPixelFormat builds a converted picture and moves it over this one. Fill, equality
 * and PictureHash touch only the width × bytes-per-pixel bytes of each row, never the padding.
 */
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/memory.h"

namespace {
// Pads to four bytes: a 24-bit row of width 5 is 15 bytes, and (15 + 3) & ~3 gives 16.
std::size_t RowBytes(int width, PixelFormat format) {
  std::size_t bytes = std::size_t(width) * (format == PixelFormat::pf24bit ? 3 : 4);
  return (bytes + 3) & ~std::size_t(3);
}
}  // namespace

TBitmap::TBitmap(int width, int height, PixelFormat format) : format_(format) { SetSize(width, height); }

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Compared after clamping, so SetSize(-3, h) on a 0 × h picture returns at once and keeps buffer
  // and pixels.
  if (width == width_ && height == height_) return;
  std::size_t stride = RowBytes(width, format_);
  std::size_t bytes = stride * std::size_t(height);
  CheckAllocation(bytes);
  // Every byte starts at 255, so new pixels are white and 32-bit alpha is 255; the padding is 255
  // too.
  decltype(data_) data(bytes, 255);
  // Only the top-left overlap survives: going from 10 × 10 to 4 × 20 keeps the 4 × 10 block.
  int keepW = std::min(width, width_), keepH = std::min(height, height_);
  std::size_t keepBytes = std::size_t(keepW) * BytesPerPixel();
  // A picture of no width has no buffer to copy into (or out of).
  if (keepBytes > 0)
    for (int y = 0; y < keepH; ++y) std::memcpy(data.data() + y * stride, ScanLine(y), keepBytes);
  // The copy loop reads the old rows through the old stride_, so the members change only after it.
  data_ = std::move(data);
  width_ = width;
  height_ = height;
  stride_ = stride;
}

// Starts from an empty default picture, so nothing is copied. The vector is given a count and no
// value, so the allocator's construct without arguments leaves the bytes unset.
TBitmap TBitmap::Unfilled(int width, int height, PixelFormat format) {
  TBitmap b;
  b.format_ = format;
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t stride = RowBytes(width, format);
  const std::size_t bytes = stride * std::size_t(height);
  CheckAllocation(bytes);
  b.data_ = decltype(b.data_)(bytes);
  b.width_ = width;
  b.height_ = height;
  b.stride_ = stride;
  return b;
}

void TBitmap::SetPixelFormat(PixelFormat format) {
  if (format == format_) return;
  // The white bytes of `out` are overwritten pixel by pixel below; only the layout is wanted from
  // this constructor.
  TBitmap out(width_, height_, format);
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* s = ScanLine(y);
    std::uint8_t* d = out.ScanLine(y);
    if (format == PixelFormat::pf32bit) {
      for (int x = 0; x < width_; ++x, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 255;
      }
    } else {
      // Only two formats exist, so this branch is 32 to 24 bits and the alpha byte is skipped.
      for (int x = 0; x < width_; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
    }
  }
  *this = std::move(out);
}

void TBitmap::Fill(TColor colour) {
  // An empty picture has no row 0 to write or copy.
  if (width_ <= 0 || height_ <= 0) return;
  std::uint8_t b = GetBValue(colour), g = GetGValue(colour), r = GetRValue(colour);
  int bpp = BytesPerPixel();
  // The first row pixel by pixel, every other row a copy of it.
  std::uint8_t* p = ScanLine(0);
  for (int x = 0; x < width_; ++x, p += bpp) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
    if (bpp == 4) p[3] = 255;
  }
  const std::size_t rowBytes = std::size_t(width_) * bpp;
  // Copies pixel bytes only; the padding keeps whatever it held.
  for (int y = 1; y < height_; ++y) std::memcpy(ScanLine(y), ScanLine(0), rowBytes);
}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
  const std::uint8_t* p = ScanLine(y) + std::size_t(x) * BytesPerPixel();
  // Stored bytes are blue, green, red, hence reversed here; alpha is not read.
  return RGB(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int x, int y, TColor colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = ScanLine(y) + std::size_t(x) * BytesPerPixel();
  p[0] = GetBValue(colour);
  p[1] = GetGValue(colour);
  p[2] = GetRValue(colour);
  // A written pixel is always opaque in 32-bit.
  if (format_ == PixelFormat::pf32bit) p[3] = 255;
}

bool TBitmap::operator==(const TBitmap& other) const {
  // The same colours in 24-bit and 32-bit still compare unequal.
  if (width_ != other.width_ || height_ != other.height_ || format_ != other.format_) return false;
  // Padding is left out, so two pictures that differ only there, such as Unfilled ones, are equal.
  // Width 0 returns true before any memcmp.
  std::size_t bytes = std::size_t(width_) * BytesPerPixel();
  if (bytes == 0) return true;
  for (int y = 0; y < height_; ++y)
    if (std::memcmp(ScanLine(y), other.ScanLine(y), bytes) != 0) return false;
  return true;
}

std::uint64_t PictureHash(const TBitmap& picture) {
  std::uint64_t h = 14695981039346656037ull;
  int bpp = picture.BytesPerPixel();
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* p = picture.ScanLine(y);
    // Steps by the whole pixel but hashes only bytes 0 to 2, so alpha never changes the hash.
    for (int x = 0; x < picture.Width(); ++x, p += bpp)
      for (int c = 0; c < 3; ++c) {
        h ^= p[c];
        h *= 1099511628211ull;
      }
  }
  return h;
}
