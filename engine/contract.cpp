#include "engine/contract.h"

#include <chrono>

#include "platform/graphics/memory.h"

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

const TBitmap& SourcePixels(const TBitmap& picture, const TBitmap& dst, TBitmap& copy) {
  if (picture.Format() == PixelFormat::pf24bit && &picture != &dst) return picture;
  CheckAllocation(std::size_t(picture.Width()) * picture.Height() * 3);
  copy = picture;
  copy.SetPixelFormat(PixelFormat::pf24bit);
  return copy;
}
