#pragma once

#include "framework/ecs/mono_behavior_component.h"

namespace RuvoUtility {

// Raises onCollisionEnter / onCollisionExit with its owner and the physics engine's contact
// report for the colliders of its own scene object.
class CollisionComponent : public MonoBehaviorComponent {
 public:
  LT_REFLECT_DECLARE()

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
};

}  // namespace RuvoUtility
