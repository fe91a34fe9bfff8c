#pragma once
// Raster operations on working pictures: exact integer code, no antialiasing, every write
// clipped to the picture. Rectangles exclude their right and bottom edges.
#include <functional>
#include <span>
#include <vector>

#include "platform/graphics/bitmap.h"

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

// Drawing state on one picture, as a painter holds it: a pen for outlines and lines, a brush
// for fills, and the pen position for MoveTo/LineTo.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& target) : bitmap_(&target) {}
  TBitmap& Bitmap() { return *bitmap_; }

  TColor PenColor = clBlack;
  int PenWidth = 1;
  TColor BrushColor = clWhite;
  bool BrushClear = false;  // shapes are drawn without filling
  TPoint PenPos;

  // Fills with the brush colour; the right and bottom edges are excluded.
  void FillRect(const TRect& r);

  // Draws `picture` with its top-left corner at (x, y). A 32-bit picture is blended by its
  // alpha (straight alpha) onto this one; a 24-bit picture is copied.
  void Draw(int x, int y, const TBitmap& picture);

  // Nearest-neighbour stretch of the whole picture into `dest`; each destination pixel takes
  // the source pixel under its centre.
  void StretchDraw(const TRect& dest, const TBitmap& picture);

  // Copies the `source` rectangle of `picture` into `dest`, stretching (nearest neighbour)
  // when the sizes differ. `picture` may be this canvas's own picture.
  void CopyRect(const TRect& dest, const TBitmap& picture, const TRect& source);

  // Lines, shapes and fills (see raster_shapes.cpp).
  void MoveTo(int x, int y) { PenPos = {x, y}; }
  // A line from the pen position to (x, y) without its end point; the pen moves there.
  void LineTo(int x, int y);
  // Fill with the brush (unless BrushClear) and a one-pixel outline in the pen colour.
  void Polygon(std::span<const TPoint> points);
  // The ellipse inscribed in the rectangle, filled with the brush and outlined with the pen.
  void Ellipse(const TRect& r);
  // Brush fill with a pen outline; right and bottom edges excluded.
  void Rectangle(const TRect& r);
  // Fills with the brush colour the 4-connected area around (x, y) whose pixels have exactly
  // the colour `surface`.
  void FloodFillSurface(int x, int y, TColor surface);

 private:
  TBitmap* bitmap_;
};

// A run of row Y from column X0 to X1, inclusive.
struct TRowRun {
  int Y = 0, X0 = 0, X1 = 0;
  bool operator==(const TRowRun&) const = default;
};

// The pixels that TCanvas::Polygon with the brush on and a pen of `penWidth` paints on a
// width x height picture, fill and outline alike, clipped to the picture, each pixel once:
// `runs` is replaced by the rows from top to bottom, each row's runs from left to right, apart
// from one another (neither overlapping nor touching).
void PolygonRuns(std::span<const TPoint> points, int width, int height, int penWidth,
                 std::vector<TRowRun>& runs);

// The columns that Ellipse(r) covers on row y with a one-pixel pen (fill and outline together):
// left..right, unclipped. False when the row has none.
bool EllipseRowSpan(const TRect& r, int y, int& left, int& right);

// Parallelogram transfer: maps the `source` rectangle of `picture` onto the parallelogram whose
// corners are points[0] (top-left), points[1] (top-right) and points[2] (bottom-left) of
// `target`; each target pixel whose centre lies inside takes the source pixel under it.
void PlgBlt(TBitmap& target, const TPoint points[3], const TBitmap& picture, const TRect& source);
// Corners and source sizes up to this size (in absolute value) are worked out in 64-bit
// integers, larger ones in 128 bits; the pixels are the same either way (tests set it to 0).
extern std::int64_t PlgBltNarrowLimit;
