#include "engine/operations/colour.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/contract.h"
#include "engine/operations/colour_cache.h"
#include "platform/graphics/arith.h"

// ---------------------------------------------------------------------------------------------
// Integer HLS model (0..240, channel maximum 255, hue of grey 160)

namespace {

// Division by the small divisors of the HLS conversions through a table of reciprocals:
// n / d == (n * (2^32 / d + 1)) >> 32 exactly whenever n * d < 2^32, which holds for every
// numerator and divisor below (n < 2^17, d <= 1020).
struct Reciprocals {
  std::uint64_t of[1021] = {};
  constexpr Reciprocals() {
    for (int d = 1; d <= 1020; ++d) of[d] = (std::uint64_t(1) << 32) / std::uint64_t(d) + 1;
  }
};
constexpr Reciprocals kReciprocals;

inline int Divide(int n, int d) { return int((std::uint64_t(n) * kReciprocals.of[d]) >> 32); }

}  // namespace

void ConvertRGBToHLS(int red, int green, int blue, int& h, int& s, int& l) {
  int mx = std::max(std::max(red, green), blue);
  int mn = std::min(std::min(red, green), blue);
  l = ((mx + mn) * 240 + 255) / 510;
  if (mx == mn) {
    s = 0;
    h = 160;
    return;
  }
  int d = mx - mn;
  // (max + min) up to lightness 120, (510 - max - min) above; cases by selects, not branches.
  int base = l <= 120 ? mx + mn : 510 - mx - mn;
  s = Divide(d * 240 + base / 2, base);
  int rd = Divide((mx - red) * 40 + d / 2, d);
  int gd = Divide((mx - green) * 40 + d / 2, d);
  int bd = Divide((mx - blue) * 40 + d / 2, d);
  int fromGreen = green == mx ? 80 + rd - bd : 160 + gd - rd;
  int hue = red == mx ? bd - gd : fromGreen;
  hue += hue < 0 ? 240 : 0;
  hue -= hue > 240 ? 240 : 0;
  h = hue;
}

int HueToChannel(int hue, int m2, int m1) {
  if (hue < 0)
    hue += 240;
  else if (hue > 240)
    hue -= 240;
  int v;
  if (hue < 40)
    v = m1 + ((m2 - m1) * hue + 20) / 40;
  else if (hue < 120)
    v = m2;
  else if (hue < 160)
    v = m1 + ((m2 - m1) * (160 - hue) + 20) / 40;
  else
    v = m1;
  return (v * 255 + 120) / 240;
}

void ConvertHLSToRGB(int h, int s, int l, int& red, int& green, int& blue) {
  if (s == 0) {
    red = green = blue = l * 255 / 240;
    return;
  }
  int m2 = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
  int m1 = 2 * l - m2;
  red = HueToChannel(h + 80, m2, m1);
  green = HueToChannel(h, m2, m1);
  blue = HueToChannel(h - 80, m2, m1);
}

// ---------------------------------------------------------------------------------------------
// Real-arithmetic HLS model on colour values
//
// The real-number results are computed exactly in integers: a truncated quotient (x + d / 2) / d
// with a real half step is (2x + d) div 2d, and a rounded channel is the exact quotient rounded
// to the nearest integer, exact halves to even.

// Photographs give no pattern to which channel is largest or where a hue falls, so both
// conversions pick their cases by selects and small tables rather than by branches.

void ColorRGBToHLS(TColor colour, int& hue, int& luminance, int& saturation) {
  int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  int mx = std::max(std::max(r, g), b);
  int mn = std::min(std::min(r, g), b);
  luminance = ((mx + mn) * 240 + 255) / 510;
  if (mx == mn) {
    saturation = 0;
    hue = 160;
    return;
  }
  int d = mx - mn;
  // (max + min) up to lightness 120, (510 - max - min) above.
  int base = luminance <= 120 ? mx + mn : 510 - mx - mn;
  saturation = Divide(2 * d * 240 + base, 2 * base);
  int rd = Divide(2 * (mx - r) * 40 + d, 2 * d);
  int gd = Divide(2 * (mx - g) * 40 + d, 2 * d);
  int bd = Divide(2 * (mx - b) * 40 + d, 2 * d);
  int fromGreen = g == mx ? 80 + rd - bd : 160 + gd - rd;
  int h = r == mx ? bd - gd : fromGreen;
  h += h < 0 ? 240 : 0;
  h -= h > 240 ? 240 : 0;
  hue = h;
}

