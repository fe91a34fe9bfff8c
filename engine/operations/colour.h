#pragma once
// Colour model and pixel-wise tone adjustments on working pictures (24-bit, blue, green, red).
//
// Two hue-lightness-saturation conversions on a 0..240 scale live here:
// - the integer pair ConvertRGBToHLS / ConvertHLSToRGB (with HueToChannel), used by ApplyVibrance;
// - the real-arithmetic pair ColorRGBToHLS / ColorHLSToRGB on colour values, used by
//   BoostSaturationAndLightness. It follows the same model but keeps the half-step terms as
//   exact halves, truncates lightness, saturation and the channel deltas, rounds hue and output
//   channels (exact halves to even), and takes a lightness above 240 (channels above 255 become
//   255). The real numbers are worked out exactly in integers, so no floating-point rounding
//   enters the results.
// Hue, lightness and saturation are 0..240; the hue of a grey is 160.
#include <cstdint>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/colour.h"

// Integer model: red, green, blue 0..255 to hue, saturation, lightness.
void ConvertRGBToHLS(int red, int green, int blue, int& h, int& s, int& l);
// One channel 0..255 from a hue and the two magic values of ConvertHLSToRGB.
int HueToChannel(int hue, int m2, int m1);
void ConvertHLSToRGB(int h, int s, int l, int& red, int& green, int& blue);

// Real-arithmetic model on colour values (red in the low byte).
void ColorRGBToHLS(TColor colour, int& hue, int& luminance, int& saturation);
TColor ColorHLSToRGB(int hue, int luminance, int saturation);

// Every red, green and blue byte v becomes 255 - v.
void NegateBitmap(TBitmap& picture);

// Moves each channel away from (percent > 0) or toward (percent < 0) the pixel's grey level
// (r + g + b) / 3, row by row from the top. Pumps after each row outside preview mode and stops
// when the stop flag is set: the rows done so far stay adjusted, the others unchanged.
// Returns true when every row was done (false when a stop cut it short).
bool AdjustSaturation(TBitmap& picture, int percent);
// The same over every row whatever the stop flag says, for a last step that must leave a
// complete picture after a stop.
void AdjustSaturationToEnd(TBitmap& picture, int percent);

// Each channel v becomes v + (v - pivot) * percent / 100, clamped to 0..255.
void AdjustContrast(TBitmap& picture, int pivot, int percent);

// Makes the picture 24-bit; each channel moves percent % of the way toward black (percent <= 0)
// or white (percent > 0).
void AdjustBrightness(TBitmap& picture, int percent);

// Writes the picture's mean red, green and blue (integer division) into the host's MeanRed,
// MeanGreen and MeanBlue. An empty picture leaves them as they are.
void ComputeMeanColour(const TBitmap& picture);

// Raises saturation and lightness in the real-arithmetic HLS model. `dst` may be `src`; it is
// given the source's size when it has another.
void BoostSaturationAndLightness(const TBitmap& src, TBitmap& dst);

// Saturation boost by `amount` percent, strongest at mid saturation and fading to nothing for
// grey and fully saturated colours; hues strictly between 80 and 140 get three fifths of the
// amount. Lightness is lifted a little. Integer HLS model. `dst` may be `src`; it is given the
// source's size when it has another.
void ApplyVibrance(const TBitmap& src, TBitmap& dst, int amount);

// The two sides of a mix weighted by `weight` (0..255), as tables over every byte v, so that a
// mix costs no division per channel: Part[v] = v × weight div 255, Rest[v] = v × (255 − weight)
// div 255.
struct TMixTables {
  explicit TMixTables(int weight) {
    for (int v = 0; v < 256; ++v) {
      Part[v] = std::uint8_t(v * weight / 255);
      Rest[v] = std::uint8_t(v * (255 - weight) / 255);
    }
  }
  std::uint8_t Part[256], Rest[256];
};
