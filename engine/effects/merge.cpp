// Merge source and result images: a linear mix mixed again with the two pictures' product.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/photo_effects.h"
#include "engine/operations/colour.h"
#include "engine/progress.h"

void BlendWithSource(const TBitmap& src, TBitmap& res) {
  using u8 = std::uint8_t;
  if (src.Width() != res.Width() || src.Height() != res.Height()) return;
  EngineHost& h = Host();
  ShowProgress(0, 100, 1, 1);
  const int p0 = h.Param(0), p1 = h.Param(1), divisor = 455 - 4 * h.Param(2);
  // Every term depends on one byte or one product of two bytes: tables keep the arithmetic
  // exact without a division per channel.
  const TMixTables linear(p0), product(p1);
  std::vector<u8> products(255 * 255 + 1);
  for (int k = 0; k <= 255 * 255; ++k) products[std::size_t(k)] = u8(std::min(255, k / divisor));

  const int sb = src.BytesPerPixel(), rb = res.BytesPerPixel();
  for (int y = 0; y < res.Height(); ++y) {
    PumpAtRow(y);
    const u8* s = src.ScanLine(y);
    u8* r = res.ScanLine(y);
    for (int x = 0; x < res.Width(); ++x, s += sb, r += rb)
      for (int c = 0; c < 3; ++c) {
        const int mixed = linear.Part[r[c]] + linear.Rest[s[c]];
        r[c] = u8(product.Part[products[s[c] * r[c]]] + product.Rest[mixed]);
      }
  }
  ShowProgress(100, 100, 1, 1);
  h.SetCursor(TCursor::Default);
  h.Busy = false;
}
