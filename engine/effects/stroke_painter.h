#pragma once
// The stroke painter that paintings 1 and 8 share: it paints a picture with ten turned copies of
// one brush picture. A scan visits every pixel once; at randomly chosen candidates (more of them
// along edges) it picks the turn whose footprint fits the source best, with the source's mean
// colour under it, and stamps a well-fitting one at once with a small random offset. A second
// phase walks the picture cell by cell, from the bottom right, and stamps again in each cell the
// best fits the scan found, the best last.
//
// The brush is cell 11 (pass 1) or 36 (pass 2) of the store's brush strip, or the user's custom
// brush when the parameters window says so; the store's BrushImage is left holding it. Reads
// P1 (cool-down behind a very good fit) and P2 (how good a fit must be) through the host when it
// needs them. Reseeds the generator with 1969 unless it finds the stop flag set at its start.
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"

// Paints `dst` (the canvas, painted over in place) from `src`. `brushSize` is raised to the
// next even number (at least 2); up to maxStrokes + 1 strokes per cell are stamped again in the
// second phase (none for a negative maxStrokes). A pixel is a candidate when Random(
// candidateRange) reaches 97 minus its edge strength. `pass` (1 or 2) chooses the brush cell
// and the progress stages. A canvas of another size than the source is first given its size.
// Stops at candidates and after each cell when the stop flag is set; the canvas keeps the
// strokes laid so far.
void PaintBrushStrokes(const TBitmap& src, TBitmap& dst, int brushSize, int maxStrokes, int candidateRange,
                       int pass);

// The best fit at candidate (x, y) among `brushes` (square 24-bit pictures of one side, turned
// already), as the scan finds it: the brush whose paint-laying pixels (red below 245) differ
// least from their mean source colour, weighted by the paint; the mean leaves out the source's
// last row and column, the error does not; ties go to the lower index.
struct BrushFit {
  int brush = 0;
  int error = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
};
BrushFit FitBrushes(const TBitmap& src, const std::vector<TBitmap>& brushes, int x, int y);

// Tests: the code that fits the candidates, the same numbers with each: the widest vectors the
// processor offers, vectors every processor has, or plain per-pixel loops.
enum class StrokeFitCode { Widest, Baseline, Plain };
void UseStrokeFitCode(StrokeFitCode code);
