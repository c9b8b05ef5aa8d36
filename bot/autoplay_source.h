#pragma once

#include <cstdint>

#include "bot/observation.h"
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
};

// The bot as the game's pointer: at the start of every frame it looks at the scene as the
// previous frame left it, plans, and hands its finger's event to the game through an input
// script that grows as it plays, the very path a recorded script takes on replay.
class AutoplaySource : public engine::InputSource {
 public:
  // `continueAfterEnd`: go on to the next attempt from the clear or failure screen.
  AutoplaySource(uint32_t seed, bool continueAfterEnd);

  void Sample(engine::InputState& state, int64_t frame) override;

  // Looks at the scene as the last frame left it and counts what fell since the last look; the
  // host calls it once more after the last frame, whose drops no later frame would see.
  void Look();

  const AutoplayStats& stats() const { return stats_; }
  const Observation& lastSeen() const { return seen_; }

 private:
  SceneView view_;
  Observation seen_;
  Planner planner_;
  PointerDriver pointer_;
  engine::ScriptedInputSource script_;
  AutoplayStats stats_;
  int lastOpenHoles_ = 0;
  int enemiesAtStart_ = 0;  // of the level on screen
  int droppedThisLevel_ = 0;
};

}  // namespace bot
