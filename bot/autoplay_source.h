#pragma once

#include <cstdint>

#include "bot/human_habits.h"
#include "bot/human_sight.h"
#include "bot/observation.h"
#include "bot/persona.h"
#include "bot/planner.h"
#include "bot/pointer_driver.h"
#include "bot/scene_view.h"
#include "engine/input/input_source.h"
#include "engine/input/scripted_input_source.h"

namespace bot {

// What one autoplay run did, for its summary line.
struct AutoplayStats {
  int loops = 0;  // holes the bot's trail opened
  int drops = 0;  // enemies that fell
  // The longest stretch of holes that dropped nothing (no enemy, no box), each within 4 s of
  // the one before,
  // from the first to the last, seconds: a bot that loops on one spot shows here.
  double longestBarrenSeconds = 0;
};

// The bot as the game's pointer: at the start of every frame it looks at the scene as the
// previous frame left it, plans, and hands its finger's event to the game through an input
// script that grows as it plays, the very path a recorded script takes on replay. A persona
// stands between the scene and the planner (what it sees, and how late) and between the planner
// and the pointer (its habits and its hand); the expert has no limits.
class AutoplaySource : public engine::InputSource {
 public:
  // `continueAfterEnd`: go on to the next attempt from the clear or failure screen.
  AutoplaySource(uint32_t seed, bool continueAfterEnd, const Persona& persona = DefaultPersona());

  void Sample(engine::InputState& state, int64_t frame) override;

  // Looks at the scene as the last frame left it and counts what fell since the last look; the
  // host calls it once more after the last frame, whose drops no later frame would see.
  void Look();

  AutoplayStats stats() const;
  const Observation& lastSeen() const { return seen_; }

 private:
  SceneView view_;
  Observation seen_;
  HumanSight sight_;
  Planner planner_;
  HumanHabits habits_;
  PointerDriver pointer_;
  engine::ScriptedInputSource script_;
  AutoplayStats stats_;
  int lastOpenHoles_ = 0;
  int enemiesAtStart_ = 0;  // of the level on screen
  int droppedThisLevel_ = 0;
  int obstaclesStanding_ = 0;
  int64_t looks_ = 0;
  int64_t barrenFirst_ = -1;  // the look of the first hole since the last drop; -1: none
  int64_t barrenLast_ = -1;   // the look of the latest hole
};

}  // namespace bot
