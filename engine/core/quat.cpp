/*
 * Builds rotations from an axis and angle, a pair of directions, a view direction or Euler angles,
 * then blends them or expands them into a matrix. AngleAxis is the base for Euler and for half
 * turns, and LookRotation falls back on FromToRotation when `up` gives no usable right axis.
 */
#include "engine/core/quat.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The axis must have unit length for the result to be a unit quaternion. A quarter turn about y
// gives w and y of about 0.707.
Quat Quat::AngleAxis(float radians, Vec3 a) {
  float h = radians * 0.5f;
  float s = std::sin(h);
  return {std::cos(h), a.x * s, a.y * s, a.z * s};
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 f = from.Normalized();
  Vec3 t = to.Normalized();
  float d = Dot(f, t);
  if (d >= 1.0f - 1e-7f) {
    return Identity();
  }
  // Opposite directions have a cross product near zero, so a perpendicular axis is picked for the
  // half turn: from Right, or from Up when f lies along Right.
  if (d <= -1.0f + 1e-7f) {
    Vec3 axis = Cross(Vec3::Right(), f);
    if (axis.Length() < 1e-6f) {
      axis = Cross(Vec3::Up(), f);
    }
    return AngleAxis(3.14159265358979f, axis.Normalized());
  }
  Vec3 c = Cross(f, t);
  // With w = 1 + cos and a vector part of length sin, normalising yields the half angle without
  // trigonometry.
  return Quat{1.0f + d, c.x, c.y, c.z}.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f == Vec3::Zero()) {
    return Identity();
  }
  Vec3 r = Cross(up, f).Normalized();
  if (r == Vec3::Zero()) {
    return FromToRotation(Vec3::Forward(), f);
  }
  Vec3 u = Cross(f, r);
  // Rotation matrix with columns r, u, f converted to a quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // In each branch s is four times one component, chosen so that the divisor stays well away from
  // zero. For the identity, trace 3 gives s = 4 and w = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
  }
  return q.Normalized();
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  constexpr float kDeg = 3.14159265358979f / 180.0f;
  return AngleAxis(yDeg * kDeg, Vec3::Up()) * AngleAxis(xDeg * kDeg, Vec3::Right()) *
         AngleAxis(zDeg * kDeg, Vec3::Forward());
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  // q and -q are the same rotation; flipping b takes the shorter arc.
  if (d < 0) {
    b = {-b.w, -b.x, -b.y, -b.z};
    d = -d;
  }
  // Near-equal rotations would divide by a sine close to zero, so they are blended linearly and
  // renormalised.
  if (d > 0.9995f) {
    return Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                a.z + (b.z - a.z) * t}
        .Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}

void PlacementMatrix(Vec3 position, Quat rotation, Vec3 scale, float out[16]) {
  Vec3 cx = rotation * Vec3{scale.x, 0, 0};
  Vec3 cy = rotation * Vec3{0, scale.y, 0};
  Vec3 cz = rotation * Vec3{0, 0, scale.z};
  const float m[16] = {cx.x, cx.y, cx.z, 0, cy.x,       cy.y,       cy.z,       0,
                       cz.x, cz.y, cz.z, 0, position.x, position.y, position.z, 1};
  std::copy(m, m + 16, out);
}

}  // namespace engine
