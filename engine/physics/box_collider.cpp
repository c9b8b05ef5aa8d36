/*
 * Reflects the box's size and converts it, under a given scale, to the half extents of a shape
 * description.
 */
#include "engine/physics/box_collider.h"
#include "engine/scene/reflection.h"

#include <cmath>

LT_REFLECT(engine::BoxCollider, "BoxCollider",
           t.Base<engine::Collider>().Field("size", &engine::BoxCollider::size);)

namespace engine {

ShapeDesc BoxCollider::Describe(Vec3 s) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  // The absolute value keeps extents non-negative under mirroring: size 2 at scale -3 gives 3.
  d.halfExtents = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
                   std::fabs(size.z * s.z) * 0.5f};
  return d;
}

}  // namespace engine
