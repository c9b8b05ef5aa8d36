#pragma once

#include <cstdint>

namespace engine {

// The process-wide seedable pseudo-random generator (deterministic for a given seed).
namespace Random {

void InitState(int32_t seed);
// Integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
int Range(int minInclusive, int maxExclusive);
// Float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);

}  // namespace Random
}  // namespace engine
