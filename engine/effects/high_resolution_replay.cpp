#include "engine/effects/high_resolution_replay.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/brush_stamps.h"
#include "engine/effects/stroke_records.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "engine/worker_crew.h"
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

int ReplayHelpers = -1;

namespace {

// One stroke as the replay into a box stamps it: where, how large, in which colour, with which
// brush picture, and how far from its centre its rows can reach.
struct PlannedStamp {
  double X, Y, Width, Length, Angle, Reach;
  int R, G, B;
  const TBitmap* Brush;
};

// The strokes that can reach `canvas`, in order, each with the brush picture its stamp takes; the
// generator moves and the store's brush slot ends as the stamps one after another leave them.
// On the engine's thread: it reads the host and the store.
std::vector<PlannedStamp> PlanStamps(const TBitmap& canvas, const std::vector<TAngledRect>& strokes, double x0,
                                     double y0, double scaleX, double scaleY, std::vector<TBitmap>& custom) {
  EngineHost& h = Host();
  const TBrushesInUse brushes;
  TRepository& store = h.Repository();
  const std::vector<TBitmap>& list = h.CustomBrushes();
  if (brushes.Custom) custom.assign(list.size(), TBitmap());
  // A turned rectangle has no one size under two scales: their geometric mean keeps its area.
  const double size = scaleX == scaleY ? scaleX : std::sqrt(scaleX * scaleY);
  std::vector<PlannedStamp> plan;
  int slot = -1;  // the user's brush the slot was last given here
  for (const TAngledRect& s : strokes) {
    // Drawn before anything is skipped, so the generator moves as in the replay of every stroke.
    const int brush = brushes.Of(s);
    const double mx = s.Scale * scaleX, my = s.Scale * scaleY, m = s.Scale * size;
    // A stroke whose turned square lies wholly off the canvas leaves it as it is.
    const double reach = (double(s.Width) + s.Length) * m;
    const double x = x0 + s.X * mx, y = y0 + s.Y * my;
    if (x + reach < 0 || y + reach < 0 || x - reach > canvas.Width() || y - reach > canvas.Height()) continue;
    const TBitmap* picture = nullptr;
    if (brushes.Custom) {
      if (brush < 0 || std::size_t(brush) >= list.size()) continue;
      // The brush as the slot holds it for the stamp (a 32-bit copy of the user's), which it keeps
      // after the last stamp.
      if (brush != slot && !(store.Painting4Brush == list[std::size_t(brush)]))
        store.SetPainting4Brush(list[std::size_t(brush)]);
      slot = brush;
      if (custom[std::size_t(brush)].Empty()) custom[std::size_t(brush)] = store.Painting4Brush;
      picture = &custom[std::size_t(brush)];
    } else {
      picture = StandardBrushPicture(brush);
      if (!picture) continue;
    }
    const int R = GetRValue(TColor(s.Color)), G = GetGValue(TColor(s.Color)), B = GetBValue(TColor(s.Color));
    const double w = s.Width * m, l = s.Length * m;
    // The turned stroke's rows lie within its two sides of its centre.
    plan.push_back({x, y, w, l, s.Angle, w + l + 2, R, G, B, picture});
  }
  return plan;
}

}  // namespace

void ReplayStrokesOnto(TBitmap& canvas, const std::vector<TAngledRect>& strokes, double x0, double y0, double scaleX,
                       double scaleY) {
  std::vector<TBitmap> custom;
  const std::vector<PlannedStamp> plan = PlanStamps(canvas, strokes, x0, y0, scaleX, scaleY, custom);
  if (plan.empty() || canvas.Empty()) return;
  const BrushStampSettings settings = CurrentBrushStampSettings();
  // Bands of rows side by side on the processors: each pixel gets the same stamps in the same
  // order as one stamp after another over the whole canvas would give it. Two bands a thread,
  // so that a band of few strokes leaves its thread another one to take.
  const int helpers = ReplayHelpers < 0 ? WorkerCrew::DefaultHelpers() : std::min(ReplayHelpers, WorkerCrew::kMostHelpers);
  const int height = canvas.Height();
  const int bands = helpers > 0 ? std::min(height, 2 * (helpers + 1)) : 1;
  const std::thread::id engine = std::this_thread::get_id();
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
  const std::function<void(int)> band = [&](int i) {
    const int first = int(std::int64_t(height) * i / bands), end = int(std::int64_t(height) * (i + 1) / bands);
    // Only the engine's thread pumps events, between two strokes of a band it took itself.
    const bool pumps = std::this_thread::get_id() == engine;
    try {
      for (const PlannedStamp& p : plan) {
        if (p.Y + p.Reach < first || p.Y - p.Reach > end) continue;
        StampBrushStrokeRows(*p.Brush, p.X, p.Y, p.Width, p.Length, p.Angle, canvas, p.R, p.G, p.B, settings, first, end);
        if (pumps) Pump();
      }
    } catch (...) {
      failures[std::size_t(i)] = std::current_exception();
    }
  };
  {
    WorkerCrew::Lease crew;
    crew->RunAll(bands, band, helpers, [] { Pump(); });
  }
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}
