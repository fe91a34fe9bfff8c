#include "engine/effects/painting_3.h"

#include <cstdint>

#include "engine/contract.h"
#include "engine/effects/block_merge.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/random.h"

namespace {
// Every channel of every pixel moves by `shift`, row 0 and column 0 too: left as they were, they
// stood out as a dark (or light) line along the top and left that the sharpenings after it
// deepen.
void ShiftBrightness(TBitmap& picture, int shift) {
  const int w = picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    PumpAtRow(y);
    std::uint8_t* p = picture.ScanLine(y);
    for (int i = 0; i < w * 3; ++i) p[i] = std::uint8_t(ClampByte(p[i] + shift));
  }
}
}  // namespace

void RenderPainting3(TBitmap& src, TBitmap& dst, int pass, int passes) {
  EngineHost& h = Host();
  RandSeed = 1969;
  h.SetCursor(TCursor::HourGlass);
  src.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(src.Width(), src.Height());
  dst.Fill(clWhite);

  // The preview never polls: it always runs to the end.
  SoftenBlur(src);
  AdjustSaturation(src, 15);
  if (!PreviewMode()) {
    Pump();
    if (Aborted()) {
      h.SetCursor(TCursor::Default);
      return;
    }
  }
  LocalContrast(src, 25);  // restores the default cursor when it ends
  if (!PreviewMode()) {
    Pump();
    if (Aborted()) return;
  }
  dst = src;
  h.SetCursor(TCursor::Default);

  const int lastPass = h.Param(2);
  // P0 can only change while events run, so it is read again after each pump.
  int p0 = h.Param(0);
  for (int p = 0; p <= lastPass; ++p) {
    if (!PreviewMode()) {
      ShowProgress(p, h.Param(2), pass, passes);
      Pump();
      if (Aborted()) return;
      p0 = h.Param(0);
    }
    MergeBlockPass(dst, p % 2, p0 - 25);
  }

  ShiftBrightness(dst, h.Param(3) - 127);
  if (h.SoftenEdges()) SoftenBlur(dst);
  for (int i = 0; i < 3; ++i) Sharpen3x3Pumping(dst);
  if (h.TextureOn()) ApplyPaperTexture(dst, h.Repository().Image4, TextureStrength(h.TextureItem()));
}
