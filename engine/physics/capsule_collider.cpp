/*
 * Reflects the capsule's fields and converts them to a scaled radius and half the length of the
 * straight part between the caps.
 */
#include "engine/physics/capsule_collider.h"
#include "engine/scene/reflection.h"

#include <algorithm>
#include <cmath>

LT_REFLECT(engine::CapsuleCollider, "CapsuleCollider",
           t.Base<engine::Collider>()
               .Field("radius", &engine::CapsuleCollider::radius)
               .Field("height", &engine::CapsuleCollider::height)
               .Field("direction", &engine::CapsuleCollider::direction);)

namespace engine {

ShapeDesc CapsuleCollider::Describe(Vec3 s) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.axis = std::clamp(direction, 0, 2);
  float scale[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  // The larger scale across the axis wins, keeping the section round; for axis 1 the indices are 2
  // and 0.
  float across = std::fmax(scale[(d.axis + 1) % 3], scale[(d.axis + 2) % 3]);
  d.radius = std::fabs(radius) * across;
  float length = std::fabs(height) * scale[d.axis];
  // Height 2 with radius 0.5 gives 0.5; height 0.8 would give -0.1 and is held at 0.
  d.halfHeight = std::fmax(0.0f, length * 0.5f - d.radius);
  return d;
}

}  // namespace engine
