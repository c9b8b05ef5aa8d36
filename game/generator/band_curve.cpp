#include "game/generator/level_request.h"

#include <algorithm>

BandTarget TargetOf(int32_t band) {
  // Measured with the bot on the band's shapes: the curve falls slowly from easy to the plateau
  // of the top band, which is still kinder than the last authored levels.
  static constexpr int32_t kClearPercent[kBandCount] = {85, 78, 70, 62, 55};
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
