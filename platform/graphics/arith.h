#pragma once
// The program's real-to-integer conversions and integer helpers. Every routine states which
// conversion it uses; they are spelled out here so that none depends on the compiler's mood.
#include <cmath>
#include <cstdint>

// Nearest integer, halves to even (the default rounding mode; never std::round). Below 2^51 in
// size, adding and taking away 1.5 * 2^52 leaves exactly the whole number the addition rounded
// to (the spacing there is 1, and the shift is even), without a library call: hot loops round.
// The build keeps strict floating point, so the two steps are not folded.
inline std::int64_t Round(double x) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
  if (!(std::fabs(x) < 2251799813685248.0)) return static_cast<std::int64_t>(std::nearbyint(x));  // 2^51; NaN
  return static_cast<std::int64_t>((x + kShift) - kShift);
}
// Toward zero.
inline std::int64_t Trunc(double x) { return static_cast<std::int64_t>(x); }
// Toward minus infinity.
inline std::int64_t Floor(double x) { return static_cast<std::int64_t>(std::floor(x)); }

// a * b / c with a 64-bit intermediate, halves rounded away from zero. A zero divisor or a
// result outside 32 bits gives -1, as the platform routine it stands in for does.
inline int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t p = std::int64_t(a) * b;
  bool negative = (p < 0) != (c < 0);
  std::uint64_t ap = p < 0 ? std::uint64_t(-p) : std::uint64_t(p);
  std::uint64_t ac = c < 0 ? std::uint64_t(-std::int64_t(c)) : std::uint64_t(c);
  std::uint64_t q = (ap + ac / 2) / ac;
  std::int64_t r = negative ? -std::int64_t(q) : std::int64_t(q);
  if (r > INT32_MAX || r < INT32_MIN) return -1;
  return int(r);
}

inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
