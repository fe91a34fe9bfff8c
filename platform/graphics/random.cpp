/*
 * Holds the global seed and logger, skips draws with one affine jump unless a logger must see each
 * draw, and seeds from clock milliseconds.
 */
#include "platform/graphics/random.h"

#include <chrono>

std::uint32_t RandSeed = 0;
void (*RandomLogger)(int range) = nullptr;

void SkipRandom(std::uint64_t count, int range) {
  if (RandomLogger) {
    for (std::uint64_t i = 0; i < count; ++i) Random(range);
    return;
  }
  RandSeed = RandomJump::Over(count).From(RandSeed);
}

void Randomize() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  RandSeed = static_cast<std::uint32_t>(ms.count());
}
