#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {
class Text;
}

// Writes the number of the level being played into a label ("LEVEL 3") at Start, from the level
// progress the game main object published on creation. The progress moves on to the next level
// as soon as a level is cleared, before the clear screen shows, so a label on a screen shown
// later is written by a LevelLabel on an object that is active from the scene's start (the
// screens' root), pointing at the label. Without a published progress (no level flow) the
// authored text stays.
class LevelLabel : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  engine::Text* text = nullptr;  // null: the Text on this object
  std::string prefix = "LEVEL ";
  int32_t offset = 0;  // added to the stored level: 1 shows the level after this one

  void Start() override;
};
