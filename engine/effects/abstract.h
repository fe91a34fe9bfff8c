#pragma once
// Effect 29, abstract: layers of white sheets sprinkled with random squares and circles in the
// source's colours under their centres, shapes shrinking from layer to layer; the layers are
// averaged, then given local contrast and saturation.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/bitmap.h"

// Draws `src` into `dst` (24-bit, the source's size). `size` (P0) sets the base shape size
// from the source pane's width, `layers` (0..256) the number of layers beyond the first and,
// with `size`, the seed. Reads P2, P3 and P4 itself. The stop flag is read after each layer: a
// stop averages the layers drawn so far and still runs the contrast and saturation steps.
void RenderAbstract(const TBitmap& src, TBitmap& dst, int size, int layers);

// Base shape size for the size argument and a source pane `paneWidth` pixels wide.
int AbstractBaseSize(int size, int paneWidth);

// One shape of a layer, in the colour of the source under its centre (x, y). A square fills
// columns x - half .. x + half - 1 and the same rows; a circle is the ellipse inscribed in
// (x - half, y - half, x + half, y + half) with a one-pixel outline in its own colour.
struct AbstractShape {
  int x = 0, y = 0, half = 0;
  bool square = false;
  std::uint8_t b = 0, g = 0, r = 0;
};

// The shapes of layer j of 0..layers, drawn from the generator in their order (per shape its
// size, then x, then y).
std::vector<AbstractShape> DrawAbstractLayer(const TBitmap& src, int j, int layers, int base);

// What a layer adds to the per-channel sums: the shapes painted in order on a white sheet, so
// that each pixel has the colour of the last shape covering it, or white. The sums are kept as
// differences along each row (blue, green, red tables of width x height, modulo 2^16): a span
// of one colour costs two updates, whatever its length. Sums of up to 257 layers fit.
void AddAbstractLayer(std::span<const AbstractShape> shapes, int width, int height,
                      std::uint16_t* const diff[3]);

// Turns the row differences back into sums, in place.
void AbstractSumsFromDifferences(int width, int height, std::uint16_t* const diff[3]);
