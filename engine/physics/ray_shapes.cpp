/*
 * Finds where a ray first enters a box, sphere or capsule, working in the shape's own frame.
 * RayShape picks the test by kind; the capsule test combines a cylinder with two calls to
 * RaySphere. Distance and normal are written only on a hit, so callers must check the result
 * first.
 */
#include "engine/physics/ray_shapes.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

float AxisValue(Vec3 v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

Vec3 AxisVector(int axis) {
  return axis == 0 ? Vec3::Right() : (axis == 1 ? Vec3::Up() : Vec3::Forward());
}

}  // namespace

// Slab test: the ray is inside the box while it is between all three pairs of faces, from the
// latest entry to the earliest exit. With half extents 1, origin (-3, 0, 0) and direction +x, the
// x slab gives 2 and 4, so the hit is at 2 with normal -x.
bool RayBox(Vec3 h, Vec3 o, Vec3 d, float maxDistance, float& distance, Vec3& normal) {
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  for (int axis = 0; axis < 3; ++axis) {
    float oa = AxisValue(o, axis);
    float da = AxisValue(d, axis);
    float ha = AxisValue(h, axis);
    if (std::fabs(da) < 1e-12f) {
      // Parallel to this pair of faces: inside the slab or never.
      if (oa < -ha || oa > ha) {
        return false;
      }
      continue;
    }
    float t1 = (-ha - oa) / da;
    float t2 = (ha - oa) / da;
    float sign = -1;  // entering through the face on the negative side
    // A negative direction meets the positive face first: from x = 3 going -x, t1 = 4 and t2 = 2
    // are swapped.
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > enter) {
      enter = t1;
      enterAxis = axis;
      enterSign = sign;
    }
    exit = std::fmin(exit, t2);
    if (enter > exit) {
      return false;
    }
  }
  // enterAxis < 0: every slab is parallel, so the origin is inside.
  if (enterAxis < 0 || enter < 0 || enter > maxDistance) {
    // A negative enter means the origin is inside the box or the box is behind it.
    return false;
  }
  distance = enter;
  normal = AxisVector(enterAxis) * enterSign;
  return true;
}

bool RaySphere(Vec3 c, float r, Vec3 o, Vec3 d, float maxDistance, float& distance, Vec3& normal) {
  Vec3 m = o - c;
  float cTerm = Dot(m, m) - r * r;
  if (cTerm < 0) {
    return false;  // starts inside
  }
  float b = Dot(m, d);
  if (b > 0) {
    return false;  // outside and pointing away
  }
  // The direction is unit length, so the quadratic has no leading factor. For radius 1 seen from 3
  // away, cTerm = 8, b = -3 and disc = 1, giving t = 2.
  float disc = b * b - cTerm;
  if (disc < 0) {
    return false;
  }
  float t = -b - std::sqrt(disc);
  if (t < 0) {
    // With cTerm >= 0 and b <= 0 only rounding could make t negative.
    t = 0;
  }
  if (t > maxDistance) {
    return false;
  }
  distance = t;
  normal = (m + d * t).Normalized();
  return true;
}

bool RayCapsule(float r, float hh, int axis, Vec3 o, Vec3 d, float maxDistance, float& distance,
                Vec3& normal) {
  Vec3 a = AxisVector(axis);
  // A ray from inside (closer than r to the segment) reports nothing.
  float along = Dot(o, a);
  // The point of the core segment nearest the origin: with hh = 1, an origin at 2.5 along the axis
  // is measured from the cap centre at 1.
  float clamped = std::fmax(-hh, std::fmin(hh, along));
  if ((o - a * clamped).SqrLength() < r * r) {
    return false;
  }
  bool found = false;
  float best = maxDistance;
  Vec3 bestNormal{};
  // The cylinder between the cap centres.
  Vec3 oPerp = o - a * along;
  Vec3 dPerp = d - a * Dot(d, a);
  float qa = Dot(dPerp, dPerp);
  // A ray along the axis cannot enter through the side, so only the caps are left to test.
  if (qa > 1e-12f) {
    float qb = Dot(oPerp, dPerp);
    float qc = Dot(oPerp, oPerp) - r * r;
    float disc = qb * qb - qa * qc;
    if (disc >= 0) {
      float t = (-qb - std::sqrt(disc)) / qa;
      if (t >= 0 && t <= best) {
        Vec3 p = o + d * t;
        float pa = Dot(p, a);
        // Past the cap centres the infinite cylinder is not part of the capsule; the caps decide
        // there.
        if (pa >= -hh && pa <= hh) {
          found = true;
          best = t;
          bestNormal = (p - a * pa).Normalized();
        }
      }
    }
  }
  // The two caps.
  for (float end : {-hh, hh}) {
    float t;
    Vec3 n;
    // Passing `best` as the limit drops farther hits, and on a tie the earlier find stays. A hit
    // on a cap's inner half loses, as the ray enters the capsule sooner.
    if (RaySphere(a * end, r, o, d, best, t, n) && (!found || t < best)) {
      found = true;
      best = t;
      bestNormal = n;
    }
  }
  if (!found) {
    return false;
  }
  distance = best;
  normal = bestNormal;
  return true;
}

bool RayShape(const ShapeDesc& shape, Vec3 origin, Vec3 direction, float maxDistance,
              float& distance, Vec3& normal) {
  switch (shape.kind) {
    case ShapeDesc::Kind::Box:
      return RayBox(shape.halfExtents, origin, direction, maxDistance, distance, normal);
    case ShapeDesc::Kind::Sphere:
      return RaySphere(Vec3::Zero(), shape.radius, origin, direction, maxDistance, distance,
                       normal);
    case ShapeDesc::Kind::Capsule:
      return RayCapsule(shape.radius, shape.halfHeight, shape.axis, origin, direction, maxDistance,
                        distance, normal);
  }
  return false;
}

}  // namespace engine
