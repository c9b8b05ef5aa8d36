#include "engine/navigation/navigation_world.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_internal.h"

// The world's life: installing it, building and releasing the mesh and its crowd, and the
// per-frame step. Queries, obstacles and agents each have a file of their own.
namespace engine {

static_assert(std::is_same_v<dtPolyRef, unsigned int> &&
                  std::is_same_v<dtObstacleRef, unsigned int>,
              "agents and obstacles store library references as unsigned int");

using namespace nav_detail;

NavigationWorld& NavigationWorld::Install(Runtime& runtime) {
  return Install(runtime, Options{});
}

NavigationWorld& NavigationWorld::Install(Runtime& runtime, const Options& options) {
  NavigationWorld& world = runtime.AddService(std::make_unique<NavigationWorld>(options));
  world.runtime_ = &runtime;
  runtime.AddFrameHandler(FramePhase::Navigation, &world);
  return world;
}

NavigationWorld::NavigationWorld(const Options& options)
    : options_(options), boxReader_(std::make_unique<ReflectedBoxReader>()) {
  options_.maxAgents = std::max(options_.maxAgents, 1);
  options_.maxAgentRadius = std::max(options_.maxAgentRadius, 0.05f);
  agents_.reserve(static_cast<size_t>(options_.maxAgents));
}

NavigationWorld::~NavigationWorld() {
  if (runtime_ != nullptr) {
    runtime_->RemoveFrameHandler(this);
  }
  // Components that outlive the world (it is normally destroyed after the scenes) forget it.
  for (NavMeshAgent* a : agents_) {
    a->world_ = nullptr;
    a->slot_ = -1;
    a->crowdIndex_ = -1;
  }
  for (NavMeshObstacle* o : obstacles_) {
    o->world_ = nullptr;
    o->slot_ = -1;
    o->obstacleRef_ = 0;
  }
}

void NavigationWorld::SetBoxReader(std::unique_ptr<WalkableBoxReader> reader) {
  boxReader_ = std::move(reader);
}

void NavigationWorld::RunPhase(FramePhase phase, float deltaTime) {
  if (phase == FramePhase::Navigation) {
    Step(deltaTime);
  }
}

bool NavigationWorld::Build(NavMeshSurface& surface,
                            const nav_detail::NavMeshBuildSettings& settings,
                            const WalkableGeometry& geometry, std::string& error) {
  std::unique_ptr<nav_detail::NavMeshData> data =
      nav_detail::BuildNavMesh(settings, geometry, error);
  if (!data) {
    return false;
  }
  auto crowd = std::make_unique<nav_detail::CrowdState>();
  crowd->crowd.reset(dtAllocCrowd());
  if (!crowd->crowd ||
      !crowd->crowd->init(options_.maxAgents, options_.maxAgentRadius, data->navMesh.get())) {
    error = "could not set up the crowd";
    return false;
  }
  // The crowd's default velocity sampling (7 directions, 2 rings, 5 refinements) costs half the
  // crowd update; 5 x 2 x 2 samples steer chasing enemies around each other just as well.
  dtObstacleAvoidanceParams avoidance = *crowd->crowd->getObstacleAvoidanceParams(0);
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 2;
  crowd->crowd->setObstacleAvoidanceParams(0, &avoidance);
  ReleaseMesh();
  data_ = std::move(data);
  crowd_ = std::move(crowd);
  owner_ = &surface;

  // Everything registered while there was no mesh takes part now, so that code running later in
  // this frame already sees agents on the mesh.
  for (NavMeshObstacle* o : obstacles_) {
    PlaceObstacle(*o);
  }
  FlushTileCache();
  for (NavMeshAgent* a : agents_) {
    Join(*a, a->transform()->position());
  }
  return true;
}

void NavigationWorld::Release(const NavMeshSurface& surface) {
  if (owner_ == &surface) {
    ReleaseMesh();
  }
}

void NavigationWorld::ReleaseMesh() {
  for (NavMeshAgent* a : agents_) {
    a->crowdIndex_ = -1;
    a->joinFailed_ = false;
    if (a->hasDestination_) {
      // Kept as a point in the world; snapped again on the next mesh.
      a->destinationOnMesh_ = false;
      a->destinationDirty_ = true;
    }
  }
  for (NavMeshObstacle* o : obstacles_) {
    o->obstacleRef_ = 0;
    o->placed_ = false;
  }
  crowd_.reset();
  data_.reset();
  owner_ = nullptr;
  pendingTileChanges_ = 0;
  snapMemo_.valid = false;
}

void NavigationWorld::Step(float deltaTime) {
  if (!data_ || !(deltaTime > 0)) {
    return;
  }
  ProcessObstacles();

  for (NavMeshAgent* a : agents_) {
    const Vec3 position = a->transform()->position();
    if (a->crowdIndex_ < 0) {
      // Off the mesh: try again once the object has been moved somewhere else.
      if (!a->joinFailed_ || Distance(position, a->joinFailedAt_) > kMovedEpsilon) {
        Join(*a, position);
      }
      if (a->crowdIndex_ < 0) {
        continue;
      }
    } else if (Distance(position, a->syncedPosition_) > kMovedEpsilon) {
      Join(*a, position);  // code moved the object: the agent follows
      if (a->crowdIndex_ < 0) {
        continue;
      }
    }
    UpdateParameters(*a, false);
    if (a->hasDestination_ && a->destinationDirty_) {
      ApplyDestination(*a);
    }
  }

  const int steps =
      std::clamp(static_cast<int>(std::ceil(deltaTime / kMaxCrowdStep)), 1, kMaxCrowdSubsteps);
  const float step = std::min(deltaTime / static_cast<float>(steps), kMaxCrowdStep);
  for (int i = 0; i < steps; ++i) {
    crowd_->crowd->update(step, nullptr);
  }
  const float simulated = step * static_cast<float>(steps);

  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) {
      continue;
    }
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a->crowdIndex_);
    // When the mesh under an agent goes away (an obstacle cut in on top of it) the crowd either
    // gives the agent up or moves it to whatever polygon its short search met first, which can
    // be a far corner. Either way the agent is put back at the mesh point nearest to where it
    // stood before the step.
    const float reach = a->appliedSpeed_ * simulated + 2 * a->appliedRadius_ + 0.25f;
    if (ag->state == DT_CROWDAGENT_STATE_INVALID ||
        HorizontalDistance(ToVec(ag->npos), a->syncedPosition_) > reach) {
      Join(*a, a->syncedPosition_);
      if (a->crowdIndex_ < 0) {
        continue;
      }
      ag = crowd_->crowd->getAgent(a->crowdIndex_);
    }
    a->sinceRequest_ += simulated;
    if (a->hasDestination_ && !a->stopped_ && a->stoppingDistance > 0 &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial) {
      // Clearing the target makes the crowd brake at the agent's acceleration; start braking
      // early enough to come to rest at the stopping distance.
      const float speed = dtVlen(ag->vel);
      const float accel = std::max(ag->params.maxAcceleration, 0.01f);
      if (RemainingDistance(*a) <= a->stoppingDistance + speed * speed / (2 * accel)) {
        crowd_->crowd->resetMoveTarget(a->crowdIndex_);
        a->stopped_ = true;
      }
    }
    WriteBack(*a, simulated);
  }
}

}  // namespace engine
