/*
 * Copies a picture's outer pixels into a single held row, and gives them back one at a time or all
 * at once by exchange. The constructor first records where each row's held pixels start, then
 * copies them in. At, ForRow and SwapWith all follow that same layout: a Whole row holds w_
 * pixels, and any other row holds depth_ left pixels followed by depth_ right pixels.
 */
#include "engine/operations/outer_lines.h"

#include <algorithm>
#include <cstring>

OuterLines::OuterLines(const TBitmap& picture, int depth)
    : w_(picture.Width()), h_(picture.Height()), depth_(std::max(depth, 0)) {
  const int B = picture.BytesPerPixel();
  // start_ gets h_ + 1 entries, and the last one is the total byte count. For example, with w 10,
  // h 6 and depth 2, rows 0, 1, 4 and 5 hold 10 pixels each and rows 2 and 3 hold 4 each, which
  // makes 48 pixels.
  start_.resize(std::size_t(std::max(h_, 0)) + 1);
  std::size_t count = 0;
  for (int y = 0; y < h_; ++y) {
    start_[std::size_t(y)] = count * std::size_t(B);
    count += Whole(y) ? std::size_t(w_) : std::size_t(2 * depth_);
  }
  start_[std::size_t(h_)] = count * std::size_t(B);
  // The held picture is one row of count pixels, or 0 rows when nothing is held.
  held_ = TBitmap::Unfilled(int(count), count > 0 ? 1 : 0, picture.Format());
  for (int y = 0; y < h_; ++y) {
    const std::uint8_t* row = picture.ScanLine(y);
    std::uint8_t* p = held_.Bits() + start_[std::size_t(y)];
    if (Whole(y)) {
      std::memcpy(p, row, std::size_t(w_) * B);
    } else {
      std::memcpy(p, row, std::size_t(depth_) * B);
      std::memcpy(p + std::size_t(depth_) * B, row + std::size_t(w_ - depth_) * B, std::size_t(depth_) * B);
    }
  }
}

std::uint8_t* OuterLines::At(int x, int y) {
  if (x < 0 || x >= w_ || y < 0 || y >= h_) return nullptr;
  const int B = held_.BytesPerPixel();
  std::uint8_t* p = held_.Bits() + start_[std::size_t(y)];
  if (Whole(y)) return p + std::size_t(x) * B;
  if (x < depth_) return p + std::size_t(x) * B;
  // Right-run pixels follow the depth_ left ones. For example, with w 10 and depth 2, x 9 lands at
  // held index 2 + 9 - 8 = 3.
  if (x >= w_ - depth_) return p + std::size_t(depth_ + x - (w_ - depth_)) * B;
  return nullptr;
}

const std::uint8_t* OuterLines::At(int x, int y) const { return const_cast<OuterLines*>(this)->At(x, y); }

void OuterLines::SwapWith(TBitmap& picture) {
  const int B = held_.BytesPerPixel();
  // Exchanging rather than copying means a second SwapWith puts both the picture and the held
  // pixels back as they were.
  auto swap = [](std::uint8_t* a, std::uint8_t* b, std::size_t n) { std::swap_ranges(a, a + n, b); };
  for (int y = 0; y < h_; ++y) {
    std::uint8_t* row = picture.ScanLine(y);
    std::uint8_t* p = held_.Bits() + start_[std::size_t(y)];
    if (Whole(y)) {
      swap(p, row, std::size_t(w_) * B);
    } else {
      swap(p, row, std::size_t(depth_) * B);
      swap(p + std::size_t(depth_) * B, row + std::size_t(w_ - depth_) * B, std::size_t(depth_) * B);
    }
  }
}
