#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {
class Text;
}

// Words the start hint to match how running is started: with hold-free running on, a tap starts
// the run, so "hold" would tell the player the wrong gesture. Reads the player's setting each
// time the hint is shown; with it off the authored wording stays.
class StartHintWording : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  engine::Text* text = nullptr;    // the hint's line
  engine::Text* shadow = nullptr;  // optional: its shadow, kept to the same words
  std::string holdFreeText = "tap to run, drag to steer";

  void Awake() override;
  void OnEnable() override;

 private:
  std::string authored_;
};
