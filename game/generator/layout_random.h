#pragma once

#include <cstdint>

// The generator's own random sequence (SplitMix64): the same on every platform and standard
// library, unlike the distributions of <random>.
class LayoutRandom {
 public:
  explicit LayoutRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from lo to hi, both included.
  int32_t Between(int32_t lo, int32_t hi) {
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
    return lo + static_cast<int32_t>(Next() % span);
  }
  bool Chance(int32_t percent) { return Between(0, 99) < percent; }

 private:
  uint64_t state_;
};
