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

// A run of draws as one affine step of the seed: after them the seed is seed * mul + add. Lets a
// loop find the seed that any later draw will start from without making the draws in between,
// so it can visit pixels in another order than the one they draw in and still get each pixel's
// own number.
struct RandomJump {
  std::uint32_t mul = 1, add = 0;
  // The jump over `draws` draws.
  static constexpr RandomJump Over(std::uint64_t draws) {
    RandomJump result, step{134775813u, 1u};
    for (; draws; draws >>= 1, step = step.Then(step))
      if (draws & 1) result = result.Then(step);
    return result;
  }
  constexpr std::uint32_t From(std::uint32_t seed) const { return seed * mul + add; }
  // This jump followed by `next`.
  constexpr RandomJump Then(const RandomJump& next) const {
    return {mul * next.mul, add * next.mul + next.add};
  }
};

// The value Random(n) gives when the draw leaves the seed at `seed`.
inline int RandomFrom(std::uint32_t seed, int n) {
  return static_cast<int>((std::uint64_t(std::uint32_t(n)) * seed) >> 32);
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
    return RandomFrom(seed, n);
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

// Advances the generator as `count` draws of Random(range) would, for draws whose values the
// caller knows without drawing (Random(1) is always 0). The logger still sees every draw.
void SkipRandom(std::uint64_t count, int range);

// Seeds the generator from the clock's milliseconds (start-up).
void Randomize();
