#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"
#include "framework/ecs/i_component.h"

namespace engine {
class Transform;
}

// Carried by each level template: its number and the places the level rules read.
class LevelComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  std::string name = "LevelComponent";
  int32_t level = 0;
  engine::Transform* playerStart = nullptr;
  engine::Transform* enemiesParent = nullptr;   // its direct children are the spawn points
  engine::Transform* ObstacleParent = nullptr;  // its direct children are the obstacles
};
