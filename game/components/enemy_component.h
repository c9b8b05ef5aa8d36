#pragma once

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace engine {
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

class EnemyComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  engine::NavMeshAgent* agent = nullptr;
  engine::Rigidbody* rb = nullptr;
  bool isFound = false;  // has seen the character; never reset
  bool isDrop = false;   // has fallen into a hole; never reset
  float dropTime = 0;    // seconds since the drop
};
