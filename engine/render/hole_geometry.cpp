/*
 * Turns a hole's outline into two meshes: the shaft seen through the opening and the band around
 * it. Both builders empty the output mesh first, walk the outline as a closed loop, append
 * vertices with matching normals and colours, and recompute the bounds last, also on the early
 * return. The outline must not be the output mesh's own vertex list, which is cleared before the
 * outline is read.
 */
#include "engine/render/hole_geometry.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

Color Shade(Color c, float factor) {
  return {c.r * factor, c.g * factor, c.b * factor, 1};
}

// Clearing a vector keeps its capacity, so a mesh rebuilt repeatedly can reuse its buffers.
void ClearMesh(Mesh& out) {
  out.EditVertices().clear();
  out.EditNormals().clear();
  out.EditColors().clear();
  out.EditTriangles().clear();
  out.EditUvs().clear();
}

// Corners of the round cap at each outline point: enough that a band 0.1 wide shows no facets.
constexpr int kCapCorners = 10;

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
  // Subtracted from each point's own height, so an uneven outline gives an equally uneven bottom.
  const Vec3 down{0, -depth, 0};
  const Color bottom = Shade(wallColor, 0.08f);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 a = outline[i];
    const Vec3 b = outline[(i + 1) % n];
    Vec3 edge{b.x - a.x, 0, b.z - a.z};
    Vec3 dir = edge.Normalized();
    // A repeated point or a purely vertical step has no horizontal direction, hence no wall
    // normal.
    if (dir.SqrLength() == 0) {
      continue;
    }
    Vec3 normal{-dir.z, 0, dir.x};
    // Walls facing one way are lit a little more than those facing the other.
    float facing = 0.75f + 0.25f * (0.5f * normal.x + 0.5f * normal.z);
    // An edge along +x has normal (0, 0, 1) and facing 0.875, so its low corners get 0.175 of the
    // wall colour; an edge along -x gets 0.625 and 0.125.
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
  // The bottom has its own vertices because its normal and colour differ from the walls'. Every
  // point is added, repeated ones too, so that first + i matches outline[i]. A square has 16 wall
  // vertices, so first is 16 and the fan is (16, 17, 18), (16, 18, 19).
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

namespace engine {

void BuildHoleRim(const std::vector<Vec3>& outline, float width, Mesh& out) {
  ClearMesh(out);
  const size_t n = outline.size();
  // Written as a negation so that a NaN width also gives an empty mesh.
  if (n < 3 || !(width > 0)) {
    out.RecalculateBounds();
    return;
  }
  std::vector<Vec3>& vertices = out.EditVertices();
  std::vector<Vec3>& normals = out.EditNormals();
  std::vector<Color>& colors = out.EditColors();
  std::vector<int>& triangles = out.EditTriangles();
  const Color white{1, 1, 1, 1};
  auto add = [&](Vec3 at) {
    vertices.push_back(at);
    normals.push_back(Vec3::Up());
    colors.push_back(white);
    return static_cast<int>(vertices.size()) - 1;
  };
  for (size_t i = 0; i < n; ++i) {
    const Vec3 a = outline[i];
    const Vec3 b = outline[(i + 1) % n];
    const Vec3 dir = Vec3{b.x - a.x, 0, b.z - a.z}.Normalized();
    if (dir.SqrLength() == 0) {
      continue;
    }
    const Vec3 side{-dir.z * width, 0, dir.x * width};
    // The four corners must be added in a row, as the triangles count up from base.
    const int base = add(a + side);
    add(b + side);
    add(b - side);
    add(a - side);
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  for (size_t i = 0; i < n; ++i) {
    const int centre = add(outline[i]);
    for (int k = 0; k < kCapCorners; ++k) {
      const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / kCapCorners;
      add(outline[i] + Vec3{width * std::cos(angle), 0, width * std::sin(angle)});
    }
    for (int k = 0; k < kCapCorners; ++k) {
      // The modulo closes the cap: for k = 9 the triangle joins centre + 10 back to centre + 1.
      triangles.insert(triangles.end(),
                       {centre, centre + 1 + k, centre + 1 + (k + 1) % kCapCorners});
    }
  }
  out.RecalculateBounds();
}

}  // namespace engine
