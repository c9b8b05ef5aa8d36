#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A capsule around the collider's center along a local axis. `height` is the full length, caps
// included; a height below twice the radius gives a sphere.
class CapsuleCollider : public Collider {
 public:
  LT_REFLECT_DECLARE()
  float radius = 0.5f;
  float height = 2;
  int32_t direction = 1;  // 0 = x, 1 = y, 2 = z

  ShapeDesc Describe(Vec3 lossyScale) const override;
};

}  // namespace engine
