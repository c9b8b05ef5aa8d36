/*
 * Calls TypeOf for each of the four component types and drops the results, since the calls matter
 * only for their side effect.
 */
#include "engine/navigation/navigation_types.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/scene/type_info.h"

namespace engine {

void RegisterNavigationTypes() {
  TypeOf<NavMeshSurface>();
  TypeOf<NavMeshSource>();
  TypeOf<NavMeshAgent>();
  TypeOf<NavMeshObstacle>();
}

}  // namespace engine
