// Effect 26, linear halftoning. The engine draws horizontal lines only; the slant comes from
// turning the picture by P1 degrees before and back after. A margin of 25 pixels, filled from
// the strips next to the edges, keeps the turned corners from showing white lines at the edges.
#include <exception>
#include <utility>

#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/linear_halftoning.h"
#include "engine/host.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/raster.h"

namespace {

constexpr int kMargin = 25;

// `source` on a white picture 25 pixels larger on every side, each margin filled from the strip
// next to it in the order left, top, right, bottom (rectangles without their last row and
// column, as they have always been copied).
TBitmap PadForTurning(const TBitmap& source) {
  TBitmap m(source.Width() + 2 * kMargin, source.Height() + 2 * kMargin);
  TCanvas canvas(m);
  canvas.Draw(kMargin, kMargin, source);
  Pump();
  const int w = m.Width(), h = m.Height(), e = 2 * kMargin;
  // Each strip is taken out before it is copied (stretched where the rectangles differ by a
  // pixel), which spares copying the whole picture as a copy within one picture would.
  auto copy = [&](const TRect& dest, const TRect& from) {
    TBitmap strip(from.Width(), from.Height());
    TCanvas(strip).CopyRect(Rect(0, 0, strip.Width(), strip.Height()), m, from);
    canvas.CopyRect(dest, strip, Rect(0, 0, strip.Width(), strip.Height()));
    Pump();
  };
  copy(Rect(0, 0, kMargin, h - 1), Rect(kMargin, 0, e, h - 1));
  copy(Rect(0, 0, w - 1, kMargin), Rect(0, kMargin, w - 1, e));
  copy(Rect(w - kMargin, 0, w - 1, h - 1), Rect(w - e, 0, w - kMargin, h - 1));
  copy(Rect(0, h - kMargin, w - 1, h - 1), Rect(0, h - e, w - 1, h - kMargin));
  return m;
}

// Turns `padded` by `angle` into `out`, draws the lines of that onto `padded` (made white at the
// turned size) and turns the lines back into `out`. The turn back uses the angle of the turn.
// False when a stop came in the first turn: nothing is drawn then, and `out` holds part of the
// turned photo. The lines do not look at the stop flag and the turn back runs to its end, so a
// stop seen after the first turn leaves all the lines, turned back, in `out`.
bool DrawTurned(TBitmap& padded, TBitmap& out, int angle) {
  // Each turn takes `out` to its size before it starts: making a large picture takes a while of
  // its own.
  auto turn = [&](const TBitmap& from, int degrees, bool stoppable) {
    const GrownSize g = RotatedBounds(from.Width(), from.Height(), degrees);
    out.SetPixelFormat(PixelFormat::pf24bit);
    out.SetSize(g.Width, g.Height);
    Pump();
    RotateInto24(from, out, degrees, stoppable);
  };
  turn(padded, angle, true);
  if (Aborted()) return false;
  padded = TBitmap(out.Width(), out.Height());
  Pump();
  RenderHalfToneLines(out, padded);
  turn(padded, -angle, false);
  return true;
}

// The softening and the sharpening that follow the lines; the main window's render reports
// each and lets events through between them.
void Crisp(TBitmap& picture, bool mainWindow) {
  auto checkpoint = [&](int percent) {
    if (!mainWindow) return;
    ShowProgress(percent, 100, 3, 3);
    PumpNow();
  };
  checkpoint(95);
  SoftenBlur(picture);
  checkpoint(97);
  mainWindow ? Sharpen3x3Pumping(picture) : Sharpen3x3(picture);
  checkpoint(99);
  mainWindow ? Sharpen3x3Pumping(picture) : Sharpen3x3(picture);
  checkpoint(100);
}

}  // namespace

MethodEnd ProcessHalfToneLines() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  TBitmap padded;
  try {
    const TBitmap& source = h.SourcePicture();
    CheckAllocation(source.Stride() * std::size_t(source.Height()));
    h.ResultPicture().Assign(source);
    h.CenterImages();
    const int sw = h.SourcePicture().Width(), sh = h.SourcePicture().Height();
    padded = PadForTurning(h.SourcePicture());
    ShowProgress(0, 100, 1, 3);
    PumpNow();
    h.SetResultVisible(false);

    const bool drawn = DrawTurned(padded, h.ResultPicture(), h.Param(1));
    padded = TBitmap();
    if (!drawn) {
      // Stopped before any line: the dispatcher puts back what the result pane held.
      h.SetResultVisible(true);
      return MethodEnd::NothingDrawn;
    }
    PumpNow();

    CutCentre(h.ResultPicture(), sw, sh);
    Crisp(h.ResultPicture(), true);
    FinishEffect(h.ResultPicture(), h.ResultPicture());
    h.SetResultVisible(true);
    return MethodEnd::Finalize;
  } catch (const std::exception&) {
    padded = TBitmap();
    return EndWithoutMemory(3);
  }
}

void PreviewHalfToneLines(TBitmap& crop, TBitmap& p) {
  TBitmap padded = PadForTurning(crop);
  TBitmap turned;
  DrawTurned(padded, turned, Host().Param(1));
  CutCentre(turned, crop.Width(), crop.Height());
  Crisp(turned, false);
  FinishEffect(turned, p);
  Host().Busy = false;
}

void PatchHalfToneLines(TBitmap& src, TBitmap& dst) {
  TBitmap padded = PadForTurning(src);
  TBitmap turned;
  DrawTurned(padded, turned, Host().Param(1));
  CutCentre(turned, src.Width(), src.Height());
  SoftenBlur(turned);
  Sharpen3x3(turned);
  dst = std::move(turned);
}
