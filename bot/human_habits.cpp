/*
 * Reshapes each frame's planned intent in two stages: Shape blanks steering after a new hole
 * opens, then Hold may delay a lift by repeating the last steering. Both delays count down per
 * call, so Shape must run once a frame. Outside play the plan passes through unchanged.
 */
#include "bot/human_habits.h"

#include <cmath>

namespace bot {
namespace {

constexpr float kFramesPerSecond = 60.f;

int Frames(float seconds) {
  return static_cast<int>(std::lround(seconds * kFramesPerSecond));
}

}  // namespace

HumanHabits::HumanHabits(const Persona& persona, uint32_t seed)
    : pauseFrames_(Frames(persona.loopPauseSeconds)),
      lateFrames_(Frames(persona.lateLiftSeconds)),
      lateShare_(persona.lateLiftShare),
      // Its own stream, apart from the planner's, so that the planner draws what it always did.
      random_(seed ^ 0x5bd1e995u) {}

Intent HumanHabits::Shape(const Intent& planned, const Observation& seen) {
  if (!seen.playShown) {
    pauseLeft_ = lateLeft_ = 0;
    lastOpenHoles_ = seen.openHoles;
    last_ = planned;
    return planned;
  }
  if (seen.openHoles > lastOpenHoles_ && pauseFrames_ > 0) {
    pauseLeft_ = pauseFrames_;
  }
  lastOpenHoles_ = seen.openHoles;
  Intent wanted = planned;
  // Only steering frames use up the pause; other intents pass without shortening it.
  if (pauseLeft_ > 0 && wanted.kind == Intent::Kind::Steer) {
    --pauseLeft_;
    wanted = {};
  }
  return Hold(wanted);
}

Intent HumanHabits::Hold(const Intent& wanted) {
  if (wanted.kind == Intent::Kind::Lift && last_.kind == Intent::Kind::Steer) {
    // One draw per lift: without the flag, a lift whose delay had run out would draw again.
    if (!lateDrawn_) {
      lateDrawn_ = true;
      std::uniform_real_distribution<float> chance(0.f, 1.f);
      if (lateFrames_ > 0 && chance(random_) < lateShare_) {
        lateLeft_ = lateFrames_;
      }
    }
    if (lateLeft_ > 0) {
      --lateLeft_;
      // Leaving last_ as the steering brings the next lift frame back here until lateLeft_ is
      // zero.
      return last_;  // still steering the way it went
    }
  }
  lateDrawn_ = false;
  lateLeft_ = 0;
  last_ = wanted;
  return wanted;
}

}  // namespace bot
