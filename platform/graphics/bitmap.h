#pragma once
// The working picture. Rows are addressed top-down; a 24-bit pixel is blue, green, red and a
// 32-bit pixel blue, green, red, alpha (straight alpha). Rows are padded to a multiple of four
// bytes so that a window can show the same memory without converting it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/graphics/colour.h"

enum class PixelFormat { pf24bit, pf32bit };

// Storage whose new bytes are left as the system gives them unless a value is asked for: the
// picture sets them itself, and a very large picture need not be written twice.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};

class TBitmap {
 public:
  TBitmap() = default;
  // A white picture (alpha 255 in 32-bit).
  TBitmap(int width, int height, PixelFormat format = PixelFormat::pf24bit);
  // A picture whose pixels are not set: for a caller that writes every pixel before anything
  // reads it, so that a picture of hundreds of megabytes is not first made white. Memory is
  // checked as for any picture.
  static TBitmap Unfilled(int width, int height, PixelFormat format = PixelFormat::pf24bit);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  PixelFormat Format() const { return format_; }
  int BytesPerPixel() const { return format_ == PixelFormat::pf24bit ? 3 : 4; }
  // Bytes from one row to the next.
  std::size_t Stride() const { return stride_; }

  std::uint8_t* ScanLine(int y) { return data_.data() + std::size_t(y) * stride_; }
  const std::uint8_t* ScanLine(int y) const { return data_.data() + std::size_t(y) * stride_; }
  std::uint8_t* Bits() { return data_.data(); }
  const std::uint8_t* Bits() const { return data_.data(); }

  // Changes the size. What lies inside both sizes is kept; new pixels are white (alpha 255).
  // Negative sizes count as 0. Throws EOutOfMemory when the system cannot give the memory.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  // Converts the pixels: 24 to 32 bits gives alpha 255; 32 to 24 bits drops alpha.
  void SetPixelFormat(PixelFormat format);

  // Makes this picture a copy of `other` (size, format and pixels).
  void Assign(const TBitmap& other) { *this = other; }

  // Every pixel := colour (alpha 255 in 32-bit).
  void Fill(TColor colour);

  // Isolated pixel access, for the few places that touch single pixels; outside reads as
  // black and writes outside are ignored.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor colour);

  bool operator==(const TBitmap& other) const;

 private:
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::pf24bit;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>> data_;
};

// 64-bit FNV-1a over the blue, green and red bytes of every pixel, rows top-down, without
// padding (and without alpha): the picture's fingerprint in tests and the render tool.
std::uint64_t PictureHash(const TBitmap& picture);
