#pragma once
// The retouch brush's marks on the result picture. While the user drags the brush, each stamp
// tints the part of the result under it (feedback only) and lowers the blend mask there; when
// the stroke ends, the effect drawn anew is blended in through the mask.
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

// One byte per pixel of the result picture: 255 keeps the result, 0 takes the effect, values
// between blend linearly. Stored row by row; read and written as [x][y] like the picture it
// shadows.
class TRetouchMask {
 public:
  class Column {
   public:
    std::uint8_t& operator[](int y) const { return cells_[std::size_t(y) * width_]; }

   private:
    friend class TRetouchMask;
    Column(std::uint8_t* cells, int width) : cells_(cells), width_(std::size_t(width)) {}
    std::uint8_t* cells_;
    std::size_t width_;
  };

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return cells_.empty(); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Column operator[](int x) { return Column(cells_.data() + x, width_); }
  std::uint8_t At(int x, int y) const { return cells_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
  // Row y, `Width()` cells.
  const std::uint8_t* Row(int y) const { return cells_.data() + std::size_t(y) * std::size_t(width_); }
  std::uint8_t* Row(int y) { return cells_.data() + std::size_t(y) * std::size_t(width_); }

  // width x height cells, every one 255 (memory checked first); 0 x 0 empties the mask.
  void Reset(int width, int height);
  // Frees the cells.
  void Clear();

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> cells_;
};

// Where the drawing lies over the photo, for the retouch brush: the photo's top-left corner in the
// drawing's pixels (`Offset`, negative where the drawing was cropped inside the photo), the
// drawing's pixels to one pixel of the photo across and down (`ScaleX`, `ScaleY`: 2 for a
// drawing replayed at twice the photo's size) and the part of the drawing that has photo under
// it and no frame (`Area`, far edges exclusive), for a photo and a drawing of the sizes it
// names. A new drawing makes it at the photo's scale; a crop of either picture moves it, a resize
// of both scales its place, and the high-resolution replay or a resize of one picture alone
// changes its scale, so that a stroke keeps drawing from the part of the photo under it. The
// undo history keeps it with every step.
// A drawing can also lie over the photo turned: a script that turns both pictures and then puts
// back the photo it started from. `Turns` counts the quarter turns, clockwise, that bring the
// photo as its pane shows it to the photo the drawing lies over; the photo's sizes, the offset,
// the scale and the area are those of the photo so turned.
struct TRetouchPairing {
  TPoint Offset;
  TRect Area;
  int SourceWidth = 0, SourceHeight = 0, ResultWidth = 0, ResultHeight = 0;
  double ScaleX = 1, ScaleY = 1;
  int Turns = 0;  // 0 to 3
  bool operator==(const TRetouchPairing&) const = default;
};

// The mask of the current stroke, sized to the result picture.
extern TRetouchMask RetouchMask;
// The brush of the current stroke: a 24-bit square whose red channel is its coverage (0 fully
// covered, 255 outside the brush). Empty between strokes.
extern TBitmap RetouchBrushBitmap;

// Stamps the brush on `patch`, the part of the result picture under it whose top-left pixel
// lies at (x, y) of the result (negative near the edges). For every brush pixel with red bR,
// green bG, blue bB: when bR < 250 the patch pixel is tinted (red and blue raised to at least
// 150 - bR and 150 - bB, green lowered to at most 3 * bG); the mask cell under it, when it lies
// inside the mask, falls to at most bR * s / 100 + (100 - s) * 255 / 100, s being the brush
// strength (5..100) read now. Only lowers the mask, so one stroke keeps, per pixel, the strongest
// coverage of all its stamps. Writes stay inside the patch and the mask.
void StampRetouchMask(TBitmap& patch, int x, int y);
