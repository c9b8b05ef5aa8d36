#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

class NavigationWorld;
struct WalkableGeometry;
class WalkableBoxReader;

// Builds the navigation mesh from the solid boxes of its hierarchy: NavMeshSource components
// and, with useColliders, the boxes the world's WalkableBoxReader reads (box colliders by
// default). Objects carrying a NavMeshObstacle or NavMeshAgent, with their children, are left
// out: obstacles are cut into the mesh at run time so that switching them off opens the way.
//
// The mesh is built at Start (so code that places an instantiated level first is respected)
// and again whenever the surface is re-enabled; it is released when the surface is disabled or
// destroyed. The world holds one mesh at a time: the surface that built last owns it.
class NavMeshSurface : public Component {
 public:
  LT_REFLECT_DECLARE()

  float cellSize = 0.3f;     // world units per voxel across
  float cellHeight = 0.2f;   // world units per voxel up
  float agentRadius = 0.5f;  // clearance kept from walls and ledges, world units
  float agentHeight = 2.0f;  // clearance needed overhead, world units
  float maxClimb = 0.4f;     // highest step walked up, world units
  float maxSlope = 45.0f;    // steepest walkable slope, degrees
  int32_t tileSize = 48;     // voxels along a tile side; an obstacle change rebuilds its tiles
  bool useColliders = true;  // also read box colliders, not only NavMeshSource boxes

  // Collects the geometry and builds the mesh now. False, with an error in the log naming this
  // object and the offending field, when there is no world, no geometry or a bad setting.
  bool BuildNavMesh();
  // This surface's mesh is the world's current one.
  bool isBuilt() const;

  // The geometry BuildNavMesh would use.
  void CollectGeometry(WalkableGeometry& out, const WalkableBoxReader* reader) const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  NavigationWorld* World() const;
  bool hasStarted_ = false;
};

}  // namespace engine
