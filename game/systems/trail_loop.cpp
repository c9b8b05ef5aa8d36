#include "game/systems/trail_loop.h"

#include <cstddef>

using engine::Vec3;

namespace {

// Ground-plane cross product: only x and z take part.
float GroundCross(Vec3 u, Vec3 v) {
  return u.x * v.z - u.z * v.x;
}

// Intersection of the line through a and b with the line through c and d on the ground plane,
// by Cramer's rule. The caller has checked that the lines are not parallel (det != 0).
Vec3 CrossingPoint(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  const float k1 = (b.x - a.x) * a.z - (b.z - a.z) * a.x;
  const float k2 = (d.x - c.x) * c.z - (d.z - c.z) * c.x;
  const float det = (a.z - b.z) * (d.x - c.x) - (b.x - a.x) * (c.z - d.z);
  const float x = (k1 * (d.x - c.x) - (b.x - a.x) * k2) / det;
  const float z = ((a.z - b.z) * k2 - k1 * (c.z - d.z)) / det;
  return {x, 0, z};
}

}  // namespace

bool FindTrailLoop(std::span<const Vec3> trail, std::vector<Vec3>& loop) {
  // Checked before any index is formed: a trail cut down to one point by its length limit
  // must not be read at position N - 2.
  if (trail.size() < 3) {
    return false;
  }
  const std::size_t newest = trail.size() - 1;  // B, the far end of the newest segment
  const std::size_t start = newest - 1;         // A, where the newest segment begins
  const Vec3 a = trail[start];
  const Vec3 b = trail[newest];
  const Vec3 dir0 = (a - b).Normalized();

  // Oldest segment first, so that the largest loop wins when several segments are crossed.
  for (std::size_t i = 0; i < start; ++i) {
    const Vec3 c = trail[i];
    const Vec3 d = trail[i + 1];
    // C and D strictly on opposite sides of the line through the newest segment.
    const Vec3 d1 = (a - c).Normalized();
    const Vec3 d2 = (a - d).Normalized();
    if (!(GroundCross(dir0, d1) * GroundCross(dir0, d2) < 0)) {
      continue;
    }
    // A and B strictly on opposite sides of the line through segment i.
    const Vec3 dirI = (c - d).Normalized();
    const Vec3 e1 = (c - a).Normalized();
    const Vec3 e2 = (c - b).Normalized();
    if (!(GroundCross(dirI, e1) * GroundCross(dirI, e2) < 0)) {
      continue;
    }

    const Vec3 crossing = CrossingPoint(a, b, c, d);
    loop.clear();
    loop.reserve(newest - i + 1);
    loop.push_back(crossing);
    loop.insert(loop.end(), trail.begin() + static_cast<std::ptrdiff_t>(i + 1),
                trail.begin() + static_cast<std::ptrdiff_t>(newest));
    loop.push_back(crossing);
    return true;
  }
  return false;
}
