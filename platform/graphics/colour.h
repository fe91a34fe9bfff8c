#pragma once
#include <cstdint>

// A colour as $00BBGGRR: red in the low byte, blue in the third.
using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) {
  return TColor(r & 255) | (TColor(g & 255) << 8) | (TColor(b & 255) << 16);
}
constexpr int GetRValue(TColor c) { return int(c & 255); }
constexpr int GetGValue(TColor c) { return int((c >> 8) & 255); }
constexpr int GetBValue(TColor c) { return int((c >> 16) & 255); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
