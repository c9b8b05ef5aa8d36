/*
 * Finds how far a round body overhangs a hole's edges on the x/z plane and turns that shortfall
 * into a shift toward the mean of the outline's points.
 */
#include "game/feedback/rim_clearance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

float DistanceToSegment(float px, float pz, engine::Vec3 a, engine::Vec3 b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float lengthSquared = dx * dx + dz * dz;
  // Two equal neighbouring points make an edge of zero length; t then stays 0, which avoids
  // dividing by zero and measures to a.
  float t = lengthSquared > 0 ? ((px - a.x) * dx + (pz - a.z) * dz) / lengthSquared : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(px - (a.x + t * dx), pz - (a.z + t * dz));
}

}  // namespace

engine::Vec3 RimClearance(const std::vector<engine::Vec3>& outline, engine::Vec3 at, float radius) {
  if (outline.size() < 3 || radius <= 0) {
    return {0, 0, 0};
  }
  float nearest = std::numeric_limits<float>::max();
  float cx = 0, cz = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const engine::Vec3 a = outline[i];
    const engine::Vec3 b = outline[(i + 1) % outline.size()];
    nearest = std::min(nearest, DistanceToSegment(at.x, at.z, a, b));
    cx += a.x;
    cz += a.z;
  }
  cx /= static_cast<float>(outline.size());
  cz /= static_cast<float>(outline.size());
  const float missing = radius - nearest;
  const float toX = cx - at.x, toZ = cz - at.z;
  const float toCentre = std::hypot(toX, toZ);
  if (missing <= 0 || toCentre <= 1e-5f) {
    return {0, 0, 0};
  }
  // With radius 1, the nearest edge 0.4 away and the centroid 3 away, the shift is 0.6 long; a
  // centroid 0.5 away would cap it at 0.5.
  const float move = std::min(missing, toCentre);
  return {toX / toCentre * move, 0, toZ / toCentre * move};
}
