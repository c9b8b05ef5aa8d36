#include "game/geometry/trail_loop.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

using engine::Vec3;

namespace {

// Ground-plane cross product: only x and z take part.
float GroundCross(Vec3 u, Vec3 v) {
  return u.x * v.z - u.z * v.x;
}

// Largest ground-plane coordinate magnitude of four points, at least 1: the scale of their
// rounding error.
float CoordinateScale(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  return std::max({1.0f, std::fabs(a.x), std::fabs(a.z), std::fabs(b.x), std::fabs(b.z),
                   std::fabs(c.x), std::fabs(c.z), std::fabs(d.x), std::fabs(d.z)});
}

// How far from zero a side value (the sine computed by GroundCross of two unit directions) can
// be pushed by rounding alone. The points of a straight run are collinear only up to the
// rounding of their coordinates, about one unit in the last place of `scale`, and a side value
// measured along a segment of length `lineLength` towards a point `pointDistance` away sees that
// offset divided by each length. Values inside this bound have an arbitrary sign: without it a
// straight run passes both "strict" side tests with noise and reports a crossing of two parallel
// lines, whose crossing point is not finite.
float SideNoise(float scale, float lineLength, float pointDistance) {
  constexpr float kUlpsOfSlack = 16.0f;
  return kUlpsOfSlack * FLT_EPSILON * scale * (1.0f / lineLength + 1.0f / pointDistance);
}

// The side test of the rule, `side1 * side2 < 0`, with each side value also required to stand
// clear of rounding noise. A point at most the normalising threshold away gives the zero
// direction and never passes, as in the plain test.
bool StrictlyOnOppositeSides(float side1, float side2, float scale, float lineLength,
                             float distance1, float distance2) {
  if (!(side1 * side2 < 0)) {
    return false;
  }
  return std::fabs(side1) > SideNoise(scale, lineLength, distance1) &&
         std::fabs(side2) > SideNoise(scale, lineLength, distance2);
}

struct Crossing {
  Vec3 point;
  float det;
};

// Intersection of the line through a and b with the line through c and d on the ground plane,
// by Cramer's rule, in this exact order of operations.
Crossing CrossingPoint(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  const float k1 = (b.x - a.x) * a.z - (b.z - a.z) * a.x;
  const float k2 = (d.x - c.x) * c.z - (d.z - c.z) * c.x;
  const float det = (a.z - b.z) * (d.x - c.x) - (b.x - a.x) * (c.z - d.z);
  const float x = (k1 * (d.x - c.x) - (b.x - a.x) * k2) / det;
  const float z = ((a.z - b.z) * k2 - k1 * (c.z - d.z)) / det;
  return {{x, 0, z}, det};
}

// Whether `p` lies within the ground-plane box of the segment from u to v, widened by `slack`
// so that the rounding of a shallow crossing does not push a true crossing point out.
bool WithinSegmentBox(Vec3 p, Vec3 u, Vec3 v, float slack) {
  return p.x >= std::min(u.x, v.x) - slack && p.x <= std::max(u.x, v.x) + slack &&
         p.z >= std::min(u.z, v.z) - slack && p.z <= std::max(u.z, v.z) + slack;
}

// Second guard after the side tests: a crossing point is used only if it is finite (a zero or
// vanishing determinant gives infinity or NaN) and lies on both segments. True crossings always
// pass, so their polygons are unchanged.
bool IsUsableCrossing(const Crossing& crossing, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  if (crossing.det == 0 || !std::isfinite(crossing.point.x) || !std::isfinite(crossing.point.z)) {
    return false;
  }
  const float slack = 0.01f * std::max(engine::Distance(a, b), engine::Distance(c, d));
  return WithinSegmentBox(crossing.point, a, b, slack) &&
         WithinSegmentBox(crossing.point, c, d, slack);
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
  const float newestLength = engine::Distance(a, b);

  // Oldest segment first, so that the largest loop wins when several segments are crossed.
  for (std::size_t i = 0; i < start; ++i) {
    const Vec3 c = trail[i];
    const Vec3 d = trail[i + 1];
    const float scale = CoordinateScale(a, b, c, d);
    // C and D strictly on opposite sides of the line through the newest segment.
    const Vec3 d1 = (a - c).Normalized();
    const Vec3 d2 = (a - d).Normalized();
    if (!StrictlyOnOppositeSides(GroundCross(dir0, d1), GroundCross(dir0, d2), scale, newestLength,
                                 engine::Distance(a, c), engine::Distance(a, d))) {
      continue;
    }
    // A and B strictly on opposite sides of the line through segment i.
    const Vec3 dirI = (c - d).Normalized();
    const Vec3 e1 = (c - a).Normalized();
    const Vec3 e2 = (c - b).Normalized();
    if (!StrictlyOnOppositeSides(GroundCross(dirI, e1), GroundCross(dirI, e2), scale,
                                 engine::Distance(c, d), engine::Distance(c, a),
                                 engine::Distance(c, b))) {
      continue;
    }

    const Crossing crossing = CrossingPoint(a, b, c, d);
    if (!IsUsableCrossing(crossing, a, b, c, d)) {
      continue;
    }
    loop.clear();
    loop.reserve(newest - i + 1);
    loop.push_back(crossing.point);
    loop.insert(loop.end(), trail.begin() + static_cast<std::ptrdiff_t>(i + 1),
                trail.begin() + static_cast<std::ptrdiff_t>(newest));
    loop.push_back(crossing.point);
    return true;
  }
  return false;
}
