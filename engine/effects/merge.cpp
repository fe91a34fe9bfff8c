// Merge source and result images: a linear mix mixed again with the two pictures' product.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/photo_effects.h"
#include "engine/progress.h"

void BlendWithSource(const TBitmap& src, TBitmap& res) {
  using u8 = std::uint8_t;
  if (src.Width() != res.Width() || src.Height() != res.Height()) return;
  EngineHost& h = Host();
  ShowProgress(0, 100, 1, 1);
  const int p0 = h.Param(0), p1 = h.Param(1), divisor = 455 - 4 * h.Param(2);
  // Every term depends on one byte or one product of two bytes: tables keep the arithmetic
  // exact without a division per channel.
  u8 ofResult[256], ofSource[256], ofProduct[256], ofLinear[256];
  for (int v = 0; v < 256; ++v) {
    ofResult[v] = u8(p0 * v / 255);
    ofSource[v] = u8(v * (255 - p0) / 255);
    ofProduct[v] = u8(v * p1 / 255);
    ofLinear[v] = u8(v * (255 - p1) / 255);
  }
  std::vector<u8> product(255 * 255 + 1);
  for (int k = 0; k <= 255 * 255; ++k) product[std::size_t(k)] = u8(std::min(255, k / divisor));

  const int sb = src.BytesPerPixel(), rb = res.BytesPerPixel();
  for (int y = 0; y < res.Height(); ++y) {
    PumpAtRow(y);
    const u8* s = src.ScanLine(y);
    u8* r = res.ScanLine(y);
    for (int x = 0; x < res.Width(); ++x, s += sb, r += rb)
      for (int c = 0; c < 3; ++c) {
        const int linear = ofResult[r[c]] + ofSource[s[c]];
        r[c] = u8(ofProduct[product[s[c] * r[c]]] + ofLinear[linear]);
      }
  }
  ShowProgress(100, 100, 1, 1);
  h.SetCursor(TCursor::Default);
  h.Busy = false;
}
