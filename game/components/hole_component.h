#pragma once

#include <vector>

#include "engine/core/vec.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"
#include "framework/ecs/i_component.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
class Transform;
}  // namespace engine

class HoleComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  engine::MeshRenderer* meshRenderer = nullptr;
  engine::MeshFilter* meshFilter = nullptr;
  float openTime = 0;                      // seconds the hole has been open
  std::vector<engine::Vec3> holePoints;    // the hole polygon, the mesh's vertices
  engine::Transform* parentObj = nullptr;  // the centre object while a hole is open
  std::vector<float> dots;
};
