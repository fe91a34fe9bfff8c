/*
 * Builds the overlay's QFont at a fixed pixel size and measures text with that same font.
 */
#include "platform/qt/text_font.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/graphics/arith.h"

QFont PixelFont(const TTextFont& font, int points) {
  QFont f(font.Name);
  // 12 points give 12 * 96 / 72 = 16 pixels, and any size that comes out below one pixel is held
  // at 1.
  f.setPixelSize(std::max(MulDiv(points, 96, 72), 1));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.Strikeout);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  return f;
}

TTextExtent MeasureText(const TTextFont& font, const QString& text) {
  const QFontMetrics m(PixelFont(font));
  return {m.horizontalAdvance(text), m.height()};
}
