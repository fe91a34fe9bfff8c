/*
 * Keeps engine loops responsive. Pump processes events only once the host's interval has passed
 * since PumpNow last stamped the time. FillPumping and CopyPumping call PumpAtRow before touching
 * each row and fetch row addresses afterwards, because handlers may replace the picture.
 * SourcePixels gives a 24-bit reading copy whenever the picture is not 24-bit or is the
 * destination itself.
 */
#include "engine/contract.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/graphics/memory.h"

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point g_lastPump{};
}  // namespace

void PumpNow() {
  // The stamp is taken before the events run, so time spent in handlers counts toward the next
  // interval.
  g_lastPump = Clock::now();
  Host().ProcessMessages();
}

void Pump() {
  auto now = Clock::now();
  if (now - g_lastPump >= std::chrono::milliseconds(Host().PumpIntervalMs())) PumpNow();
}

const TBitmap& SourcePixels(const TBitmap& picture, const TBitmap& dst, TBitmap& copy) {
  if (picture.Format() == PixelFormat::pf24bit && &picture != &dst) return picture;
  // Three bytes per pixel, so a 4000 x 3000 picture checks 36,000,000 bytes.
  CheckAllocation(std::size_t(picture.Width()) * picture.Height() * 3);
  copy = picture;
  copy.SetPixelFormat(PixelFormat::pf24bit);
  return copy;
}

void FillPumping(TBitmap& picture, TColor colour) {
  if (picture.Empty()) return;
  const std::uint8_t bgr[3] = {std::uint8_t(GetBValue(colour)), std::uint8_t(GetGValue(colour)),
                              std::uint8_t(GetRValue(colour))};
  std::uint8_t* first = picture.ScanLine(0);
  for (int x = 0; x < picture.Width(); ++x) std::memcpy(first + 3 * std::size_t(x), bgr, 3);
  const std::size_t bytes = std::size_t(picture.Width()) * 3;
  for (int y = 1; y < picture.Height(); ++y) {
    PumpAtRow(y);
    // Row 0 was filled pixel by pixel; every later row is a copy of it, fetched again after the
    // pump.
    std::memcpy(picture.ScanLine(y), picture.ScanLine(0), bytes);
  }
}

TBitmap CopyPumping(const TBitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  const PixelFormat format = picture.Format();
  TBitmap copy = TBitmap::Unfilled(w, h);
  const std::size_t bpp = picture.BytesPerPixel();
  for (int y = 0; y < h; ++y) {
    PumpAtRow(y);
    // When a handler changed the picture during the pump, the whole new picture is copied instead,
    // in 24 bits.
    if (picture.Width() != w || picture.Height() != h || picture.Format() != format) {
      copy = picture;
      copy.SetPixelFormat(PixelFormat::pf24bit);
      return copy;
    }
    const std::uint8_t* s = picture.ScanLine(y);
    std::uint8_t* d = copy.ScanLine(y);
    if (bpp == 3)
      std::memcpy(d, s, std::size_t(w) * 3);
    else
      for (int x = 0; x < w; ++x, s += bpp, d += 3) std::memcpy(d, s, 3);
  }
  return copy;
}
