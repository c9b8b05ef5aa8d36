#pragma once

#include <vector>

#include "engine/core/vec.h"

// The arithmetic of a hole's flat mesh, built once per hole from a closed trail loop. All of it
// in 32-bit floats in a fixed order, so that a loop always gives the same mesh bit for bit.
class HoleMesh {
 public:
  HoleMesh() = delete;

  // Height in world units of the hole's outline, just above the ground.
  static constexpr float kHeight = 0.01f;

  // The loop in order with every point moved to the outline height (x and z kept).
  static std::vector<engine::Vec3> Flatten(const std::vector<engine::Vec3>& loop);

  // The triangle indices of an outline of `n` points: a zig-zag strip from both ends towards
  // the middle, n - 2 triangles for n >= 3 (one degenerate triangle for n = 2, none below).
  // It fills a convex outline exactly; a strongly concave one gets triangles outside it.
  static std::vector<int> Triangles(int n);

  // +1 or -1: the sign that makes the normals below point out of the outline, whichever way it
  // was drawn. Decided by whether a probe 0.1 units to the left of the first edge, going from
  // point 1 to point 0, lies inside. Needs at least two points.
  static float OrientationSign(const std::vector<engine::Vec3>& outline);

  // One horizontal unit normal per point: `sign` times the left of the edge from point i to the
  // next (the last point's edge goes back to the first). A zero-length edge gets the zero vector.
  static std::vector<engine::Vec3> Normals(const std::vector<engine::Vec3>& outline, float sign);

  // Whether every number of the mesh built from `outline` (as Flatten makes it) is finite: its
  // points, its normals and its centre. Finite points can be too far out for the mesh: the
  // difference along an edge from z = FLT_MAX to z = -FLT_MAX is infinite and its normal NaN,
  // and the centre's sums overflow. Needs at least two points, as OrientationSign does.
  static bool IsFinite(const std::vector<engine::Vec3>& outline);

  // The mean x and mean z of the points (a point listed twice counts twice) at the outline
  // height; the origin at that height for an empty outline.
  static engine::Vec3 Centre(const std::vector<engine::Vec3>& outline);
};
