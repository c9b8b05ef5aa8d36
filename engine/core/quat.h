#pragma once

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

  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  Quat Inverse() const { return {w, -x, -y, -z}; }
  Quat Normalized() const;
  bool operator==(const Quat&) const = default;
};

Quat Slerp(const Quat& a, const Quat& b, float t);

// Column-major 4x4 matrix that scales, then rotates, then moves to `position`.
void PlacementMatrix(Vec3 position, Quat rotation, Vec3 scale, float out[16]);

}  // namespace engine
