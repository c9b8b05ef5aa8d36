#pragma once

#include <string>

#include "framework/ecs/mono_behavior_component.h"

namespace engine {
class Transform;
}

// Sits on the object that carries a character's animation controller and turns the controller's
// inverse-kinematics pass into the onAnimatorIK channel for the owning entity.
class IKComponent : public RuvoUtility::MonoBehaviorComponent {
 public:
  LT_REFLECT_DECLARE()
  std::string name = "IKComponent";
  engine::Transform* leftHandAnchor = nullptr;
  engine::Transform* rightHandAnchor = nullptr;

  void OnAnimatorIK(int layerIndex) override;
};
