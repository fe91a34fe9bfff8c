#pragma once
// The one program-wide pseudo-random generator. Seeded effects give the same picture on every
// machine, so its arithmetic is fixed: seed := seed * 134775813 + 1 (mod 2^32) before each draw.
#include <cstdint>

extern std::uint32_t RandSeed;

// Tests set this to log every draw (the range, or -1 for a real), to check the order of draws.
extern void (*RandomLogger)(int range);

// The generator's step on a seed of the caller's: an integer from 0 to n - 1, the upper half of
// the 64-bit product n * seed (n as unsigned). Lets a routine look ahead at the numbers to come.
inline int RandomFrom(std::uint32_t& seed, int n) {
  seed = seed * 134775813u + 1u;
  return static_cast<int>((std::uint64_t(std::uint32_t(n)) * seed) >> 32);
}

// An integer from 0 to n - 1 from the global generator.
inline int Random(int n) {
  if (RandomLogger) RandomLogger(n);
  return RandomFrom(RandSeed, n);
}

// A real in [0, 1): the new seed * 2^-32.
inline double RandomReal() {
  if (RandomLogger) RandomLogger(-1);
  RandSeed = RandSeed * 134775813u + 1u;
  return double(RandSeed) * (1.0 / 4294967296.0);
}

// Seeds the generator from the clock's milliseconds (start-up).
void Randomize();
