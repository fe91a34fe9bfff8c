#pragma once
// A headless host that measures the longest stretch between two event pumps (set its
// PumpInterval to 25 to pump as the window does).
#include <algorithm>
#include <chrono>

#include "engine/headless_host.h"

struct GapHost : HeadlessHost {
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  double longest = 0;
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    const auto now = std::chrono::steady_clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  void Restart() {
    last = std::chrono::steady_clock::now();
    longest = 0;
  }
};
