#pragma once

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace RuvoUtility {

// A scene behaviour that can join an entity. Only a base: content cannot create one by itself.
class MonoBehaviorComponent : public engine::Component, public IComponent {
 public:
  LT_REFLECT_DECLARE()

 protected:
  MonoBehaviorComponent() = default;
};

}  // namespace RuvoUtility
