#pragma once

#include <cmath>

#include "engine/core/vec.h"

namespace engine {

// Unit quaternion for rotations; angles in radians.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  static constexpr Quat Identity() { return {}; }
  static Quat AngleAxis(float radians, Vec3 unitAxis);
  // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  // Shortest-arc rotation that turns direction `from` into direction `to`.
  static Quat FromToRotation(Vec3 from, Vec3 to);
  // Euler angles in degrees, applied z, then x, then y (yaw last).
  static Quat Euler(float xDeg, float yDeg, float zDeg);

  // Defined below, in the header: transforms and poses call these in their inner loops.
  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  Quat Inverse() const { return {w, -x, -y, -z}; }
  Quat Normalized() const;
  bool operator==(const Quat&) const = default;
};

inline Quat Quat::operator*(const Quat& o) const {
  return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

inline Vec3 Quat::operator*(Vec3 v) const {
  Vec3 q{x, y, z};
  Vec3 t = Cross(q, v) * 2.0f;
  return v + t * w + Cross(q, t);
}

inline Quat Quat::Normalized() const {
  float len = std::sqrt(w * w + x * x + y * y + z * z);
  if (len < 1e-12f) {
    return Identity();
  }
  return {w / len, x / len, y / len, z / len};
}

Quat Slerp(const Quat& a, const Quat& b, float t);

// Column-major 4x4 matrix that scales, then rotates, then moves to `position`.
void PlacementMatrix(Vec3 position, Quat rotation, Vec3 scale, float out[16]);

}  // namespace engine
