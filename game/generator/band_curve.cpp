#include "game/generator/level_request.h"

#include <algorithm>

BandTarget TargetOf(int32_t band) {
  // The late authored levels sit around two clears in five for the bot; the endless curve starts
  // kinder than that and settles a little below it.
  static constexpr int32_t kClearPercent[kBandCount] = {80, 75, 70, 65, 60};
  return BandTarget{kClearPercent[std::clamp(band, 1, kBandCount) - 1], 10};
}

int32_t BandOfLevel(int32_t levelNumber, int32_t lastAuthored) {
  constexpr int32_t kLevelsPerBand = 10;
  const int32_t past = std::max(levelNumber - lastAuthored - 1, 0);
  const int32_t rising = past / kLevelsPerBand + 1;
  if (rising < kBandCount) {
    return rising;
  }
  // On the plateau: the top band, and every fourth level an easier one for variety.
  const int32_t onPlateau = past - (kBandCount - 1) * kLevelsPerBand;
  return onPlateau % 4 == 3 ? kBandCount - 2 : kBandCount;
}
