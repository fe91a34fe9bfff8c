#pragma once
// The main window's effect methods and the live preview's cases, one pair per effect. The
// render table (render.cpp) pairs them with their effect numbers.
#include "app/render/render.h"
#include "platform/graphics/bitmap.h"

// 14 "Frame, texture and text only": the source with the finishing options, nothing else.
MethodEnd ProcessNoFilter();
void PreviewNoFilter(TBitmap& crop, TBitmap& p);

// 0 "Pencil sketch 1": the drawing is made on the picture turned by 30 degrees and turned back.
MethodEnd ProcessPencilSketch();
void PreviewPencilSketch(TBitmap& crop, TBitmap& p);
// Its retouch case: the preview's steps, always with the engine's own rotation.
void PatchPencilSketch(TBitmap& src, TBitmap& dst);
// 1 "Pencil sketch 2 (b&w)": the engine draws straight into the result and finishes it.
MethodEnd ProcessSobelFilter();
void PreviewSobelFilter(TBitmap& crop, TBitmap& p);
// 2 "Pencil sketch 3 (color)": as effect 1, with the colour pass.
MethodEnd ProcessColourSobel();
void PreviewColourSobel(TBitmap& crop, TBitmap& p);
// 3 "Pen & Ink sketch 1": hatching from the built-in tiles; the engine finishes the picture.
MethodEnd ProcessPenandInkSketch();
void PreviewPenandInkSketch(TBitmap& crop, TBitmap& p);
// 18 "Cartoon 2": smoothed colours with ink contours; the engine blurs and textures the picture.
MethodEnd ProcessColourInk();
void PreviewColourInk(TBitmap& crop, TBitmap& p);
// 21 "Pen & Ink sketch 2": black-and-white ink with the specks cleaned away.
MethodEnd ProcessPenandInkSketch2();
void PreviewPenandInkSketch2(TBitmap& crop, TBitmap& p);
// Its retouch case: the ink on the source patch in place, specks cleaned away three times.
void PatchPenandInkSketch2(TBitmap& src, TBitmap& dst);
// 23 "Pencil sketch 4": rotated pencil strokes along the edges and as tone-dependent hatching.
MethodEnd ProcessNewPencilSketch();
void PreviewNewPencilSketch(TBitmap& crop, TBitmap& p);
// Its retouch case: the strokes on a white patch, without the finishing step.
void PatchNewPencilSketch(TBitmap& src, TBitmap& dst);
// 24 "Pencil sketch 5": layered coloured pencil; the engine finishes the picture.
MethodEnd ProcessPencilSketch5();
void PreviewPencilSketch5(TBitmap& crop, TBitmap& p);
// 29 "Abstract": averaged layers of random squares and circles in the source's colours.
MethodEnd ProcessAbstract();
void PreviewAbstract(TBitmap& crop, TBitmap& p);
