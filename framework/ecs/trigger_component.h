#pragma once

#include "framework/ecs/mono_behavior_component.h"

namespace RuvoUtility {

// Raises onTriggerEnter / onTriggerExit with its owner and the other collider, for the trigger
// collider of its own scene object.
class TriggerComponent : public MonoBehaviorComponent {
 public:
  LT_REFLECT_DECLARE()

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace RuvoUtility
