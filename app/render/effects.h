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
// 4 "Painting 1 (watercolor)": smudged colours with brush strokes from a hatched copy
// multiplied in, on watercolour paper.
MethodEnd ProcessPainting();
void PreviewPainting(TBitmap& crop, TBitmap& p);
// 5 "Painting 2": simulated brushes along the edge directions, kept where they fit the photo.
MethodEnd ProcessPainting2();
void PreviewPainting2(TBitmap& crop, TBitmap& p);
// 6 "Painting 3": median filter, then the engine merges patches and finishes the picture.
MethodEnd ProcessPainting3();
void PreviewPainting3(TBitmap& crop, TBitmap& p);
// Its retouch case: the median and the sharpening on a work copy, then the patches drawn into
// the result patch, as the preview does them.
void PatchPainting3(TBitmap& src, TBitmap& dst);
// 7 "Painting 4 (brushstrokes)": brush strokes found on a small model, stamped at full size and
// recorded for the high-resolution replay and the SVG export.
MethodEnd ProcessPainting4();
void PreviewPainting4(TBitmap& crop, TBitmap& p);
// 8 "Painting 5 (watercolor)" and 9 "Painting 6 (oil painting)": one method, the region growing
// with the watercolour paper for 8 and the impasto paper otherwise.
MethodEnd ProcessRegionGrowing();
void PreviewRegionGrowing(TBitmap& crop, TBitmap& p);
// 10 "Pixelation": square dabs of the local mean colour.
MethodEnd ProcessColouredSquares();
void PreviewColouredSquares(TBitmap& crop, TBitmap& p);
// 11 "Colored dots": round dabs of the local mean colour.
MethodEnd ProcessColouredCircles();
void PreviewColouredCircles(TBitmap& crop, TBitmap& p);
// 12 "Vivify photo": ink-dark edges, lifted flat areas, saturation.
MethodEnd ProcessVivify();
void PreviewVivify(TBitmap& crop, TBitmap& p);
// 13 "Merge source and result images": the source mixed with the centred source-sized part of
// the result.
MethodEnd ProcessAlphaBlend();
void PreviewAlphaBlend(TBitmap& crop, TBitmap& p);
// 15 "Painting 7 (brushstrokes)": brush pictures stamped at random, kept where they bring the
// painting closer to the photo, larger first.
MethodEnd ProcessRandomStrokes();
void PreviewRandomStrokes(TBitmap& crop, TBitmap& p);
// 16 "Oil pastel sketch (color)": the same painter with a pencil stroke.
MethodEnd ProcessPencilStrokes();
void PreviewPencilStrokes(TBitmap& crop, TBitmap& p);
// 17 "Cartoon 1": flat patches from region growing, merged, with dark outlines.
MethodEnd ProcessCartoonify();
void PreviewCartoonify(TBitmap& crop, TBitmap& p);
// 18 "Cartoon 2": smoothed colours with ink contours; the engine blurs and textures the picture.
MethodEnd ProcessColourInk();
void PreviewColourInk(TBitmap& crop, TBitmap& p);
// 19 "Vintage photo": vignette, softening, old paper and sepia.
MethodEnd ProcessSepia();
void PreviewSepia(TBitmap& crop, TBitmap& p);
// 20 "Painting 8 (expressive brushstrokes)": turned brushes stamped where they fit the photo.
MethodEnd ProcessExpressivePainting();
void PreviewExpressivePainting(TBitmap& crop, TBitmap& p);
// 21 "Pen & Ink sketch 2": black-and-white ink with the specks cleaned away.
MethodEnd ProcessPenandInkSketch2();
void PreviewPenandInkSketch2(TBitmap& crop, TBitmap& p);
// Its retouch case: the ink on the source patch in place, specks cleaned away three times.
void PatchPenandInkSketch2(TBitmap& src, TBitmap& dst);
// 22 "Emergence": the picture emerges from flat-coloured quadrilaterals on black.
MethodEnd ProcessRandomPolygons();
void PreviewRandomPolygons(TBitmap& crop, TBitmap& p);
// 23 "Pencil sketch 4": rotated pencil strokes along the edges and as tone-dependent hatching.
MethodEnd ProcessNewPencilSketch();
void PreviewNewPencilSketch(TBitmap& crop, TBitmap& p);
// Its retouch case: the strokes on a white patch, without the finishing step.
void PatchNewPencilSketch(TBitmap& src, TBitmap& dst);
// 24 "Pencil sketch 5": layered coloured pencil; the engine finishes the picture.
MethodEnd ProcessPencilSketch5();
void PreviewPencilSketch5(TBitmap& crop, TBitmap& p);
// 25 "Emergence 2": the picture emerges from shaded triangles on black.
MethodEnd ProcessShadedTriangles();
void PreviewShadedTriangles(TBitmap& crop, TBitmap& p);
// 26 "Linear halftoning": lines whose width follows the darkness, drawn on the picture turned
// by P1 degrees and turned back.
MethodEnd ProcessHalfToneLines();
void PreviewHalfToneLines(TBitmap& crop, TBitmap& p);
// Its retouch case: the lines on the turned patch, softened and sharpened once, not finished.
void PatchHalfToneLines(TBitmap& src, TBitmap& dst);
// 27 "Painting 9 (watercolor)": translucent blobs with hatched edges.
MethodEnd ProcessPainting9();
void PreviewPainting9(TBitmap& crop, TBitmap& p);
// 28 "Painting 10 (brushstrokes)": bristle-brush strokes along the edges, broad ones first.
MethodEnd ProcessPainting10();
void PreviewPainting10(TBitmap& crop, TBitmap& p);
// 29 "Abstract": averaged layers of random squares and circles in the source's colours.
MethodEnd ProcessAbstract();
void PreviewAbstract(TBitmap& crop, TBitmap& p);