namespace {

// n / d rounded to the nearest integer, exact halves to even; d > 0.
int RoundQuotient(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d, r = n % d;
  if (r < 0) {
    --q;
    r += d;
  }
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  return int(q);
}

// A channel's level is v = V / 9600 with V = a * M1 + b * M2 (M = 240 times a magic value) and
// weights a + b = 40 set by the hue t: rising (40 - t, t) below 40, top (0, 40) below 120,
// falling (t - 120, 160 - t) below 160, bottom (40, 0) from 160.
struct HueWeights {
  int a[241] = {}, b[241] = {};
  constexpr HueWeights() {
    for (int t = 0; t <= 240; ++t) {
      a[t] = t < 40 ? 40 - t : t < 120 ? 0 : t < 160 ? t - 120 : 40;
      b[t] = 40 - a[t];
    }
  }
};
constexpr HueWeights kHueWeights;

// Round(V * 255 / (9600 * 240)) = Round(V * 17 / 153600), clamped to 0..255. V < 2^31 / 17.
inline int LevelToByte(int v) {
  std::uint32_t n = std::uint32_t(v < 0 ? 0 : v) * 17, q = n / 153600, r = n - q * 153600;
  q += (2 * r > 153600) | ((2 * r == 153600) & q);
  return q > 255 ? 255 : int(q);
}

// One channel: the hue wraps once into 0..240 (as the model does), then takes its weights.
inline int HueToByte(int hue, int m2x240, int m1x240) {
  hue += hue < 0 ? 240 : 0;
  hue -= hue > 240 ? 240 : 0;
  if (static_cast<unsigned>(hue) > 240u) {
    // Far outside the scale: the rising and falling formulas run on.
    int v = hue < 40 ? 40 * m1x240 + (m2x240 - m1x240) * hue : 40 * m1x240;
    return LevelToByte(v);
  }
  return LevelToByte(kHueWeights.a[hue] * m1x240 + kHueWeights.b[hue] * m2x240);
}

}  // namespace

TColor ColorHLSToRGB(int hue, int luminance, int saturation) {
  int l = luminance, s = saturation;
  if (saturation == 0) {
    int v = ClampByte(RoundQuotient(std::int64_t(l) * 255, 240));
    return RGB(v, v, v);
  }
  // 240 * m2 = L * (240 + S) + 120 up to lightness 120, 240 * (L + S) - (L * S + 120) above.
  int m2 = luminance <= 120 ? l * (240 + s) + 120 : 240 * (l + s) - (l * s + 120);
  int m1 = 480 * l - m2;
  return RGB(HueToByte(hue + 80, m2, m1), HueToByte(hue, m2, m1), HueToByte(hue - 80, m2, m1));
}

// ---------------------------------------------------------------------------------------------
// Tone adjustments

namespace {

// The adjustments below depend on a pixel's own value only; a 256-entry table per channel turns
// them into one lookup per byte.
void ApplyTable(TBitmap& picture, const std::uint8_t table[256]) {
  int bytes = picture.Width() * picture.BytesPerPixel();
  bool alpha = picture.Format() == PixelFormat::pf32bit;
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint8_t* p = picture.ScanLine(y);
    if (!alpha) {
      for (int i = 0; i < bytes; ++i) p[i] = table[p[i]];
    } else {
      for (int i = 0; i < bytes; i += 4) {
        p[i] = table[p[i]];
        p[i + 1] = table[p[i + 1]];
        p[i + 2] = table[p[i + 2]];
      }
    }
  }
}

}  // namespace

void NegateBitmap(TBitmap& picture) {
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = std::uint8_t(255 - v);
  ApplyTable(picture, table);
}

namespace {

bool SaturateRows(TBitmap& picture, int percent, bool stoppable) {
  // Each pixel depends only on itself, so adjusting a row in place gives the same picture as
  // working through a copy; a stop leaves the rows done adjusted and the rest as they were.
  // shift[d + 255] = percent * d / 100 for d = v - m, held within -256..256: beyond that every
  // channel clamps the same way.
  int shift[511];
  for (int d = -255; d <= 255; ++d) {
    std::int64_t n = std::int64_t(percent) * d / 100;
    shift[d + 255] = int(n < -256 ? -256 : (n > 256 ? 256 : n));
  }
  int w = picture.Width();
  int bpp = picture.BytesPerPixel();
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < w; ++x, p += bpp) {
      int b = p[0], g = p[1], r = p[2];
      int m = (r + g + b) / 3;
      p[0] = std::uint8_t(ClampByte(b + shift[b - m + 255]));
      p[1] = std::uint8_t(ClampByte(g + shift[g - m + 255]));
      p[2] = std::uint8_t(ClampByte(r + shift[r - m + 255]));
    }
    if (!PreviewMode()) Pump();
    if (stoppable && Aborted()) return y + 1 == picture.Height();
  }
  return true;
}

}  // namespace

bool AdjustSaturation(TBitmap& picture, int percent) { return SaturateRows(picture, percent, true); }

void AdjustSaturationToEnd(TBitmap& picture, int percent) { SaturateRows(picture, percent, false); }

void AdjustContrast(TBitmap& picture, int pivot, int percent) {
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) {
    std::int64_t n = v + std::int64_t(v - pivot) * percent / 100;
    table[v] = std::uint8_t(n < 0 ? 0 : (n > 255 ? 255 : n));
  }
  ApplyTable(picture, table);
}

