#pragma once
// Per-pixel colour mappings that depend on a pixel's colour alone (the HLS boosts and lifts).
// Photographs repeat colours a lot, so a direct-mapped cache of colour -> result saves most
// conversions; a miss computes the colour exactly as a hit would return it.
#include <cstdint>
#include <vector>

class ColourCache {
 public:
  ColourCache() : slots_(kSize, Slot{kEmpty, 0}) {}
  template <class F>
  std::uint32_t Get(std::uint32_t key, F&& compute) {
    Slot& slot = slots_[(key * 0x9E3779B1u) >> (32 - kBits)];
    if (slot.key != key) {
      slot.key = key;
      slot.value = compute(key);
    }
    return slot.value;
  }

 private:
  struct Slot {
    std::uint32_t key, value;
  };
  static constexpr int kBits = 17;
  static constexpr std::uint32_t kSize = 1u << kBits;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // no 24-bit colour has this value
  std::vector<Slot> slots_;
};
