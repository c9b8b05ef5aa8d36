#pragma once

#include "engine/core/vec.h"
#include "engine/physics/collider.h"

namespace engine {

// Exact ray tests against a shape in its own frame. `direction` is unit length. On a hit at a
// distance in [0, maxDistance] they give the distance and the outward unit normal there. A ray
// whose origin lies inside the shape reports nothing.
bool RayBox(Vec3 halfExtents, Vec3 origin, Vec3 direction, float maxDistance, float& distance,
            Vec3& normal);
bool RaySphere(Vec3 center, float radius, Vec3 origin, Vec3 direction, float maxDistance,
               float& distance, Vec3& normal);
bool RayCapsule(float radius, float halfHeight, int axis, Vec3 origin, Vec3 direction,
                float maxDistance, float& distance, Vec3& normal);
bool RayShape(const ShapeDesc& shape, Vec3 origin, Vec3 direction, float maxDistance,
              float& distance, Vec3& normal);

}  // namespace engine
