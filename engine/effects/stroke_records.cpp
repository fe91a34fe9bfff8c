/*
 * Holds one store of stroke records, built on first use. Committing a run empties the store first
 * for a new painting, then appends the run.
 */
#include "engine/effects/stroke_records.h"

#include "engine/effects/brush_stamps.h"

StrokeRecords& Strokes() {
  static StrokeRecords records;
  return records;
}

void ClearStrokeRecords() {
  StrokeRecords& r = Strokes();
  r.StrokeList.clear();
  r.SvgLines.clear();
}

void CommitStrokes(const std::vector<TAngledRect>& run, bool newPainting) {
  StrokeRecords& r = Strokes();
  if (newPainting) ClearStrokeRecords();
  r.StrokeList.insert(r.StrokeList.end(), run.begin(), run.end());
  // Centre and extent are scaled to picture pixels by each stroke's own Scale: X 10 with Scale 3
  // becomes 30.
  for (const TAngledRect& s : run)
    SvgRotatedRect(double(s.X) * s.Scale, double(s.Y) * s.Scale, double(s.Width) * s.Scale,
                   double(s.Length) * s.Scale, s.Angle, TColor(s.Color));
}
