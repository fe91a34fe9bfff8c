#pragma once
// The font of the text overlay as the windows hold it: a family name, a size in points, the
// four styles and a colour. Text drawn into pictures is laid out at an explicit pixel size,
// points * 96 / 72, so that no screen or picture resolution changes it.
#include <QFont>
#include <QString>

#include "platform/graphics/colour.h"

struct TTextFont {
  QString Name = "Tahoma";  // the stored name; fontconfig draws its nearest installed family
  int Size = 12;            // points
  bool Bold = false, Italic = false, Underline = false, Strikeout = false;
  TColor Color = clWhite;
  bool operator==(const TTextFont&) const = default;
  // Only the italic style, none of the other three.
  bool ItalicOnly() const { return Italic && !Bold && !Underline && !Strikeout; }
};

// The font at `points` * 96 / 72 pixels (rounded half away from zero), with greyscale
// antialiasing (no sub-pixel colour fringes in pictures).
QFont PixelFont(const TTextFont& font, int points);
inline QFont PixelFont(const TTextFont& font) { return PixelFont(font, font.Size); }

// What a canvas with the font measures for a text: its advance width and the font's line height
// (ascent + descent), in pixels.
struct TTextExtent {
  int Width = 0, Height = 0;
  bool operator==(const TTextExtent&) const = default;
};
TTextExtent MeasureText(const TTextFont& font, const QString& text);
