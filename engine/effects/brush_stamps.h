#pragma once
// The drawing primitives of the brushstroke painting (painting 4) and of the replay of its
// strokes: a flat rotated rectangle, a real brush stroke stamped onto a picture, and the SVG
// polygon line of one stroke.
//
// Angles are in degrees; a positive angle turns clockwise on the screen (y grows downwards).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

// Bounds of a drawn rectangle; all four edges are inside it.
struct RectBounds {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const RectBounds&) const = default;
};

// The corners of the a x b rectangle centred at (cx, cy) turned by `angle`, each coordinate
// rounded half to even: top-left, top-right, bottom-right, bottom-left at angle 0.
std::array<TPoint, 4> RotatedRectCorners(double cx, double cy, double a, double b, double angle);

// The axis-aligned bounds of the rotated rectangle: half the rounded turned extent either side
// of the rounded centre.
RectBounds RotatedRectBounds(double cx, double cy, double width, double height, double angle);

// Fills and outlines the rotated rectangle in `colour` (polygon with a one-pixel outline) and
// returns RotatedRectBounds, not clamped to the target.
RectBounds DrawRotatedRect(double cx, double cy, double width, double height, double angle, TBitmap& target,
                           TColor colour);

// The pixels that DrawRotatedRect paints, as a mask over a region of the picture: `mask` gets
// (x1 - x0 + 1) x (y1 - y0 + 1) bytes, rows top-down, 1 where the rectangle's fill or outline
// covers the pixel (x0..x1, y0..y1 inclusive, inside the region only). Worked out without
// drawing, for the many candidate strokes that are only measured.
struct MaskRegion {
  int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
  int Width() const { return X1 - X0 + 1; }
  int Height() const { return Y1 - Y0 + 1; }
};
void RotatedRectMask(const std::array<TPoint, 4>& corners, const MaskRegion& region, std::vector<std::uint8_t>& mask);
// The fill's part of those pixels (the outline left out): the stretches X0..X1 of row Y inside
// the region, rows top-down, at most two a row.
struct FillSpan {
  int Y, X0, X1;
};
void RotatedRectFill(const std::array<TPoint, 4>& corners, const MaskRegion& region, std::vector<FillSpan>& spans);
// All of those pixels as runs: row y of the region (Y0..Y1) holds Runs[Start[y - Y0]] up to
// Runs[Start[y - Y0 + 1]] exclusive, each a stretch X0..X1 inclusive, in order from the left,
// neither overlapping nor touching.
struct MaskRuns {
  struct Run {
    int X0, X1;
  };
  MaskRegion Region;
  std::vector<int> Start;
  std::vector<Run> Runs;
  const Run* RowBegin(int y) const { return Runs.data() + Start[std::size_t(y - Region.Y0)]; }
  const Run* RowEnd(int y) const { return Runs.data() + Start[std::size_t(y - Region.Y0) + 1]; }
};
void RotatedRectRuns(const std::array<TPoint, 4>& corners, const MaskRegion& region, MaskRuns& runs);

// Composites one brush stroke centred at (x, y) onto the 24-bit target: the brush resized to
// Floor(width) x Floor(height), its alpha scaled by the opacity slider P3 as it stands now,
// turned by Floor(angle), coloured (dark brush pixels take the colour R, G, B, light ones turn
// dark) and laid over the target by its alpha. A stroke narrower or lower than one pixel
// changes nothing. The standard stamp takes one of the four built-in brushes (0..3); the custom
// stamp takes the user's brush `index` (a valid index of the host's custom brushes) and leaves
// a copy of it in the store's brush slot. With `pumps` events are pumped between the stamp's
// steps and rows (the stop flag is not read): for a large stroke on a target that no handler
// may replace meanwhile.
void StampStandardBrushStroke(double x, double y, double width, double height, double angle, TBitmap& target,
                              int R, int G, int B, int brush, bool pumps = false);
void StampCustomBrushStroke(double x, double y, double width, double height, double angle, TBitmap& target,
                            int R, int G, int B, int index, bool pumps = false);

// The size of painting 4's custom brushes.
inline constexpr int kCustomBrushWidth = 512, kCustomBrushHeight = 256;

// A user's picture as a custom brush of painting 4: its top-left pixel made black, then resized
// by nearest neighbour to 512 x 256 (32-bit, alpha kept).
TBitmap MakeCustomBrush(TBitmap picture);

// One step of the brush optimiser: the brush turned by `angle` degrees (through the
// parallelogram transfer when `plg`, else the engine's own rotation), trimmed to the rows and
// columns whose alpha adds up to 2500 before the middle is reached from either side, and
// stretched to 512 x 256 by nearest neighbour. A trim with no width or height keeps the whole
// turned brush.
TBitmap TurnAndTrimBrush(const TBitmap& brush, int angle, bool plg);
// The pixels whose alpha exceeds 200: what the optimiser maximises over the angles.
int OpaquePixels(const TBitmap& brush);
// The optimiser's choice: the angle 0, 2, ..., 178 with the most opaque pixels after TurnAndTrim
// (the smaller angle on a tie). `step` runs after each angle with the trimmed brush; it returns
// false to give up (the best so far is then returned).
int BestBrushAngle(const TBitmap& brush, bool plg, const std::function<bool(const TBitmap&)>& step = {});

// The SVG polygon element of one stroke (no line end): its four corners as above, the fill
// colour ($00BBGGRR) and the opacity Round((255 - p3) / 255 * 100) / 100, written with a point
// whatever the locale.
std::string SvgPolygonLine(double cx, double cy, double width, double height, double angle, TColor colour,
                           int p3);
// Appends the line of one stroke to the stroke records, with the opacity slider as it stands.
void SvgRotatedRect(double cx, double cy, double width, double height, double angle, TColor colour);
