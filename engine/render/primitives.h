#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine {

// The built-in meshes, one shared instance each per process, in local space around the origin:
//   "cube"      1 x 1 x 1, flat faces
//   "plane"     10 x 10 on the x-z plane facing +y, subdivided 10 x 10
//   "quad"      1 x 1 on the x-z plane facing +y
//   "sphere"    radius 0.5
//   "capsule"   radius 0.5, height 2 along y
//   "cylinder"  radius 0.5, height 2 along y, flat caps
//   "boulder"   a faceted stone 1 x 1 x 1 with a flat underside, shaded flat
// Triangles wind counter-clockwise around their outward normal (right-hand rule); normals are
// unit length. Returns nullptr for any other name.
std::shared_ptr<Mesh> PrimitiveMesh(std::string_view name);

// The names above, which content may give a MeshFilter's `mesh`.
inline constexpr std::array<std::string_view, 7> kPrimitiveNames = {
    "cube", "plane", "quad", "sphere", "capsule", "cylinder", "boulder"};

// Whether `name` is one of the names above.
bool IsPrimitiveName(std::string_view name);

// The pieces of the built-in character figure (SkinnedMeshRenderer), with fewer sides than the
// primitives of the same shape; content cannot name them. Shared like the primitives:
//   Body  a capsule, radius 0.5, height 2 along y, 12 sides
//   Head  a sphere, radius 0.5, 12 sides
//   Hand  a sphere, radius 0.5, 8 sides
//   Eye   a sphere, radius 0.5, 8 sides with a point at each pole
enum class FigurePiece { Body, Head, Hand, Eye };
std::shared_ptr<Mesh> FigureMesh(FigurePiece piece);

}  // namespace engine
