#include "engine/progress.h"

#include <algorithm>
#include <string>

#include "engine/contract.h"

void ShowProgress(int current, int maximum, int stage, int stages) {
  EngineHost& h = Host();
  if (!h.Busy || stages == 0 || h.FinalizeRunning) return;
  if (current == 0 && stage == 1) h.ProgressBegin();
  if (current >= maximum && stage >= stages) {
    h.ProgressEnd();
    return;
  }
  // Degenerate pictures can report a maximum of 0; it only ever counts as 1 here, so that a
  // call meant to end the display still ends it above.
  std::int64_t max = std::max(maximum, 1);
  std::int64_t raw = (std::int64_t(current) * 101 / max + std::int64_t(stage - 1) * 100) / stages;
  int position = int(std::clamp<std::int64_t>(raw, 0, 100));
  h.ProgressSet(position);
  if (current < maximum && position >= h.StopPercent() && !h.AbortRender) h.StopAtPercentage();
}

void ShowPreviewProgress(const TBitmap& picture, int percent) {
  EngineHost& h = Host();
  if (!h.PreviewVisible()) return;
  Pump();
  TBitmap& preview = h.PreviewImage();
  TCanvas canvas(preview);
  canvas.StretchDraw(Rect(0, 0, preview.Width(), preview.Height()), picture);
  canvas.Draw(57, 57, h.LoaderFrame());
  h.RefreshPreview();
  Pump();
  if (percent < 0) return;
  std::string text = std::to_string(percent) + " %";
  int mid = preview.Width() / 2;
  h.PreviewText(text, mid - 7, 106, clBlack);
  h.PreviewText(text, mid - 8, 105, clWhite);
  h.RefreshPreview();
}
