#pragma once

#include <vector>

#include "engine/core/vec.h"

// The polygon inside test of the holes: a winding-number test with the non-zero rule.
class PointInArea {
 public:
  PointInArea() = delete;

  // Whether `target` lies inside the closed polygon `points` (the last point joins the first),
  // seen along `normal`: the points are turned by the shortest-arc rotation that takes `normal`
  // onto (0, 0, -1) and tested on the rotated x and y. For normal (0, 1, 0) that maps
  // (x, y, z) to (x, z, -y) exactly, so the test works on world x and z.
  //
  // Edges are half-open: an edge counts at its lower end and not at its upper end, a crossing
  // exactly at the target does not count, and an edge level with the target never counts. So of
  // an axis-aligned square the low sides are inside and the high sides outside. A region wound
  // twice, and both lobes of a figure-eight, are inside; an empty polygon has no inside. A zero
  // normal tests the points as they are. Allocates nothing.
  static bool IsInside(const std::vector<engine::Vec3>& points, engine::Vec3 target,
                       engine::Vec3 normal);
};
