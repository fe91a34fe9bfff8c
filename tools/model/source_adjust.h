#pragma once
// The source modification window's adjustments, apart from the window: brightness, contrast,
// saturation, blur or sharpening and the median simplification, applied in that window's order.
#include <vector>

#include "platform/graphics/bitmap.h"

struct SourceAdjustments {
  int Brightness = 0;   // -100..100 percent
  int Contrast = 0;     // -100..100
  int Saturation = 0;   // -100..100 percent
  int BlurSharpen = 0;  // -5..5: blur passes below 0, sharpening passes above
  int Median = 0;       // 0..9: median window T + 2, none at 0
};

enum class BlurPass { Box, Soften, Sharpen };
// The passes of the blur/sharpen setting in their order: t sharpenings for t > 0; for t < 0 one
// pass for each i from t up to -1, a box blur while i < -3 and a softening from there on.
std::vector<BlurPass> BlurSharpenPasses(int t);

// Applies the adjustments to `picture` in place. The whole photo (`toEnd`) is always done to its
// end: a stop request cannot leave it half saturated or with columns of a median missing. The
// preview may be cut short by a stop like any other preview.
void ApplySourceAdjustments(TBitmap& picture, const SourceAdjustments& a, bool toEnd);

// The left (top) of the previewed square after a drag: within the picture, 0 when the picture is
// narrower (lower) than the square.
int ClampPreviewOrigin(int value, int pictureSize, int square = 150);
