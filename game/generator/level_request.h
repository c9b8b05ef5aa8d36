#pragma once

#include <cstdint>

// What a generated level is made from. The same request always gives the same level, byte for
// byte: the seed drives the generator's own random sequence and every position sits on a grid.
struct LevelRequest {
  int32_t band = 1;         // 1 (easiest) to kBandCount
  uint32_t seed = 0;        // the layout's seed
  int32_t levelNumber = 0;  // the number the level's LevelComponent carries
  // Nudges the band's crowd: each step one enemy more (or fewer) and, every second step, one
  // obstacle. The prover turns it when a band's candidates come out too easy or too hard.
  int32_t tweak = 0;
};

// The steps a tweak may take either way.
inline constexpr int32_t kMaxTweak = 3;

// The bands a generated level can belong to.
inline constexpr int32_t kBandCount = 5;

// What a band asks of a level: how often the human-like bot should clear it, in percent, and
// how far from that a proven level may lie.
struct BandTarget {
  int32_t clearPercent = 0;
  int32_t tolerancePercent = 10;
};

BandTarget TargetOf(int32_t band);

// The band of a level past `lastAuthored`: difficulty rises one band every ten levels, then
// stays on the top band, with every fourth level there a breather two bands lower.
int32_t BandOfLevel(int32_t levelNumber, int32_t lastAuthored);

// The first level of `band` past the authored levels (the band's level in BandOfLevel's curve).
inline int32_t FirstLevelOfBand(int32_t band, int32_t lastAuthored) {
  return lastAuthored + 1 + (band - 1) * 10;
}
