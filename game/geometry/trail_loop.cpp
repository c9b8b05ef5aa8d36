#include "game/geometry/trail_loop.h"

#include <cmath>
#include <cstddef>

#include "game/geometry/ground_orientation.h"

using engine::Vec3;

namespace {

// Ground-plane cross product: only x and z take part.
float GroundCross(Vec3 u, Vec3 v) {
  return u.x * v.z - u.z * v.x;
}

// Intersection of the line through a and b with the line through c and d on the ground plane,
// by Cramer's rule, in this exact order of operations.
Vec3 CrossingPoint(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  const float k1 = (b.x - a.x) * a.z - (b.z - a.z) * a.x;
  const float k2 = (d.x - c.x) * c.z - (d.z - c.z) * c.x;
  const float det = (a.z - b.z) * (d.x - c.x) - (b.x - a.x) * (c.z - d.z);
  const float x = (k1 * (d.x - c.x) - (b.x - a.x) * k2) / det;
  const float z = ((a.z - b.z) * k2 - k1 * (c.z - d.z)) / det;
  return {x, 0, z};
}

// A side test of the rule, in 32-bit floats on normalised directions: `p` and `q` strictly on
// opposite sides of the line through `from` along `line` (normalised), as rounding computes
// them. A point at most the normalising threshold from `from` gives the zero direction and a
// zero product, so it never passes.
bool FloatSidesOpposite(Vec3 from, Vec3 line, Vec3 p, Vec3 q) {
  return GroundCross(line, (from - p).Normalized()) * GroundCross(line, (from - q).Normalized()) <
         0;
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
    // The float side tests find the crossings (C and D about the newest segment's line, then A
    // and B about segment i's); rounding alone can make them pass for segments that are
    // collinear, parallel or merely touching, so a crossing counts only where exact geometry
    // agrees. Every true crossing the float tests find is kept, with its float crossing point.
    if (!FloatSidesOpposite(a, dir0, c, d) || !FloatSidesOpposite(c, (c - d).Normalized(), a, b) ||
        !SegmentsCrossProperly(a, b, c, d)) {
      continue;
    }
    // Finite points can still give a crossing point that is not finite: a float determinant
    // that rounds or underflows to zero, or coordinates so large that the products overflow.
    const Vec3 crossing = CrossingPoint(a, b, c, d);
    if (!std::isfinite(crossing.x) || !std::isfinite(crossing.z)) {
      continue;
    }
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
