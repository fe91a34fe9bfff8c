#include "engine/effects/high_resolution_replay.h"

#include <chrono>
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

class Replay {
 public:
  explicit Replay(double factor) : f_(factor) {}
  ReplayEnd Run();

 private:
  // The brush a stroke is stamped with now: its own when the brushes in use have it, else one
  // of them at random.
  int Brush(const TAngledRect& s) const;
  void Stamp(const TAngledRect& s, double m, int brush, TBitmap& target) const;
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
  bool custom_ = false;
  int customCount_ = 0;
  TBitmap half_;
  bool full_ = false;      // the full-size canvas is the result picture
  bool replaced_ = false;  // the earlier result has left the pane
  TBitmap previous_;
  int previousW_ = 0, previousH_ = 0;
};

int Replay::Brush(const TAngledRect& s) const {
  const int b = s.BrushIndex;
  if (custom_) return b < 0 || b > customCount_ - 1 ? Random(customCount_) : b;
  return b < 0 || b > 3 ? Random(4) : b;
}

void Replay::Stamp(const TAngledRect& s, double m, int brush, TBitmap& target) const {
  const int R = GetRValue(TColor(s.Color)), G = GetGValue(TColor(s.Color)), B = GetBValue(TColor(s.Color));
  const double x = s.X * m, y = s.Y * m, w = s.Width * m, l = s.Length * m;
  // The largest strokes take long at ten times the size: the stamp pumps as it goes. Nothing
  // replaces the target meanwhile (the replay holds Busy; the half-size canvas is its own).
  if (custom_)
    StampCustomBrushStroke(x, y, w, l, s.Angle, target, R, G, B, brush, true);
  else
    StampStandardBrushStroke(x, y, w, l, s.Angle, target, R, G, B, brush, true);
}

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
  const std::vector<TBitmap>& brushes = h_.CustomBrushes();
  custom_ = h_.CustomBrushesLoaded() && !brushes.empty();
  customCount_ = int(brushes.size());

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
      const int brush = Brush(s);
      if (i < firstTenth) {
        Stamp(s, s.Scale * f_ / 2, brush, half_);
      } else {
        if (!full_) Enlarge();
        Stamp(s, s.Scale * f_, brush, h_.ResultPicture());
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
