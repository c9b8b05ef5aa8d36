/*
 * Gives the sphere collider's scaled shape, centred on its own frame.
 */
#include "engine/physics/sphere_collider.h"
#include "engine/scene/reflection.h"

#include <cmath>

LT_REFLECT(engine::SphereCollider, "SphereCollider",
           t.Base<engine::Collider>().Field("radius", &engine::SphereCollider::radius);)

namespace engine {

ShapeDesc SphereCollider::Describe(Vec3 s) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  // Signs are dropped: radius 0.5 under scale (1, -3, 2) becomes 1.5.
  float largest = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
  d.radius = std::fabs(radius) * largest;
  return d;
}

}  // namespace engine
