/*
 * Stores the geometry arrays and advances the version whenever one may change: the setters, the
 * Edit methods, Clear and assignment all call Touch. None of the setters or Edit methods refreshes
 * the bounds, so RecalculateBounds has to run after the vertices are final.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
// The atomic counter keeps ids distinct when meshes are created on several threads.
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// A copy is a different mesh to the back end: it gets its own id.
Mesh::Mesh(const Mesh& other)
    : vertices_(other.vertices_),
      triangles_(other.triangles_),
      normals_(other.normals_),
      colors_(other.colors_),
      uvs_(other.uvs_),
      bounds_(other.bounds_),
      id_(NextMeshId()) {}

// The target keeps its own id and advances its own version instead of taking the source's, which
// could equal a version already seen for this id. Self-assignment changes nothing.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    vertices_ = other.vertices_;
    triangles_ = other.triangles_;
    normals_ = other.normals_;
    colors_ = other.colors_;
    uvs_ = other.uvs_;
    bounds_ = other.bounds_;
    Touch();
  }
  return *this;
}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
  vertices_ = std::move(vertices);
  Touch();
}
void Mesh::SetTriangles(std::vector<int> triangles) {
  triangles_ = std::move(triangles);
  Touch();
}
void Mesh::SetNormals(std::vector<Vec3> normals) {
  normals_ = std::move(normals);
  Touch();
}
void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  Touch();
}
void Mesh::SetUvs(std::vector<Vec2> uvs) {
  uvs_ = std::move(uvs);
  Touch();
}

// The version advances when the reference is handed out, not when it is written through, so call
// this again for each round of edits.
std::vector<Vec3>& Mesh::EditVertices() {
  Touch();
  return vertices_;
}
std::vector<int>& Mesh::EditTriangles() {
  Touch();
  return triangles_;
}
std::vector<Vec3>& Mesh::EditNormals() {
  Touch();
  return normals_;
}
std::vector<Color>& Mesh::EditColors() {
  Touch();
  return colors_;
}
std::vector<Vec2>& Mesh::EditUvs() {
  Touch();
  return uvs_;
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  normals_.clear();
  colors_.clear();
  uvs_.clear();
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starting from a vertex keeps the origin out of the box: x values 2 and 6 give center 4 and
  // extent 2.
  Vec3 lo = vertices_[0];
  Vec3 hi = vertices_[0];
  for (const Vec3& v : vertices_) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

bool Mesh::IsValid() const {
  const size_t n = vertices_.size();
  if (triangles_.size() % 3 != 0) {
    return false;
  }
  for (int index : triangles_) {
    if (index < 0 || static_cast<size_t>(index) >= n) {
      return false;
    }
  }
  auto optional = [n](size_t count) { return count == 0 || count == n; };
  return optional(normals_.size()) && optional(colors_.size()) && optional(uvs_.size());
}

}  // namespace engine
