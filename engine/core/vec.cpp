/*
 * Measures the angle between two directions and turns one toward another, using Angle for the
 * remaining arc and a Quat for a partial turn.
 */
#include "engine/core/vec.h"

#include <algorithm>

#include "engine/core/quat.h"

namespace engine {

float Angle(Vec3 from, Vec3 to) {
  float denom = std::sqrt(from.SqrLength() * to.SqrLength());
  if (denom < 1e-15f) {
    return 0;
  }
  // Rounding can push the quotient just past 1, where acos would return NaN.
  float cosine = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(cosine);
}

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians) {
  float currentLen = current.Length();
  Vec3 targetDir = target.Normalized();
  if (targetDir == Vec3::Zero()) {
    return current;
  }
  if (currentLen <= kNormalizeEpsilon) {
    return targetDir * currentLen;
  }
  Vec3 currentDir = current / currentLen;
  float angle = Angle(currentDir, targetDir);
  if (angle <= maxRadians) {
    return targetDir * currentLen;
  }
  Vec3 axis = Cross(currentDir, targetDir);
  if (axis.Length() <= kNormalizeEpsilon) {
    // Opposite directions: any perpendicular axis works; prefer world up for ground headings.
    axis = std::abs(currentDir.y) < 0.99f ? Vec3::Up() : Vec3::Right();
    // Keeps only the part of the axis perpendicular to currentDir: for +z and up this gives up
    // again.
    axis = Cross(Cross(currentDir, axis), currentDir);
  }
  Quat turn = Quat::AngleAxis(maxRadians, axis.Normalized());
  return (turn * currentDir) * currentLen;
}

}  // namespace engine
