#pragma once

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace engine {
class NavMeshSurface;
}

// Marks a level's walkable field; the surface is authored for the navigation mesh.
class FieldComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  engine::NavMeshSurface* navMeshSurface = nullptr;
};
