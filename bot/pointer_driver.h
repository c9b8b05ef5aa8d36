#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "bot/persona.h"
#include "bot/planner.h"
#include "engine/input/scripted_input_source.h"

namespace bot {

// Turns the bot's intent into the pointer events a finger would make, at most one a frame (the
// input script's rule): a press, a small step of the finger in the heading's screen direction
// every frame it holds (screen right is world +x, screen up world +z; the game steers by the
// direction of the finger's latest step, not by where it is), a lift. When the finger nears an
// edge it lifts and presses again at the middle, as a thumb does. A persona's hand steps in
// whole pixels, drifts a little about where it means to be and turns its direction of travel at a
// limited rate; a step that lands on the same pixel reports nothing, as a touch screen does.
class PointerDriver {
 public:
  using Event = engine::ScriptedInputSource::Event;

  // The expert's finger: half-pixel steps exactly along the heading.
  PointerDriver() = default;
  // `seed`: the run's; the hand draws its wobble from its own generator.
  PointerDriver(const Persona& persona, uint32_t seed);

  // The screen in pixels.
  void SetScreen(float width, float height);
  std::optional<Event> Next(const Intent& intent, int64_t frame);

  bool held() const { return held_; }

 private:
  Event Make(int64_t frame, engine::ScriptedInputSource::Action action, engine::Vec3 at);
  std::optional<Event> HumanStep(const Intent& intent, int64_t frame);

  float width_ = 750, height_ = 1335;
  bool held_ = false;
  bool tapping_ = false;
  engine::Vec3 position_;

  bool human_ = false;
  float stepPixels_ = 0.5f;
  bool wholePixels_ = false;
  float noisePixels_ = 0;
  float turnPerFrame_ = 0;  // radians; 0 turns at once
  engine::Vec3 aim_;        // where the finger means to be, pixels
  engine::Vec3 travel_;     // its direction of travel, unit, screen plane
  bool fresh_ = true;       // no step since the press
  std::mt19937 random_;
  std::normal_distribution<float> wobble_{0.f, 1.f};
  engine::Vec3 wobbleOffset_;  // pixels from the aim
};

}  // namespace bot
