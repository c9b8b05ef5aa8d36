#pragma once

#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace engine {

class Component;
class Transform;

// World-space triangles the navigation mesh is built from: the solid boxes of a level. Tops
// flatter than the surface's maxSlope become walkable floor; sides and tall boxes block.
struct WalkableGeometry {
  std::vector<float> vertices;  // x, y, z per vertex, world units
  std::vector<int> triangles;   // three vertex indices per triangle, wound so that
                                // Cross(b - a, c - a) points out of the solid
  Vec3 boundsMin{};
  Vec3 boundsMax{};

  bool empty() const { return triangles.empty(); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  // A box given in `space`'s local frame (centre and full size), with its rotation and scale.
  void AddBox(const Transform& space, Vec3 center, Vec3 size);

 private:
  void AddCorners(const Vec3 (&corners)[8]);
};

// Reads solid boxes off components the navigation module does not know, such as the physics
// module's box colliders. The surface asks it about every component of its hierarchy.
class WalkableBoxReader {
 public:
  virtual ~WalkableBoxReader() = default;
  // True when `component` is a solid box; centre and size in its object's local frame.
  virtual bool ReadBox(const Component& component, Vec3& center, Vec3& size) const = 0;
};

// Reads any reflected component type named `typeName` (or derived from it) through its Vec3
// fields "center" and "size", skipping it when a bool field "isTrigger" is set. This lets the
// surface use box colliders without a link dependency on the physics module.
class ReflectedBoxReader final : public WalkableBoxReader {
 public:
  explicit ReflectedBoxReader(std::string typeName = "BoxCollider");
  bool ReadBox(const Component& component, Vec3& center, Vec3& size) const override;

 private:
  std::string typeName_;
};

}  // namespace engine
