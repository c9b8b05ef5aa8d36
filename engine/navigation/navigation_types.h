#pragma once

namespace engine {

// Makes the navigation components known to the content loader (NavMeshSurface, NavMeshSource,
// NavMeshAgent, NavMeshObstacle).
void RegisterNavigationTypes();

}  // namespace engine
