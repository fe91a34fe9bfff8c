#include "engine/effects/high_resolution_replay.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/brush_stamps.h"
#include "engine/effects/stroke_records.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using Clock = std::chrono::steady_clock;

// The caption and the result pane follow the replay at this pace: a large replay stamps
// thousands of strokes a second at the start, and repainting a picture of up to 20000 pixels
// a side for each would cost more than the strokes.
constexpr auto kShowInterval = std::chrono::milliseconds(100);

std::size_t PictureBytes(std::int64_t w, std::int64_t h) {
  const std::int64_t stride = (w * 3 + 3) / 4 * 4;
  return std::size_t(stride * h);
}

// The brushes the strokes are stamped with now: the user's when painting 4 has them, else
// the four standard ones.
struct TBrushesInUse {
  bool Custom = false;
  int Count = 4;
  TBrushesInUse() {
    EngineHost& h = Host();
    const std::vector<TBitmap>& custom = h.CustomBrushes();
    Custom = h.CustomBrushesLoaded() && !custom.empty();
    if (Custom) Count = int(custom.size());
  }
  // The brush of a stroke: its own when the brushes in use have it, else one of them at random.
  int Of(const TAngledRect& s) const { return s.BrushIndex < 0 || s.BrushIndex > Count - 1 ? Random(Count) : s.BrushIndex; }
};

// One stroke stamped with `brush` in real pixels: its centre at (x0 + X mx, y0 + Y my) for its
// centre (X, Y) on its model canvas, its sides times `size`. The largest strokes take long at
// ten times the size: the stamp pumps as it goes. Nothing replaces the target meanwhile (the
// replay holds Busy; its canvases are its own).
void StampRecorded(const TAngledRect& s, double x0, double y0, double mx, double my, double size, int brush,
                   const TBrushesInUse& brushes, TBitmap& target) {
  const int R = GetRValue(TColor(s.Color)), G = GetGValue(TColor(s.Color)), B = GetBValue(TColor(s.Color));
  const double x = x0 + s.X * mx, y = y0 + s.Y * my, w = s.Width * size, l = s.Length * size;
  if (brushes.Custom)
    StampCustomBrushStroke(x, y, w, l, s.Angle, target, R, G, B, brush, true);
  else
    StampStandardBrushStroke(x, y, w, l, s.Angle, target, R, G, B, brush, true);
}

class Replay {
 public:
  explicit Replay(double factor) : f_(factor) {}
  ReplayEnd Run();

 private:
  // The half-size canvas enlarged to the full size becomes the result picture.
  void Enlarge();
  // The canvas in its current state becomes the result (the half-size one when no stroke has
  // been stamped at full size yet).
  void Keep();
  void Finish();
  void Restore();

  EngineHost& h_ = Host();
  const double f_;
  int fullW_ = 0, fullH_ = 0;
  TBrushesInUse brushes_;
  TBitmap half_;
  bool full_ = false;      // the full-size canvas is the result picture
  bool replaced_ = false;  // the earlier result has left the pane
  TBitmap previous_;
  int previousW_ = 0, previousH_ = 0;
};

void Replay::Enlarge() {
  // Every pixel is written below: the canvas of up to 1.2 GB is not made white first.
  TBitmap big = TBitmap::Unfilled(fullW_, fullH_);
  if (half_.Empty())
    FillPumping(big, h_.BackgroundColour());
  else
    ResizeBilinear15(half_, big, true);
  // Giving a quarter of a gigabyte back to the system takes a while of its own.
  PumpNow();
  half_ = TBitmap();
  PumpNow();
  previous_ = std::move(h_.ResultPicture());
  replaced_ = true;
  h_.SetResultPicture(std::move(big));
  full_ = true;
  h_.ResultWidth = fullW_;
  h_.ResultHeight = fullH_;
  h_.CenterImages();
  PumpNow();
}

