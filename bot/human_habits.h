#pragma once

#include <cstdint>
#include <random>

#include "bot/observation.h"
#include "bot/persona.h"
#include "bot/planner.h"

namespace bot {

// A persona's habits between the plan and the finger: after each loop the finger lifts for the
// persona's pause while the player looks at the hole, and some lifts come late (the finger runs
// on along its last heading). Draws only from its own generator, seeded from the run's seed, so
// a run repeats exactly; the expert has no such habits and draws nothing.
class HumanHabits {
 public:
  HumanHabits(const Persona& persona, uint32_t seed);

  // `seen`: what the planner planned from; returns what the finger does.
  Intent Shape(const Intent& planned, const Observation& seen);

 private:
  Intent Hold(const Intent& wanted);

  int pauseFrames_ = 0;
  int lateFrames_ = 0;
  float lateShare_ = 0;
  std::mt19937 random_;
  int pauseLeft_ = 0;
  int lateLeft_ = 0;
  bool lateDrawn_ = false;  // this lift's chance of coming late has been drawn
  int lastOpenHoles_ = 0;
  Intent last_;
};

}  // namespace bot
