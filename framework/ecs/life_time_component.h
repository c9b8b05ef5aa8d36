#pragma once

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace RuvoUtility {

// Gives a pooled entity a limited time of use; the object pool counts it down while the entity
// is handed out and deactivates the entity when it runs out.
class LifeTimeComponent : public engine::Record, public IComponent {
 public:
  LT_REFLECT_DECLARE()

  float startPlayTime = 0;  // seconds: the length of every use after the first
  float playTime = 0;       // seconds left; starts at the authored value, reset at expiry
};

}  // namespace RuvoUtility
