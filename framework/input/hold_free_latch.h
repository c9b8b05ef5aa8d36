#pragma once

#include "engine/core/vec.h"

namespace RuvoUtility {

// Hold-free running, for players who cannot keep a finger down: the first touch's release is
// held back, so the one-finger gesture goes on as if the finger were still down; a later touch
// re-aims it (its moves steer as a held finger's do) and its release is held back as well,
// unless it was a tap (short and nearly still), which passes and ends the gesture.
class HoldFreeLatch {
 public:
  static constexpr float TapSecond = 0.3f;   // a tap is shorter than this
  static constexpr float TapMoveLimit = 24;  // pixels a tap may wander from where it began

  void Began(engine::Vec3 pos);
  // One frame of the touch that is down: `deltaTime` seconds, the finger at `pos`.
  void Held(float deltaTime, engine::Vec3 pos);
  // The touch lifted at `pos`: whether the release passes on as the end of the gesture.
  bool Ended(engine::Vec3 pos);
  // Whether a released touch is being held on.
  bool latched() const { return latched_; }

 private:
  engine::Vec3 beganAt_{};
  float heldSeconds_ = 0;
  float wandered_ = 0;  // farthest from beganAt_, pixels
  bool latched_ = false;
};

}  // namespace RuvoUtility
