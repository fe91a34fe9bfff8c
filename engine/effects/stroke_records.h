#pragma once
// The strokes of the current brushstroke painting (painting 4): one record per accepted stroke,
// kept for the high-resolution replay, and one SVG polygon line per stroke for the vector
// export. Both describe the same strokes in the same order: only the end (or stop) of a
// main-window run of painting 4 changes them, and opening a picture empties both.
#include <string>
#include <vector>

// One accepted stroke, in model-canvas units of the pass that found it.
struct TAngledRect {
  int X = 0, Y = 0;           // centre
  int Width = 0, Length = 0;  // extent along x and y before the rotation
  double Angle = 0;           // degrees, clockwise on the screen; a whole number 0..359
  int Color = 0;              // $00BBGGRR
  int Left = 0, Right = 0, Top = 0, Bottom = 0;  // bounding box on the model canvas, clamped
  int Scale = 1;              // model scale: X, Y, Width and Length times Scale are picture pixels
  int BrushIndex = 0;         // standard brush 0..3, or an index into the custom brushes
};

struct StrokeRecords {
  std::vector<TAngledRect> StrokeList;
  std::vector<std::string> SvgLines;  // without the file's header and footer
};

// The program's one store of stroke records.
StrokeRecords& Strokes();

// A new picture was opened or loaded: nothing of the old painting is kept.
void ClearStrokeRecords();

// The end (or stop) of a main-window run: its strokes replace the records of a new painting or
// are appended when the run painted over the previous result. Their SVG lines are written now,
// with the opacity slider as it stands.
void CommitStrokes(const std::vector<TAngledRect>& run, bool newPainting);
