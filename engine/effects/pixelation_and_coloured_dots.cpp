#include "engine/effects/pixelation_and_coloured_dots.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/distances.h"
#include "engine/progress.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using i64 = std::int64_t;

// The main window's render, as opposed to the live preview and the retouch brush.
bool MainWindowRun() { return Host().Busy && !Host().RetouchMode; }

// The drawing becomes the result picture, and the pane shows it.
void ShowInResult(const TBitmap& drawing) {
  EngineHost& h = Host();
  h.ResultPicture() = drawing;
  h.RefreshResult();
}

// Whether a dab goes on the spot around (cx, cy) with half-width `reach`, and its colour: the
// source's mean over the window's cells (column 0 and row 0 never count).
bool DabWanted(const TBitmap& src, const TBitmap& drawing, int cx, int cy, int reach, int p0, TColor& colour) {
  const int W = src.Width(), H = src.Height();
  const int x0 = std::max(cx - reach, 1), x1 = std::min(cx + reach, W - 1);
  const int y0 = std::max(cy - reach, 1), y1 = std::min(cy + reach, H - 1);
  if (x0 > x1 || y0 > y1) return false;  // no cells: every mean, spread and difference is 0
  const int pixels = x1 - x0 + 1;
  const i64 n = i64(pixels) * (y1 - y0 + 1);
  const WindowSums sums = WindowSumsAndDistance(src, drawing, x0, y0, x1, y1);
  const i64* s = sums.a;
  const i64* a = sums.b;
  const i64 difference = sums.distance;
  const int m[3] = {int(s[0] / n), int(s[1] / n), int(s[2] / n)};
  colour = RGB(m[2], m[1], m[0]);
  // A spot that is still white always gets a dab.
  if (a[0] / n > 250 && a[1] / n > 250 && a[2] / n > 250) return true;
  // Otherwise spread div n + 15 + P0 < difference div n, i.e. spread < room * n; the spread
  // sum only grows, so it stops counting once it has reached that.
  const i64 room = difference / n - 15 - p0;
  if (room <= 0) return false;
  const i64 limit = room * n;
  i64 spread = 0;
  for (int y = y0; y <= y1; ++y) {
    spread += RowDistanceToColour(src.ScanLine(y) + std::size_t(x0) * 3, pixels, m);
    if (spread >= limit) return false;
  }
  return true;
}

void RenderDabs(const TBitmap& src, TBitmap& drawing, bool round) {
  EngineHost& h = Host();
  if (MainWindowRun()) ShowInResult(h.SourcePicture());
  Pump();
  const int W = src.Width(), H = src.Height();
  drawing.SetPixelFormat(PixelFormat::pf24bit);
  drawing.SetSize(W, H);
  drawing.Fill(clWhite);
  ShowProgress(0, 50, 1, 1);
  // Events flow after the whole-picture copies; the stop flag is read at the dabs as ever.
  Pump();
  if (h.Param(4) < h.Param(3)) h.SetParam(3, h.Param(4), ParamChange::Correction);
  const int largest = h.Param(4) / 5 + 3, smallest = h.Param(3) / 5 + 2;
  const int sizes = largest - smallest + 1;

  for (int r = largest; r >= smallest; --r) {
    ShowProgress(largest - r, largest - smallest, 1, 1);
    Pump();
    ShowPreviewProgress(drawing, -1);
    const int dabs = DabCount(W, H, r, sizes, h.Param(1), h.Busy);
    for (int i = 0; i <= dabs; ++i) {
      if (Aborted()) {
        // Only the main window's render shows its partial drawing; the preview and the retouch
        // brush leave the result picture alone.
        if (MainWindowRun() && !PreviewMode()) ShowInResult(drawing);
        return;
      }
      const int cx = Random(W - 1);
      const int cy = Random(H - 1);
      if (h.Busy) Pump();
      TColor colour;
      if (!DabWanted(src, drawing, cx, cy, r / 2, h.Param(0), colour)) continue;
      TCanvas canvas(drawing);
      canvas.BrushColor = colour;
      const TRect box = Rect(cx - r, cy - r, cx + r, cy + r);
      if (round) {
        canvas.PenColor = RGB(std::max(GetRValue(colour) - 10, 0), std::max(GetGValue(colour) - 10, 0),
                              std::max(GetBValue(colour) - 10, 0));
        canvas.Ellipse(box);
      } else {
        canvas.FillRect(box);
      }
    }
    if (MainWindowRun() && !PreviewMode()) ShowInResult(drawing);
  }
  AdjustSaturation(drawing, (h.Param(2) - 50) * 2);
  ShowProgress(100, 100, 1, 1);
  if (MainWindowRun()) {
    TCanvas(h.ResultPicture()).Draw(0, 0, drawing);
    h.RefreshResult();
  }
  h.SetCursor(TCursor::Default);
  h.Busy = false;
}

}  // namespace

int DabCount(int width, int height, int r, int sizes, int p1, bool busy) {
  i64 u = ((i64(width) * height / (i64(r) * r)) / sizes) * p1 / 255 * 300 + 1;
  if (!busy && u < 5000) u *= 3;
  return int(std::min<i64>(u, 100000));
}

void RenderColouredSquares(const TBitmap& src, TBitmap& drawing) { RenderDabs(src, drawing, false); }

void RenderColouredCircles(const TBitmap& src, TBitmap& drawing) { RenderDabs(src, drawing, true); }