void Replay::Keep() {
  if (!full_) {
    previous_ = std::move(h_.ResultPicture());
    replaced_ = true;
    h_.SetResultPicture(std::move(half_));
  }
  h_.ResultWidth = h_.ResultPicture().Width();
  h_.ResultHeight = h_.ResultPicture().Height();
}

void Replay::Finish() {
  h_.ShowReplayCaption("100 %");
  Keep();
  h_.RefreshResult();
  h_.CenterImages();
  ShowProgress(101, 100, 1, 1);
  h_.Busy = false;
}

void Replay::Restore() {
  if (replaced_) {
    h_.SetResultPicture(std::move(previous_));
    h_.ResultWidth = previousW_;
    h_.ResultHeight = previousH_;
    h_.CenterImages();
  }
  half_ = TBitmap();
  ShowProgress(101, 100, 1, 1);
  h_.Busy = false;
}

ReplayEnd Replay::Run() {
  // The records stay as they are whatever runs while events are pumped.
  const std::vector<TAngledRect> strokes = Strokes().StrokeList;
  const int a = int(strokes.size());
  const TBitmap& source = h_.SourcePicture();
  fullW_ = int(Round(source.Width() * f_));
  fullH_ = int(Round(source.Height() * f_));
  previousW_ = h_.ResultWidth;
  previousH_ = h_.ResultHeight;

  try {
    // Both canvases live at once while the half one is enlarged.
    CheckAllocation(PictureBytes(fullW_, fullH_) + PictureBytes(fullW_ / 2, fullH_ / 2));
    ShowProgress(0, a, 1, 1);
    half_ = TBitmap::Unfilled(fullW_ / 2, fullH_ / 2);
    FillPumping(half_, h_.BackgroundColour());

    const int firstTenth = a / 10;
    Clock::time_point shown{};
    for (int i = 0; i < a; ++i) {
      ShowProgress(i, a, 1, 1);
      Pump();
      const TAngledRect& s = strokes[std::size_t(i)];
      const int brush = brushes_.Of(s);
      if (i < firstTenth) {
        const double m = s.Scale * f_ / 2;
        StampRecorded(s, 0, 0, m, m, m, brush, brushes_, half_);
      } else {
        if (!full_) Enlarge();
        const double m = s.Scale * f_;
        StampRecorded(s, 0, 0, m, m, m, brush, brushes_, h_.ResultPicture());
      }
      const Clock::time_point now = Clock::now();
      if (i == 0 || now - shown >= kShowInterval) {
        shown = now;
        h_.ShowReplayCaption(std::to_string(i) + "/" + std::to_string(a));
        if (full_) h_.RefreshResult();
      }
      Pump();
      if (h_.AbortRender) {
        Finish();
        return ReplayEnd::Stopped;
      }
    }
    Finish();
    return ReplayEnd::Completed;
  } catch (...) {
    Restore();
    throw;
  }
}

}  // namespace

ReplayEnd RenderStrokesHD(double factor) { return Replay(factor).Run(); }

void ReplayStrokesOnto(TBitmap& canvas, const std::vector<TAngledRect>& strokes, double x0, double y0, double scaleX,
                       double scaleY) {
  const TBrushesInUse brushes;
  // A turned rectangle has no one size under two scales: their geometric mean keeps its area.
  const double size = scaleX == scaleY ? scaleX : std::sqrt(scaleX * scaleY);
  for (const TAngledRect& s : strokes) {
    // Drawn before anything is skipped, so the generator moves as in the replay of every stroke.
    const int brush = brushes.Of(s);
    const double mx = s.Scale * scaleX, my = s.Scale * scaleY, m = s.Scale * size;
    // A stroke whose turned square lies wholly off the canvas leaves it as it is.
    const double reach = (double(s.Width) + s.Length) * m;
    const double x = x0 + s.X * mx, y = y0 + s.Y * my;
    if (x + reach < 0 || y + reach < 0 || x - reach > canvas.Width() || y - reach > canvas.Height()) continue;
    StampRecorded(s, x0, y0, mx, my, m, brush, brushes, canvas);
    Pump();
  }
}
