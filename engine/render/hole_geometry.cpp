#include "engine/render/hole_geometry.h"

#include <cmath>

namespace engine {
namespace {

Color Shade(Color c, float factor) {
  return {c.r * factor, c.g * factor, c.b * factor, 1};
}

}  // namespace

void BuildHoleWalls(const std::vector<Vec3>& outline, float depth, Color wallColor, Mesh& out) {
  std::vector<Vec3>& vertices = out.EditVertices();
  std::vector<Vec3>& normals = out.EditNormals();
  std::vector<Color>& colors = out.EditColors();
  std::vector<int>& triangles = out.EditTriangles();
  vertices.clear();
  normals.clear();
  colors.clear();
  triangles.clear();
  out.EditUvs().clear();
  const size_t n = outline.size();
  if (n < 3) {
    out.RecalculateBounds();
    return;
  }
  const Vec3 down{0, -depth, 0};
  const Color bottom = Shade(wallColor, 0.08f);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 a = outline[i];
    const Vec3 b = outline[(i + 1) % n];
    Vec3 edge{b.x - a.x, 0, b.z - a.z};
    Vec3 dir = edge.Normalized();
    if (dir.SqrLength() == 0) {
      continue;
    }
    Vec3 normal{-dir.z, 0, dir.x};
    // Walls facing one way are lit a little more than those facing the other.
    float facing = 0.75f + 0.25f * (0.5f * normal.x + 0.5f * normal.z);
    Color rim = Shade(wallColor, facing);
    Color low = Shade(wallColor, facing * 0.2f);
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, b + down, a + down});
    normals.insert(normals.end(), {normal, normal, normal, normal});
    colors.insert(colors.end(), {rim, rim, low, low});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Bottom: a fan around the first point covers every point of non-zero winding (the back end
  // draws it only inside the hole, so the parts of the fan outside a concave outline never show).
  int first = static_cast<int>(vertices.size());
  for (size_t i = 0; i < n; ++i) {
    vertices.push_back(outline[i] + down);
    normals.push_back(Vec3::Up());
    colors.push_back(bottom);
  }
  for (size_t i = 1; i + 1 < n; ++i) {
    triangles.insert(triangles.end(),
                     {first, first + static_cast<int>(i), first + static_cast<int>(i) + 1});
  }
  out.RecalculateBounds();
}

}  // namespace engine
