#pragma once
// Emergence 1 and 2: the drawing emerges on a black canvas from many thousands of random shapes
// coloured from the source. The first shapes are very large and laid down unconditionally;
// later ones shrink step by step and are kept only when they bring the canvas closer to the
// source. Emergence 1 lays flat-coloured quadrilaterals, Emergence 2 triangles shaded between
// the source colours of their corners.
//
// Both seed the generator with 1969 after the canvas is blackened, so the same source and
// sliders give the same drawing. Sliders: P0 search threshold (and Emergence 2's acceptance
// margin), P1 number of steps ("MAX" on its label triples the shapes per step), P2 contrast of
// the prepared source, P3 and P4 the smallest and largest shape size (P4 is raised to P3, a
// correction that does not stop the render).
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

// Emergence 1. Changes `src` in place (contrast and brightness); `dst` becomes the drawing at
// src's size. Sets the effect index to 22. A stop leaves the shapes drawn so far on black. After
// 800 rejected shapes in a row the drawing is done: the render ends at its next checkpoint as a
// finished one, with the stop flag and the windows left alone. In a finished drawing the pixels
// that no shape reached (shapes leave some on the picture's edges) take the prepared source's
// colour instead of staying black.
void RenderRandomPolygons(TBitmap& src, TBitmap& dst);

// Emergence 2, as Emergence 1 with shaded triangles; sets the effect index to 25.
void RenderShadedTriangles(TBitmap& src, TBitmap& dst);

// A triangle corner: position and colour (0..255 each, single precision).
struct TTriangleCorner {
  int X = 0, Y = 0;
  float R = 0, G = 0, B = 0;
};

// Fills a triangle with colours interpolated linearly between its corners, in single
// precision. Rows run from the top corner's row to the row before the bottom corner's: the
// bottom corner's row is never filled, and a triangle whose corners share one row draws
// nothing. Every span is clipped to the picture and every colour to 0..255.
void ShadeTriangle(TBitmap& picture, const TTriangleCorner (&triangle)[3]);

// --- One trial, as the effects judge a shape of size a whose box on dst is `box` ---
// A trial paints the shape on a copy of dst's a x a area at the box's top-left corner (the
// corners moved by minus that corner) and keeps it when the box then lies closer to src. Only
// the shape's own pixels can change the sums, so these judge those pixels alone. When the shape
// is kept it is drawn onto dst as the painted copy would have been, and its pixels are marked in
// `painted` when one is given (one byte per pixel of dst, rows top-down). They return whether
// the shape was kept.

// The box of a shape of size a around (x, y) on a width x height dst: (x - a div 2, y - a div 2)
// to (x + a div 2, y + a div 2), right and bottom excluded, clipped to the picture.
TRect TrialBox(int x, int y, int a, int width, int height);

// Emergence 1: the quadrilateral's pixels in `colour`; kept when their distance to src falls.
bool TryQuadrilateral(const TBitmap& src, TBitmap& dst, const TPoint (&corners)[4], TColor colour, int a,
                      const TRect& box, std::vector<std::uint8_t>* painted = nullptr);
// Emergence 2: kept when the box's distance to src falls by more than `margin`.
bool TryTriangle(const TBitmap& src, TBitmap& dst, const TTriangleCorner (&corners)[3], int a, const TRect& box,
                 int margin, std::vector<std::uint8_t>* painted = nullptr);
