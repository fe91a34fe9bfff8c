#include "platform/graphics/random.h"

#include <chrono>

std::uint32_t RandSeed = 0;
void (*RandomLogger)(int range) = nullptr;

void Randomize() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  RandSeed = static_cast<std::uint32_t>(ms.count());
}

RandomJump RandomJump::Over(std::uint64_t draws) {
  RandomJump result, step{134775813u, 1u};
  for (; draws; draws >>= 1, step = step.Then(step))
    if (draws & 1) result = result.Then(step);
  return result;
}
