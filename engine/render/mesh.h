#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vec.h"

namespace engine {

// Axis-aligned box in the mesh's own space.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size on each axis
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
};

// Triangle geometry shared by renderers through std::shared_ptr<Mesh>. Vertices are in the
// owner's local space; triangles index them in threes. Normals, colours and texture coordinates
// are optional (empty, or one per vertex). Every change bumps version() so that a back end
// knows to upload the mesh again; id() never changes and is never reused in a process.
class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vec2>& uvs() const { return uvs_; }

  void SetVertices(std::vector<Vec3> vertices);
  void SetTriangles(std::vector<int> triangles);
  void SetNormals(std::vector<Vec3> normals);
  void SetColors(std::vector<Color> colors);
  void SetUvs(std::vector<Vec2> uvs);

  // In-place editing for meshes rebuilt every frame (trails, particles) without reallocating;
  // each marks the mesh changed.
  std::vector<Vec3>& EditVertices();
  std::vector<int>& EditTriangles();
  std::vector<Vec3>& EditNormals();
  std::vector<Color>& EditColors();
  std::vector<Vec2>& EditUvs();
  void Clear();

  // Bounds of the vertices; a mesh without vertices gets a zero box at the origin.
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Whether every triangle index is inside the vertex array and the optional arrays have one
  // entry per vertex; a back end draws nothing of a mesh that is not.
  bool IsValid() const;

  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }

 private:
  void Touch() { ++version_; }

  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vec3> normals_;
  std::vector<Color> colors_;
  std::vector<Vec2> uvs_;
  Bounds bounds_;
  uint64_t id_;
  uint32_t version_ = 1;
};

}  // namespace engine
