#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A sphere around the collider's center; the largest axis of the object's scale scales it.
class SphereCollider : public Collider {
 public:
  LT_REFLECT_DECLARE()
  float radius = 0.5f;

  ShapeDesc Describe(Vec3 lossyScale) const override;
};

}  // namespace engine
