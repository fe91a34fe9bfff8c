#pragma once
// The store of built-in pictures and texts, and the main window's hidden pictures that the
// engine reads. Pictures are kept decoded, in the format their readers ask for: colour
// pictures as 24-bit, brushes with transparency as 32-bit, grey pictures as 24-bit with equal
// channels. Everything but the three brush slots and the current paper tile is read-only.
#include <stdexcept>
#include <string>

#include "engine/text_list.h"
#include "platform/graphics/bitmap.h"

// A brush the store refuses (unreadable, too large, no memory for it); the message says why, in
// the current language. The slot keeps the brush it had.
class EBrushError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest side of a brush slot, in pixels.
inline constexpr int kMaxBrushSide = 20000;

class TRepository {
 public:
  // Loads every built-in picture and text list.
  TRepository();

  // --- The store ---
  TBitmap Image1;                    // old paper, 1452 x 1032 (grey)
  TBitmap Form1ImageList1;           // 9 hatch tiles of 100 x 200, 3 per row
  TBitmap Form1ImageList2;           // 40 brush cells of 250 x 250, 5 per row
  TBitmap Form4ImageList1;           // 10 paper textures of 256 x 256, 5 per row
  TBitmap RepositoryPencilImageList; // 10 pencil-shading tiles of 256 x 205, 5 per row
  TBitmap PencilStroke, PencilStroke2;  // 100 x 100 each
  TBitmap PaintBrush3D;              // 32-bit, writable slot (painting 10)
  TBitmap StandardPaintBrush3D;      // 32-bit, 94 x 95
  TBitmap PaintBrushSim;             // 32-bit, 80 x 80
  TBitmap PaintBrushSim2;            // 32-bit, 54 x 56
  TBitmap PaintBrushSim3;            // 32-bit, 38 x 39
  TBitmap Painting4Brush;            // 32-bit, writable slot (painting 4)
  TBitmap Painting4Brush1, Painting4Brush2, Painting4Brush3, Painting4Brush4;  // 32-bit
  TBitmap CustomBrush;               // 24-bit, writable slot (paintings 7 and 8)

  // --- The main window's hidden pictures ---
  TBitmap Image4;              // the current paper-texture tile, 256 x 256
  TBitmap Image3;              // pencil line strip, 512 x 166
  TBitmap PencilImage;         // oil pastel pencil stroke, 500 x 500 (grey)
  TBitmap BrushImage;          // scratch picture of the brush engines, 250 x 250
  TBitmap Watercolor_Texture;  // 1024 x 768 (grey)
  TBitmap impasto_texture;     // 1024 x 768 (grey)

  // --- Texts ---
  TextList EnglishText;

  // --- Writers of the brush slots ---
  // "Load custom brush" of paintings 7 and 8: CustomBrush := a white 24-bit square of side
  // max(w, h) * 142 div 100 with the picture (w x h) drawn at ((side - w) div 2,
  // (side - h) div 2). The file may be BMP, JPEG or PNG (transparency flattened onto white).
  void LoadCustomBrush(const std::string& path);
  void SetCustomBrush(const TBitmap& picture);
  // "Load custom brush" of painting 10: PaintBrush3D := the transparent PNG file, any size.
  void LoadPaintBrush3D(const std::string& path);
  void SetPaintBrush3D(const TBitmap& brush);
  // "Reset brush": PaintBrush3D := StandardPaintBrush3D.
  void ResetPaintBrush3D();
  // The custom brush of painting 4 in use (the brush list window, the parameter-file loader
  // and painting 4 itself write it): a 32-bit copy of `brush`.
  void SetPainting4Brush(const TBitmap& brush);
};
