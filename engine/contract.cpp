#include "engine/contract.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point g_lastPump{};
}  // namespace

void PumpNow() {
  g_lastPump = Clock::now();
  Host().ProcessMessages();
}

void Pump() {
  auto now = Clock::now();
  if (now - g_lastPump >= std::chrono::milliseconds(Host().PumpIntervalMs())) PumpNow();
}
