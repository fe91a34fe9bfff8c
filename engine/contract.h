#pragma once
// What every engine routine shares: pumping events at checkpoints, reading the stop flag and
// telling the kinds of run apart.
#include "engine/host.h"

// Processes pending events when at least the host's pump interval has passed since the last
// pump, so that loops with fine checkpoints do not spend their time in the event loop.
// Pictures may be replaced by handlers that run inside: never keep a row pointer across it.
void Pump();
// Processes pending events now.
void PumpNow();

// For long picture loops without a checkpoint of their own: pumps (time-limited) at the start
// of every kPumpRows-th row. Row 0 never pumps, so pictures shorter than a block never do.
// Fetch row addresses after the call. It never reads the stop flag: a stopped render leaves
// what it left before. Returns true on a pump row, where the caller reads its sliders again.
inline constexpr int kPumpRows = 128;
inline bool PumpAtRow(int y) {
  if (y == 0 || y % kPumpRows != 0) return false;
  Pump();
  return true;
}

// The whole 24-bit picture in one colour, with events pumped between rows (the caller's own picture).
// A fresh picture of many megabytes takes a while to fill, most of it the system handing out
// its pages: made with TBitmap::Unfilled and filled here, that time is shared between pumps.
void FillPumping(TBitmap& picture, TColor colour);

// A 24-bit copy of `picture`, made row by row with pumps for the same reason. Should a handler
// replace the picture meanwhile, the copy is of the new one.
TBitmap CopyPumping(const TBitmap& picture);

// The stop request; read it again after every pump.
inline bool Aborted() { return Host().AbortRender; }
// Preview mode: the parameters window is shown (read where it matters, never cached).
inline bool PreviewMode() { return Host().PreviewVisible(); }

// PumpAtRow for engines that process events only outside preview mode: the preview draws a
// short crop into a picture of its own.
inline bool PumpAtRowOutsidePreview(int y) {
  if (y == 0 || y % kPumpRows != 0 || PreviewMode()) return false;
  Pump();
  return true;
}

// A main-window render that may show its partial result in the result pane.
inline bool DrawsInResult() {
  EngineHost& h = Host();
  return h.Busy && !h.RetouchMode && !h.PreviewVisible();
}

// Sets the hourglass cursor for its lifetime.
class HourGlass {
 public:
  HourGlass() { Host().SetCursor(TCursor::HourGlass); }
  ~HourGlass() { Host().SetCursor(TCursor::Default); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};

// `picture` as an engine reads it while it writes `dst`: the picture itself when it is 24-bit
// and not `dst`, otherwise `copy` made a 24-bit copy of it.
const TBitmap& SourcePixels(const TBitmap& picture, const TBitmap& dst, TBitmap& copy);
