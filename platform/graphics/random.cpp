#include "platform/graphics/random.h"

#include <chrono>

std::uint32_t RandSeed = 0;
void (*RandomLogger)(int range) = nullptr;

void SkipRandom(std::uint64_t count, int range) {
  if (RandomLogger) {
    for (std::uint64_t i = 0; i < count; ++i) Random(range);
    return;
  }
  // count steps of s := a s + c at once: (a, c) composed with itself by repeated squaring.
  std::uint32_t a = 134775813u, c = 1u, mulAll = 1u, addAll = 0u;
  for (; count != 0; count >>= 1) {
    if (count & 1) {
      mulAll *= a;
      addAll = addAll * a + c;
    }
    c = c * a + c;
    a *= a;
  }
  RandSeed = RandSeed * mulAll + addAll;
}

void Randomize() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  RandSeed = static_cast<std::uint32_t>(ms.count());
}
