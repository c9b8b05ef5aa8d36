#pragma once

#include <cstdint>
#include <optional>

#include "bot/planner.h"
#include "engine/input/scripted_input_source.h"

namespace bot {

// Turns the bot's intent into the pointer events a finger would make, at most one a frame (the
// input script's rule): a press, a small step of the finger in the heading's screen direction
// every frame it holds (screen right is world +x, screen up world +z; the game steers by the
// direction of the finger's latest step, not by where it is), a lift. When the finger nears an
// edge it lifts and presses again at the middle, as a thumb does.
class PointerDriver {
 public:
  using Event = engine::ScriptedInputSource::Event;

  // The screen in pixels.
  void SetScreen(float width, float height);
  std::optional<Event> Next(const Intent& intent, int64_t frame);

  bool held() const { return held_; }

 private:
  Event Make(int64_t frame, engine::ScriptedInputSource::Action action, engine::Vec3 at);

  float width_ = 750, height_ = 1335;
  bool held_ = false;
  bool tapping_ = false;
  engine::Vec3 position_;
};

}  // namespace bot
