/*
 * Tracks one touch's duration and farthest distance from its start, then uses both on release to
 * decide whether the gesture ends or is held on.
 */
#include "framework/input/hold_free_latch.h"

#include <algorithm>

namespace RuvoUtility {

void HoldFreeLatch::Began(engine::Vec3 pos) {
  beganAt_ = pos;
  heldSeconds_ = 0;
  wandered_ = 0;
}

void HoldFreeLatch::Held(float deltaTime, engine::Vec3 pos) {
  heldSeconds_ += deltaTime;
  wandered_ = std::max(wandered_, (pos - beganAt_).Length());
}

bool HoldFreeLatch::Ended(engine::Vec3 pos) {
  // Zero time adds the lift point's distance without lengthening the touch.
  Held(0, pos);
  if (!latched_) {
    latched_ = true;
    return false;
  }
  const bool tap = heldSeconds_ < TapSecond && wandered_ <= TapMoveLimit;
  latched_ = !tap;
  return tap;
}

}  // namespace RuvoUtility
