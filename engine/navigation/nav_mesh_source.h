#pragma once

#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

// A solid box of walkable geometry, in its object's local frame (the object's rotation and scale
// apply). The NavMeshSurface above it in the hierarchy builds its mesh from these boxes.
class NavMeshSource : public Component {
 public:
  LT_REFLECT_DECLARE()

  Vec3 center{};                // local units
  Vec3 size{1.0f, 1.0f, 1.0f};  // full extent along each local axis
};

}  // namespace engine
