#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace engine {
class Text;
}

// Writes the number of the level being played into a label ("LEVEL 3") when the label is first
// shown, from the save record in the preferences (the game main object has read and rewritten it
// on creation). Without a preferences service or a readable record the authored text stays.
class LevelLabel : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  engine::Text* text = nullptr;  // null: the Text on this object
  std::string prefix = "LEVEL ";

  void Start() override;
};
