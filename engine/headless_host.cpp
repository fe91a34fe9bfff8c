#include "engine/headless_host.h"

#include "engine/store/repository.h"

HeadlessHost::HeadlessHost()
    : Preview(220, 220), PreviewResult(200, 200), Loader(111, 111, PixelFormat::pf32bit) {
  // A blank spinner frame: fully transparent, so it leaves the preview as it is.
  for (int y = 0; y < Loader.Height(); ++y)
    for (int x = 0; x < Loader.Width(); ++x) Loader.ScanLine(y)[x * 4 + 3] = 0;
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::SetParam(int k, int value, ParamChange how) {
  Params.at(k) = value;
  // A user's change is a stop request; an effect's correction of its own sliders is not.
  if (how == ParamChange::User) AbortRender = true;
}

void HeadlessHost::PreviewText(const std::string& text, int x, int y, TColor colour) {
  PreviewTexts.push_back(text + "@" + std::to_string(x) + "," + std::to_string(y) + "#" +
                         std::to_string(colour));
}

void HeadlessHost::ProgressBegin() {
  Reporting = true;
  BarPosition = 0;
}

void HeadlessHost::ProgressSet(int position) {
  BarPosition = position;
  PercentLabel = std::to_string(position) + "%";
}

void HeadlessHost::ProgressEnd() { Reporting = false; }

void HeadlessHost::StopAtPercentage() {
  ++StopChecks;
  // As the main window's check: nothing happens while the label reads "100%".
  if (PercentLabel != "100%") AbortRender = true;
}

TRepository& HeadlessHost::Repository() {
  if (!repository_) repository_ = std::make_unique<TRepository>();
  return *repository_;
}
