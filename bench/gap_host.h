#pragma once
// A headless host that measures the longest stretch between two event pumps (set its
// PumpInterval to 25 to pump as the window does).
#include <algorithm>
#include <chrono>

#include "engine/headless_host.h"

struct GapHost : HeadlessHost {
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  double longest = 0;
  int longestAt = -1;  // the progress bar's position when the longest stretch ended (-1: no bar)
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    Note();
  }
  // Closes the current stretch, as a pump would.
  void Note() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last).count();
    if (ms > longest) {
      longest = ms;
      longestAt = Reporting ? BarPosition : -1;
    }
    last = now;
  }
  void Restart() {
    last = std::chrono::steady_clock::now();
    longest = 0;
    longestAt = -1;
  }
};
