#pragma once

#include <string>

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine

// A character's animation and body: the player and every enemy carry one.
class CharacterComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  std::string name = "CharacterComponent";
  engine::Animator* animator = nullptr;
  engine::Renderer* meshRenderer = nullptr;  // the body, whose material marks an enemy's state
};
