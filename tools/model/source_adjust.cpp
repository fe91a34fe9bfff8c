#include "tools/model/source_adjust.h"

#include <algorithm>

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/operations/histogram.h"

std::vector<BlurPass> BlurSharpenPasses(int t) {
  std::vector<BlurPass> passes;
  for (int k = 0; k < t; ++k) passes.push_back(BlurPass::Sharpen);
  for (int i = t; i <= -1; ++i) passes.push_back(i < -3 ? BlurPass::Box : BlurPass::Soften);
  return passes;
}

void ApplySourceAdjustments(TBitmap& picture, const SourceAdjustments& a, bool toEnd) {
  if (a.Median > 0) {
    if (toEnd)
      MedianFilterBitmapToEnd(picture, picture, a.Median + 2);
    else
      MedianFilterBitmap(picture, picture, a.Median + 2);
  }
  if (toEnd) Pump();
  AdjustBrightness(picture, a.Brightness);
  if (toEnd) Pump();
  if (a.Contrast < 0)
    AdjustContrast(picture, 127, a.Contrast);
  else
    LocalContrast(picture, 2 * a.Contrast);
  if (toEnd) Pump();
  if (toEnd)
    AdjustSaturationToEnd(picture, a.Saturation);
  else
    AdjustSaturation(picture, a.Saturation);
  // The whole photo keeps the windows answering between and inside the passes; the small
  // preview needs no pumps.
  for (BlurPass pass : BlurSharpenPasses(a.BlurSharpen)) {
    if (toEnd) Pump();
    switch (pass) {
      case BlurPass::Box: toEnd ? BoxBlur3x3Pumping(picture) : BoxBlur3x3(picture); break;
      case BlurPass::Soften: SoftenBlur(picture); break;
      case BlurPass::Sharpen: toEnd ? Sharpen3x3Pumping(picture) : Sharpen3x3(picture); break;
    }
  }
}

int ClampPreviewOrigin(int value, int pictureSize, int square) {
  return std::clamp(value, 0, std::max(0, pictureSize - square));
}
