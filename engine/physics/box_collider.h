#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A box of `size` (full edge lengths in local units) around the collider's center.
class BoxCollider : public Collider {
 public:
  LT_REFLECT_DECLARE()
  Vec3 size{1, 1, 1};

  ShapeDesc Describe(Vec3 lossyScale) const override;
};

}  // namespace engine
