#pragma once
// The one program-wide pseudo-random generator. Seeded effects give the same picture on every
// machine, so its arithmetic is fixed: seed := seed * 134775813 + 1 (mod 2^32) before each draw.
#include <cstdint>

extern std::uint32_t RandSeed;

// Tests set this to log every draw (the range, or -1 for a real), to check the order of draws.
extern void (*RandomLogger)(int range);

// An integer from 0 to n - 1: the upper half of the 64-bit product n * seed (n as unsigned).
inline int Random(int n) {
  if (RandomLogger) RandomLogger(n);
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<int>((std::uint64_t(std::uint32_t(n)) * RandSeed) >> 32);
}

// A real in [0, 1): the new seed * 2^-32.
inline double RandomReal() {
  if (RandomLogger) RandomLogger(-1);
  RandSeed = RandSeed * 134775813u + 1u;
  return double(RandSeed) * (1.0 / 4294967296.0);
}

// The generator's state held in a local variable, for loops whose draws would otherwise wait on
// the global one: Next and Real draw exactly as Random and RandomReal do. Take it with Take(),
// give it back with Give() before anything else draws; not for use while a logger is set.
struct LocalRandom {
  std::uint32_t seed;
  static LocalRandom Take() { return {RandSeed}; }
  void Give() const { RandSeed = seed; }
  int Next(int n) {
    seed = seed * 134775813u + 1u;
    return static_cast<int>((std::uint64_t(std::uint32_t(n)) * seed) >> 32);
  }
  double Real() {
    seed = seed * 134775813u + 1u;
    return double(seed) * (1.0 / 4294967296.0);
  }
};

// The same interface over the global generator, for loops that must let a logger see each draw.
struct GlobalRandom {
  static GlobalRandom Take() { return {}; }
  void Give() const {}
  int Next(int n) { return Random(n); }
  double Real() { return RandomReal(); }
};

// The seed k draws ahead is Multiplier(k) * seed + Increment(k) (mod 2^32): draws far apart in
// one loop turn can then be made side by side instead of one after the other.
constexpr std::uint32_t RandomMultiplier(int k) {
  std::uint32_t m = 1;
  for (int i = 0; i < k; ++i) m *= 134775813u;
  return m;
}
constexpr std::uint32_t RandomIncrement(int k) {
  std::uint32_t c = 0;
  for (int i = 0; i < k; ++i) c = c * 134775813u + 1u;
  return c;
}

// Advances the generator as `count` draws of Random(range) would, for draws whose values the
// caller knows without drawing (Random(1) is always 0). The logger still sees every draw.
void SkipRandom(std::uint64_t count, int range);

// Seeds the generator from the clock's milliseconds (start-up).
void Randomize();
