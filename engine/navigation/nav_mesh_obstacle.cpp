/*
 * Ties the carving box's enabled state to its entry in the world's obstacle list; the cutting
 * itself happens later, when the world runs ProcessObstacles.
 */
#include "engine/navigation/nav_mesh_obstacle.h"

#include "engine/navigation/navigation_world.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"

LT_REFLECT(engine::NavMeshObstacle, "NavMeshObstacle",
           t.Field("center", &engine::NavMeshObstacle::center)
               .Field("size", &engine::NavMeshObstacle::size);)

namespace engine {

void NavMeshObstacle::OnEnable() {
  NavigationWorld* world =
      Runtime::HasCurrent() ? Runtime::Current().GetService<NavigationWorld>() : nullptr;
  // Registering twice would overwrite slot_ and leave a stale entry in the list.
  if (world != nullptr && world_ == nullptr) {
    world->Register(*this);
  }
}

void NavMeshObstacle::OnDisable() {
  if (world_ != nullptr) {
    world_->Unregister(*this);
  }
}

}  // namespace engine
