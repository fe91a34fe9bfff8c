/*
 * Copies a rectangular cell of a strip picture into a new 24-bit tile, checking each pixel's
 * bounds, and uses this to pick one of the ten paper textures.
 */
#include "engine/store/strip_tile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/store/repository.h"

void CopyStripTile(const TBitmap& strip, TBitmap& dest, int w, int h, int column, int row) {
  // Negative sizes give an empty tile.
  TBitmap tile(std::max(w, 0), std::max(h, 0));
  // Reading bounds in 64 bits: a far column or row must not wrap around into the strip.
  std::int64_t left = std::int64_t(w) * column, top = std::int64_t(h) * row;
  int sbpp = strip.BytesPerPixel();
  for (int y = 0; y < tile.Height(); ++y) {
    std::int64_t sy = top + y;
    if (sy < 0 || sy >= strip.Height()) continue;
    const std::uint8_t* s = strip.ScanLine(int(sy));
    std::uint8_t* d = tile.ScanLine(y);
    for (int x = 0; x < tile.Width(); ++x) {
      std::int64_t sx = left + x;
      if (sx < 0 || sx >= strip.Width()) continue;
      // Copies the first three bytes of each source pixel, which drops a 32-bit strip's alpha.
      std::memcpy(d + std::size_t(x) * 3, s + std::size_t(sx) * sbpp, 3);
    }
  }
  dest = std::move(tile);
}

void SelectPaperTexture(TRepository& store, int n) {
  n = std::clamp(n, 0, 9);
  // For example, n = 7 gives column 2 and row 1, the strip rectangle (512, 256) - (768, 512).
  CopyStripTile(store.Form4ImageList1, store.Image4, 256, 256, n % 5, n / 5);
}
