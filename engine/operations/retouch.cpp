/*
 * Holds the current stroke's mask and brush, and stamps the brush onto a patch of the result.
 * Reset reallocates only when the cell count changes and otherwise refills in place.
 */
#include "engine/operations/retouch.h"

#include <algorithm>

#include "engine/host.h"
#include "platform/graphics/memory.h"

TRetouchMask RetouchMask;
TBitmap RetouchBrushBitmap;

void TRetouchMask::Reset(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t cells = std::size_t(width) * std::size_t(height);
  // The cells are reallocated only when the cell count changes, so a new shape with the same count
  // reuses the buffer. The old cells are released before the allocation is checked and made.
  if (cells != cells_.size()) {
    cells_.clear();
    cells_.shrink_to_fit();
    CheckAllocation(cells);
    cells_.assign(cells, 255);
  } else {
    std::fill(cells_.begin(), cells_.end(), std::uint8_t(255));
  }
  // A zero cell count records 0 x 0 even if one side was nonzero; for example, 5 x 0 becomes 0 x
  // 0.
  width_ = cells ? width : 0;
  height_ = cells ? height : 0;
}

void TRetouchMask::Clear() {
  cells_.clear();
  cells_.shrink_to_fit();
  width_ = height_ = 0;
}

void StampRetouchMask(TBitmap& patch, int x, int y) {
  const TBitmap& brush = RetouchBrushBitmap;
  if (brush.Empty() || patch.Empty()) return;
  const int s = Host().RetouchStrength();
  const int bpp = patch.BytesPerPixel(), brushBpp = brush.BytesPerPixel();
  // Only the overlap of the brush and the patch is visited.
  const int w = std::min(brush.Width(), patch.Width()), h = std::min(brush.Height(), patch.Height());
  TRetouchMask& mask = RetouchMask;
  for (int r = 0; r < h; ++r) {
    const std::uint8_t* b = brush.ScanLine(r);
    std::uint8_t* p = patch.ScanLine(r);
    const int my = y + r;
    // Rows outside the mask still get tinted; only their mask update is skipped.
    const bool maskRow = my >= 0 && my < mask.Height();
    std::uint8_t* cells = maskRow ? mask.Row(my) : nullptr;
    for (int c = 0; c < w; ++c, b += brushBpp, p += bpp) {
      const int bB = b[0], bG = b[1], bR = b[2];
      if (bR < 250) {
        p[2] = std::uint8_t(std::max<int>(p[2], 150 - bR));
        p[1] = std::uint8_t(std::min<int>(p[1], 3 * bG));
        p[0] = std::uint8_t(std::max<int>(p[0], 150 - bB));
      }
      const int mx = x + c;
      if (cells && mx >= 0 && mx < mask.Width()) {
        // With s 100 the level equals bR. With s 5 it is bR * 5 / 100 + 242, so even a fully
        // covered pixel (bR 0) falls only to 242.
        const int level = bR * s / 100 + (100 - s) * 255 / 100;
        if (level < cells[mx]) cells[mx] = std::uint8_t(level);
      }
    }
  }
}