void AdjustBrightness(TBitmap& picture, int percent) {
  picture.SetPixelFormat(PixelFormat::pf24bit);
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) {
    std::int64_t n = percent <= 0 ? v + std::int64_t(percent) * v / 100
                                  : v + std::int64_t(percent) * (255 - v) / 100;
    table[v] = std::uint8_t(n < 0 ? 0 : (n > 255 ? 255 : n));
  }
  ApplyTable(picture, table);
}

void ComputeMeanColour(const TBitmap& picture) {
  if (picture.Empty()) return;
  std::int64_t sr = 0, sg = 0, sb = 0;
  int w = picture.Width();
  int bpp = picture.BytesPerPixel();
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* p = picture.ScanLine(y);
    // A row's sums fit in 32 bits for any width up to 2^24 pixels.
    std::uint32_t rb = 0, rg = 0, rr = 0;
    for (int x = 0; x < w; ++x, p += bpp) {
      rb += p[0];
      rg += p[1];
      rr += p[2];
    }
    sb += rb;
    sg += rg;
    sr += rr;
  }
  std::int64_t n = std::int64_t(w) * picture.Height();
  EngineHost& h = Host();
  h.MeanRed = sr / n;
  h.MeanGreen = sg / n;
  h.MeanBlue = sb / n;
}

namespace {

// Writes f(colour) of every source pixel into dst; key and result are $00BBGGRR colours.
template <class F>
void MapColours(const TBitmap& src, TBitmap& dst, F&& f) {
  if (&dst != &src) {
    if (dst.Width() != src.Width() || dst.Height() != src.Height()) dst.SetSize(src.Width(), src.Height());
  }
  ColourCache cache;
  int w = src.Width();
  int sb = src.BytesPerPixel(), db = dst.BytesPerPixel();
  std::uint32_t last = 0xFFFFFFFFu, lastOut = 0;  // neighbours often share their colour
  for (int y = 0; y < src.Height(); ++y) {
    PumpAtRow(y);
    const std::uint8_t* s = src.ScanLine(y);
    std::uint8_t* d = dst.ScanLine(y);
    for (int x = 0; x < w; ++x, s += sb, d += db) {
      std::uint32_t c = RGB(s[2], s[1], s[0]);
      if (c != last) {
        last = c;
        lastOut = cache.Get(c, f);
      }
      std::uint32_t out = lastOut;
      d[0] = std::uint8_t(GetBValue(out));
      d[1] = std::uint8_t(GetGValue(out));
      d[2] = std::uint8_t(GetRValue(out));
    }
  }
}

TColor BoostedColour(TColor c) {
  int hue, lum, sat;
  ColorRGBToHLS(c, hue, lum, sat);
  if (sat > 10) {
    sat = sat * ((255 - sat) / 7 + 100) / 100;
    if (sat > 240) sat = 240;
  }
  if (lum > 10) {
    lum = lum * ((255 - lum) / 28 + 100) / 100;
    if (lum > 240) lum = 240;
  }
  return ColorHLSToRGB(hue, lum, sat);
}

// The saturation and lightness steps of the vibrance depend on S (and the hue band) or on L
// alone; they are tabulated once per call.
struct VibranceSteps {
  std::uint8_t saturation[2][241];  // [hue in the spared band][S]
  std::uint8_t lightness[241];

  explicit VibranceSteps(int amount) {
    for (int band = 0; band < 2; ++band) {
      int f = band == 0 ? amount : amount * 3 / 5;
      for (int s = 0; s <= 240; ++s) {
        int out = s;
        if (s > 5) {
          double gain = double(120 - std::abs(s - 120)) / 120.0 * f / 100.0 + 1.0;
          std::int64_t n = Round(s * gain);
          // A negative amount could drive the saturation below grey; stop there.
          out = int(n > 240 ? 240 : (n < 0 ? 0 : n));
        }
        saturation[band][s] = std::uint8_t(out);
      }
    }
    for (int l = 0; l <= 240; ++l) {
      int out = l;
      if (l > 10) {
        out = ((255 - l) / 50 + 100) * l / 100;
        if (out > 240) out = 240;
      }
      lightness[l] = std::uint8_t(out);
    }
  }

  TColor operator()(TColor c) const {
    int h, s, l;
    ConvertRGBToHLS(GetRValue(c), GetGValue(c), GetBValue(c), h, s, l);
    s = saturation[h > 80 && h < 140][s];
    l = lightness[l];
    int r, g, b;
    ConvertHLSToRGB(h, s, l, r, g, b);
    return RGB(r, g, b);
  }
};

}  // namespace

void BoostSaturationAndLightness(const TBitmap& src, TBitmap& dst) {
  MapColours(src, dst, [](std::uint32_t c) { return BoostedColour(c); });
}

void ApplyVibrance(const TBitmap& src, TBitmap& dst, int amount) {
  VibranceSteps steps(amount);
  MapColours(src, dst, [&steps](std::uint32_t c) { return steps(c); });
}
