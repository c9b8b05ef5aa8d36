#pragma once

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
}  // namespace engine

// The cutter the character holds; it falls loose when the character is caught.
class CutterComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  engine::Rigidbody* rb = nullptr;
  engine::BoxCollider* boxCollider = nullptr;
  engine::Animator* animator = nullptr;  // runs only while a touch is held
};
