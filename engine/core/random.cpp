#include "engine/core/random.h"

#include <random>

namespace engine::Random {
namespace {

std::mt19937& Generator() {
  static std::mt19937 generator(12345u);
  return generator;
}

}  // namespace

void InitState(int32_t seed) {
  Generator().seed(static_cast<uint32_t>(seed));
}

int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    return minInclusive;
  }
  // Drawn by hand rather than with uniform_int_distribution, whose algorithm differs between
  // standard libraries; a seed must give the same levels on every platform.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t value = (static_cast<uint64_t>(Generator()()) * span) >> 32;
  return static_cast<int>(minInclusive + static_cast<int64_t>(value));
}

float Range(float minInclusive, float maxInclusive) {
  float unit = static_cast<float>(Generator()()) / 4294967295.0f;
  return minInclusive + (maxInclusive - minInclusive) * unit;
}

}  // namespace engine::Random
