#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/vec.h"
#include "engine/scene/runtime.h"

struct dtCrowdAgentParams;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;
class WalkableBoxReader;
struct WalkableGeometry;

namespace nav_detail {
struct NavMeshData;
struct NavMeshBuildSettings;
struct CrowdState;
}  // namespace nav_detail

// The navigation module of a Runtime: one tile-cached navigation mesh (built by a
// NavMeshSurface), the crowd that moves the NavMeshAgents over it, and the NavMeshObstacles cut
// into it. Each frame's navigation phase applies obstacle changes (rebuilding only the touched
// tiles), moves agents that code moved, advances the crowd and writes the agents' objects.
// Steady play allocates nothing; building the mesh and obstacle changes do.
class NavigationWorld final : public RuntimeService, public FrameHandler {
 public:
  struct Options {
    int maxAgents = 128;          // agents on the mesh at once; more wait off it
    float maxAgentRadius = 2.0f;  // larger agent radii are clamped to it, world units
  };

  // Creates the world and registers it as `runtime`'s service and navigation phase.
  static NavigationWorld& Install(Runtime& runtime);
  static NavigationWorld& Install(Runtime& runtime, const Options& options);

  explicit NavigationWorld(const Options& options);
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  void RunPhase(FramePhase phase, float deltaTime) override;
  // One navigation step of `deltaTime` seconds (the navigation phase of a frame).
  void Step(float deltaTime);

  bool hasNavMesh() const { return data_ != nullptr; }
  const NavMeshSurface* owner() const { return owner_; }
  // Length of the shortest path between the mesh points nearest `from` and `to`; -1 when there
  // is no mesh or the points are not connected.
  float PathLength(Vec3 from, Vec3 to) const;
  // The mesh point nearest `position` (a few units around it first, then wider); false when
  // there is no mesh or nothing walkable in reach. Content checks use it to find spawn points
  // that stand off the mesh.
  bool NearestPoint(Vec3 position, Vec3& onMesh) const;

  // How surfaces read solid boxes off components they do not know (box colliders by default).
  void SetBoxReader(std::unique_ptr<WalkableBoxReader> reader);
  const WalkableBoxReader* boxReader() const { return boxReader_.get(); }

 private:
  friend class NavMeshSurface;
  friend class NavMeshAgent;
  friend class NavMeshObstacle;

  bool Build(NavMeshSurface& surface, const nav_detail::NavMeshBuildSettings& settings,
             const WalkableGeometry& geometry, std::string& error);
  void Release(const NavMeshSurface& surface);
  void ReleaseMesh();

  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void Register(NavMeshObstacle& obstacle);
  void Unregister(NavMeshObstacle& obstacle);

  bool SetDestination(NavMeshAgent& agent, Vec3 target);
  bool Warp(NavMeshAgent& agent, Vec3 position);
  Vec3 AgentVelocity(const NavMeshAgent& agent) const;
  float RemainingDistance(const NavMeshAgent& agent) const;

  bool Snap(Vec3 position, Vec3& onMesh, unsigned int& ref) const;
  void Join(NavMeshAgent& agent, Vec3 position);
  void Leave(NavMeshAgent& agent);
  void UpdateParameters(NavMeshAgent& agent, bool force);
  void FillParameters(const NavMeshAgent& agent, dtCrowdAgentParams& params) const;
  void ApplyDestination(NavMeshAgent& agent);
  void WriteBack(NavMeshAgent& agent, float deltaTime);
  void PlaceObstacle(NavMeshObstacle& obstacle);
  void RemoveFromCache(NavMeshObstacle& obstacle);
  void ProcessObstacles();
  void FlushTileCache();

  Options options_;
  Runtime* runtime_ = nullptr;
  std::unique_ptr<WalkableBoxReader> boxReader_;
  std::unique_ptr<nav_detail::NavMeshData> data_;
  std::unique_ptr<nav_detail::CrowdState> crowd_;
  NavMeshSurface* owner_ = nullptr;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  int pendingTileChanges_ = 0;  // obstacle requests not yet applied to the tiles
  // The last point snapped onto the mesh: every enemy chasing the character asks for the same
  // one each frame. Cleared whenever the mesh changes.
  struct SnapMemo {
    bool valid = false;
    Vec3 query{};
    Vec3 onMesh{};
    unsigned int ref = 0;
  };
  mutable SnapMemo snapMemo_;
};

}  // namespace engine
