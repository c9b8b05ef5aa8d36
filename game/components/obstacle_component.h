#pragma once

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace engine {
class NavMeshObstacle;
class Rigidbody;
}  // namespace engine

class ObstacleComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  engine::NavMeshObstacle* navMeshObstacle = nullptr;  // disabled when the obstacle drops
  engine::Rigidbody* rb = nullptr;                     // stops being kinematic when it drops
};
