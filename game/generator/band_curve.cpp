#include "game/generator/level_request.h"

#include <algorithm>

BandTarget TargetOf(int32_t band) {
  // Clear rates of the casual player. The authored levels fall to about 41 % over their last
  // five (35 % on the last one); past them the curve goes on falling slowly and levels out, so
  // the first generated band is as hard as the last authored ones and the top band a little
  // harder.
  static constexpr int32_t kClearPercent[kBandCount] = {40, 38, 36, 33, 30};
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
