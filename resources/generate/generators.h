#pragma once
// Painters of the built-in pictures. Each paints one picture procedurally from fixed seeds, at
// the size and in the format its readers expect; the generator program writes them to
// resources/pictures/<Owner>/<Name>.<ext>.
#include "platform/graphics/bitmap.h"

// --- Paper, pencil and ink material (paper.cpp, pencil.cpp) ---
TBitmap PaintPaperTextures();        // Repository/Form4ImageList1: 10 tiles of 256 x 256, 5 per row, 24-bit
TBitmap PaintOldPaper();             // Repository/Image1: 1452 x 1032, grey
TBitmap PaintPencilShadingTiles();   // Repository/RepositoryPencilImageList: 10 tiles of 256 x 205, 24-bit
TBitmap PaintPencilStroke(int which);  // Repository/PencilStroke (0), PencilStroke2 (1): 100 x 100, 24-bit
TBitmap PaintHatchTiles();           // Repository/Form1ImageList1: 9 tiles of 100 x 200, 3 per row, 24-bit
TBitmap PaintPencilLineStrip();      // Form1/Image3: 512 x 166, 24-bit
TBitmap PaintPastelPencil();         // Form1/PencilImage: 500 x 500, grey
TBitmap PaintWatercolourTexture();   // Form1/Watercolor_Texture: 1024 x 768, grey
TBitmap PaintImpastoTexture();       // Form1/impasto_texture: 1024 x 768, grey

// --- Brushes (brushes.cpp) ---
TBitmap PaintBrushStrip();           // Repository/Form1ImageList2: 40 cells of 250 x 250, 5 per row, 24-bit
// Alpha brushes (32-bit): Repository/StandardPaintBrush3D and PaintBrush3D (94 x 95),
// PaintBrushSim (80 x 80), PaintBrushSim2 (54 x 56), PaintBrushSim3 (38 x 39),
// Painting4Brush (507 x 239), Painting4Brush1..4 (255 x 180, 354 x 114, 300 x 126, 223 x 115).
TBitmap PaintAlphaBrush(const char* name);
TBitmap PaintCustomBrushStart();     // Repository/CustomBrush: 64 x 64, 24-bit
TBitmap PaintBrushImage();           // Form1/BrushImage: 250 x 250, 24-bit

// --- Frames (frames.cpp) ---
// The built-in frame pictures, 24-bit, by name (TForm5/<name>): "Frame1" .. "Frame8", "Frame10",
// "Frame11", "frame12" .. "frame14"; a frame band around a white inner area.
TBitmap PaintFrame(const char* name);
TBitmap PaintTransparentFrame();  // Form1/TransparentFrame: 1500 x 1516, 32-bit, a transparent window
TBitmap PaintFrameBackdrop();     // TForm5/Image3: 200 x 200, 24-bit, behind the custom frame's preview
