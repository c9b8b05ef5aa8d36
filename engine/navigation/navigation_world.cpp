#include "engine/navigation/navigation_world.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/recast_handles.h"
#include "engine/scene/game_object.h"

namespace engine {

static_assert(std::is_same_v<dtPolyRef, unsigned int> &&
                  std::is_same_v<dtObstacleRef, unsigned int>,
              "agents and obstacles store library references as unsigned int");

namespace nav_detail {
struct CrowdState {
  CrowdPtr crowd;
  dtQueryFilter filter;  // walkable polygons only, as the crowd's own filter 0
};
}  // namespace nav_detail

namespace {

// The crowd's collision resolution scatters agents on long steps; longer frames are split.
constexpr float kMaxCrowdStep = 1.0f / 30.0f;
constexpr int kMaxCrowdSubsteps = 4;
// Where to look for the mesh around a point: close first, then wide for points well off it.
constexpr float kNearExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kFarExtents[3] = {25.0f, 25.0f, 25.0f};
// A chased target that moved less than this since the last path request slides the end of the
// current path instead of planning anew; a full plan also follows after kReplanInterval.
constexpr float kRetargetDistance = 1.0f;
constexpr float kReplanInterval = 1.0f;
// How long a request may wait in the crowd's path queue before a newer target replaces it.
constexpr float kRequestPatience = 1.0f;
// Code moved an agent's object when its position differs from the one written by this much.
constexpr float kMovedEpsilon = 1e-3f;
// A stopped agent sets off again once its destination is this much beyond the stopping
// distance; braking never ends exactly on it, and a target standing still must not restart it.
constexpr float kStopHysteresis = 0.25f;
// Agents slower than this keep their facing.
constexpr float kTurnMinSpeed = 0.05f;
// Tile updates applied per step; each rebuilds one tile, so this bounds a frame's work.
constexpr int kMaxTileUpdatesPerStep = 256;
constexpr int kMaxPathPolys = 256;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

const float* Ptr(const Vec3& v) {
  return &v.x;
}
Vec3 ToVec(const float* p) {
  return {p[0], p[1], p[2]};
}
float HorizontalDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
std::string Describe(const Component& c, const char* type) {
  return std::string(type) + " on '" + (c.gameObject() ? c.gameObject()->name : "") + "'";
}

// The object's yaw in radians about +y, measured from +z toward +x.
float Yaw(const Transform& t) {
  Vec3 f = t.forward();
  return std::atan2(f.x, f.z);
}

}  // namespace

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

// ---------------------------------------------------------------------------------------------
// Mesh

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

bool NavigationWorld::Snap(Vec3 position, Vec3& onMesh, unsigned int& ref) const {
  if (!data_) {
    return false;
  }
  if (snapMemo_.valid && snapMemo_.query == position) {
    onMesh = snapMemo_.onMesh;
    ref = snapMemo_.ref;
    return true;
  }
  float nearest[3];
  ref = 0;
  data_->query->findNearestPoly(Ptr(position), kNearExtents, &crowd_->filter, &ref, nearest);
  // The query ranks only the polygons whose bounds overlap the search box, so its answer can lie
  // well outside the box while a closer polygon was never looked at; such an answer is checked
  // with the wide search.
  const bool inside = ref != 0 && std::fabs(nearest[0] - position.x) <= kNearExtents[0] &&
                      std::fabs(nearest[1] - position.y) <= kNearExtents[1] &&
                      std::fabs(nearest[2] - position.z) <= kNearExtents[2];
  if (!inside) {
    data_->query->findNearestPoly(Ptr(position), kFarExtents, &crowd_->filter, &ref, nearest);
  }
  if (ref == 0) {
    return false;
  }
  onMesh = ToVec(nearest);
  snapMemo_ = {true, position, onMesh, ref};
  return true;
}

bool NavigationWorld::NearestPoint(Vec3 position, Vec3& onMesh) const {
  dtPolyRef ref = 0;
  return Snap(position, onMesh, ref);
}

float NavigationWorld::PathLength(Vec3 from, Vec3 to) const {
  Vec3 a, b;
  dtPolyRef ra = 0, rb = 0;
  if (!Snap(from, a, ra) || !Snap(to, b, rb)) {
    return -1;
  }
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  dtStatus status =
      data_->query->findPath(ra, rb, Ptr(a), Ptr(b), &crowd_->filter, path, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0 || path[count - 1] != rb) {
    return -1;
  }
  float corners[kMaxPathPolys * 3];
  int ncorners = 0;
  data_->query->findStraightPath(Ptr(a), Ptr(b), path, count, corners, nullptr, nullptr, &ncorners,
                                 kMaxPathPolys);
  float length = 0;
  for (int i = 1; i < ncorners; ++i) {
    length += dtVdist(corners + 3 * (i - 1), corners + 3 * i);
  }
  return length;
}

// ---------------------------------------------------------------------------------------------
// Obstacles

void NavigationWorld::Register(NavMeshObstacle& obstacle) {
  obstacle.world_ = this;
  obstacle.slot_ = static_cast<int>(obstacles_.size());
  obstacle.placed_ = false;
  obstacles_.push_back(&obstacle);
}

void NavigationWorld::Unregister(NavMeshObstacle& obstacle) {
  if (obstacle.world_ != this || obstacle.slot_ < 0) {
    return;
  }
  RemoveFromCache(obstacle);
  NavMeshObstacle* last = obstacles_.back();
  obstacles_[static_cast<size_t>(obstacle.slot_)] = last;
  last->slot_ = obstacle.slot_;
  obstacles_.pop_back();
  obstacle.slot_ = -1;
  obstacle.world_ = nullptr;
  obstacle.placed_ = false;
}

void NavigationWorld::RemoveFromCache(NavMeshObstacle& obstacle) {
  if (obstacle.obstacleRef_ == 0 || !data_) {
    obstacle.obstacleRef_ = 0;
    return;
  }
  dtStatus status = data_->tileCache->removeObstacle(obstacle.obstacleRef_);
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
    FlushTileCache();  // empties the request queue
    status = data_->tileCache->removeObstacle(obstacle.obstacleRef_);
  }
  obstacle.obstacleRef_ = 0;
  ++pendingTileChanges_;
}

void NavigationWorld::PlaceObstacle(NavMeshObstacle& obstacle) {
  const Transform& t = *obstacle.transform();
  const Vec3 center = t.TransformPoint(obstacle.center);
  const Vec3 scale = t.lossyScale();
  const Vec3 half = {std::fabs(obstacle.size.x * scale.x) * 0.5f,
                     std::fabs(obstacle.size.y * scale.y) * 0.5f,
                     std::fabs(obstacle.size.z * scale.z) * 0.5f};
  const float yaw = Yaw(t);
  obstacle.placedCenter_ = center;
  obstacle.placedHalf_ = half;
  obstacle.placedYaw_ = yaw;
  obstacle.placed_ = true;
  RemoveFromCache(obstacle);
  if (!data_) {
    return;
  }

  // Agents' centres must stay a radius away from the box.
  const float r = data_->settings.agentRadius;
  const Vec3 carve = {half.x + r, half.y, half.z + r};
  const bool rotated = std::fabs(std::remainder(yaw, 3.14159265358979f)) > 1e-4f;
  // The same bounds the tile cache uses to find the tiles an obstacle touches.
  const float reach = rotated ? 1.41f * std::max(carve.x, carve.z) : 0;
  const Vec3 bmin =
      rotated ? Vec3{center.x - reach, center.y - carve.y, center.z - reach} : center - carve;
  const Vec3 bmax =
      rotated ? Vec3{center.x + reach, center.y + carve.y, center.z + reach} : center + carve;
  // An obstacle that touches no tile would never be processed by the tile cache and its slot
  // would stay taken after removal; such an obstacle changes nothing, so it is not added.
  dtCompressedTileRef touched[1];
  int ntouched = 0;
  data_->tileCache->queryTiles(Ptr(bmin), Ptr(bmax), touched, &ntouched, 1);
  if (ntouched == 0) {
    return;
  }
  auto add = [&](dtObstacleRef* ref) {
    return rotated ? data_->tileCache->addBoxObstacle(Ptr(center), Ptr(carve), yaw, ref)
                   : data_->tileCache->addBoxObstacle(Ptr(bmin), Ptr(bmax), ref);
  };
  dtObstacleRef ref = 0;
  dtStatus status = add(&ref);
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
    FlushTileCache();
    status = add(&ref);
  }
  if (dtStatusFailed(status)) {
    if (!obstacle.warnedFull_) {
      obstacle.warnedFull_ = true;
      Log::Error(Describe(obstacle, "NavMeshObstacle") + ": the navigation mesh holds at most " +
                 std::to_string(data_->settings.maxObstacles) +
                 " obstacles; this one is not cut in");
    }
    return;
  }
  obstacle.obstacleRef_ = ref;
  ++pendingTileChanges_;
}

void NavigationWorld::ProcessObstacles() {
  for (NavMeshObstacle* o : obstacles_) {
    if (!o->placed_) {
      PlaceObstacle(*o);
      continue;
    }
    // Obstacles that code or physics moved are cut in at their new place.
    const Transform& t = *o->transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 half = {std::fabs(o->size.x * scale.x) * 0.5f, std::fabs(o->size.y * scale.y) * 0.5f,
                       std::fabs(o->size.z * scale.z) * 0.5f};
    const Vec3 center = t.TransformPoint(o->center);
    if (Distance(center, o->placedCenter_) > kMovedEpsilon ||
        Distance(half, o->placedHalf_) > kMovedEpsilon ||
        std::fabs(std::remainder(Yaw(t) - o->placedYaw_, 2 * 3.14159265358979f)) > 1e-3f) {
      PlaceObstacle(*o);
    }
  }
  FlushTileCache();
}

void NavigationWorld::FlushTileCache() {
  if (!data_ || pendingTileChanges_ == 0) {
    return;
  }
  bool upToDate = false;
  for (int i = 0; i < kMaxTileUpdatesPerStep && !upToDate; ++i) {
    data_->tileCache->update(0, data_->navMesh.get(), &upToDate);
  }
  pendingTileChanges_ = 0;
  snapMemo_.valid = false;
  // Rebuilt tiles get new polygon references. The crowd notices the paths that run through them
  // and plans those again from where each agent stands. A destination whose polygon went away
  // is snapped again here: the crowd's own repair of it looks only a little way around.
  for (NavMeshAgent* a : agents_) {
    if (a->hasDestination_ && a->crowdIndex_ >= 0 && a->destinationOnMesh_ &&
        !data_->query->isValidPolyRef(a->destinationRef_, &crowd_->filter)) {
      a->destinationDirty_ = true;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Agents

void NavigationWorld::Register(NavMeshAgent& agent) {
  agent.world_ = this;
  agent.slot_ = static_cast<int>(agents_.size());
  agent.crowdIndex_ = -1;
  agent.joinFailed_ = false;
  agents_.push_back(&agent);
  if (data_) {
    Join(agent, agent.transform()->position());
  }
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
  if (agent.world_ != this || agent.slot_ < 0) {
    return;
  }
  Leave(agent);
  NavMeshAgent* last = agents_.back();
  agents_[static_cast<size_t>(agent.slot_)] = last;
  last->slot_ = agent.slot_;
  agents_.pop_back();
  agent.slot_ = -1;
  agent.world_ = nullptr;
}

void NavigationWorld::Leave(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) {
    crowd_->crowd->removeAgent(agent.crowdIndex_);
  }
  agent.crowdIndex_ = -1;
  agent.stopped_ = false;
}

void NavigationWorld::Join(NavMeshAgent& agent, Vec3 position) {
  Leave(agent);
  Vec3 onMesh;
  dtPolyRef ref = 0;
  if (!Snap(position, onMesh, ref)) {
    agent.joinFailed_ = true;
    agent.joinFailedAt_ = position;
    agent.syncedPosition_ = position;
    return;
  }
  UpdateParameters(agent, true);
  dtCrowdAgentParams params{};
  FillParameters(agent, params);
  const int index = crowd_->crowd->addAgent(Ptr(onMesh), &params);
  if (index < 0) {
    agent.joinFailed_ = true;
    agent.joinFailedAt_ = position;
    agent.syncedPosition_ = position;
    if (!agent.warnedFull_) {
      agent.warnedFull_ = true;
      Log::Error(Describe(agent, "NavMeshAgent") + ": the crowd holds at most " +
                 std::to_string(options_.maxAgents) + " agents; this one waits off the mesh");
    }
    return;
  }
  agent.crowdIndex_ = index;
  agent.joinFailed_ = false;
  agent.stopped_ = false;
  agent.transform()->SetPosition(onMesh);
  agent.syncedPosition_ = agent.transform()->position();
  if (agent.hasDestination_) {
    agent.destinationDirty_ = true;
    agent.forceRequest_ = true;
  }
}

void NavigationWorld::UpdateParameters(NavMeshAgent& agent, bool force) {
  auto sane = [&](float value, float lo, float hi, const char* field) {
    if (value >= lo && value <= hi) {
      return value;
    }
    if (!agent.warnedParams_) {
      agent.warnedParams_ = true;
      Log::Error(Describe(agent, "NavMeshAgent") + ": " + field + " " + std::to_string(value) +
                 " is outside " + std::to_string(lo) + " .. " + std::to_string(hi) +
                 "; the nearest allowed value is used");
    }
    return std::isnan(value) ? lo : std::clamp(value, lo, hi);
  };
  const float speed = sane(agent.speed, 0.0f, 1000.0f, "speed");
  const float accel = sane(agent.acceleration, 0.0f, 10000.0f, "acceleration");
  const float radius = sane(agent.radius, 0.01f, options_.maxAgentRadius, "radius");
  const float height = sane(agent.height, 0.01f, 1000.0f, "height");
  // Velocity sampling treats the mesh border as a wall it must not run into, so an agent whose
  // destination lies on the border (a target off the mesh, snapped onto it) would never settle
  // there. Inside the crowd's slow-down distance of the goal (two radii) it is switched off: the
  // path alone leads the agent in, and the crowd still keeps agents from overlapping.
  bool avoid = true;
  if (agent.crowdIndex_ >= 0 && agent.hasDestination_ && !agent.stopped_) {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
    avoid = !(ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
              RemainingDistance(agent) < 2 * radius);
  }
  if (!force && speed == agent.appliedSpeed_ && accel == agent.appliedAcceleration_ &&
      radius == agent.appliedRadius_ && height == agent.appliedHeight_ &&
      avoid == agent.appliedAvoidance_) {
    return;
  }
  agent.appliedSpeed_ = speed;
  agent.appliedAcceleration_ = accel;
  agent.appliedRadius_ = radius;
  agent.appliedHeight_ = height;
  agent.appliedAvoidance_ = avoid;
  if (agent.crowdIndex_ >= 0) {
    dtCrowdAgentParams params = crowd_->crowd->getAgent(agent.crowdIndex_)->params;
    FillParameters(agent, params);
    crowd_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
  }
}

void NavigationWorld::FillParameters(const NavMeshAgent& agent, dtCrowdAgentParams& params) const {
  params.radius = agent.appliedRadius_;
  params.height = agent.appliedHeight_;
  params.maxSpeed = agent.appliedSpeed_;
  params.maxAcceleration = agent.appliedAcceleration_;
  params.collisionQueryRange = params.radius * 12.0f;
  params.pathOptimizationRange = params.radius * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_SEPARATION;
  if (agent.appliedAvoidance_) {
    params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
  params.userData = const_cast<NavMeshAgent*>(&agent);
}

bool NavigationWorld::SetDestination(NavMeshAgent& agent, Vec3 target) {
  if (agent.crowdIndex_ < 0 || !data_) {
    agent.hasDestination_ = true;
    agent.destination_ = target;
    agent.destinationOnMesh_ = false;
    agent.destinationDirty_ = true;
    return false;
  }
  Vec3 onMesh;
  dtPolyRef ref = 0;
  if (!Snap(target, onMesh, ref)) {
    return false;
  }
  agent.hasDestination_ = true;
  agent.destination_ = onMesh;
  agent.destinationRef_ = ref;
  agent.destinationOnMesh_ = true;
  agent.destinationDirty_ = true;
  return true;
}

void NavigationWorld::ApplyDestination(NavMeshAgent& agent) {
  dtCrowd& crowd = *crowd_->crowd;
  dtCrowdAgent* ag = crowd.getEditableAgent(agent.crowdIndex_);
  if (!agent.destinationOnMesh_ ||
      !data_->query->isValidPolyRef(agent.destinationRef_, &crowd_->filter)) {
    Vec3 onMesh;
    dtPolyRef ref = 0;
    if (!Snap(agent.destination_, onMesh, ref)) {
      crowd.resetMoveTarget(agent.crowdIndex_);
      agent.hasDestination_ = false;
      agent.destinationDirty_ = false;
      return;
    }
    agent.destination_ = onMesh;
    agent.destinationRef_ = ref;
    agent.destinationOnMesh_ = true;
  }
  const Vec3 target = agent.destination_;
  const Vec3 position = ToVec(ag->npos);

  if (agent.stopped_) {
    if (HorizontalDistance(position, target) <= agent.stoppingDistance + kStopHysteresis) {
      agent.destinationDirty_ = false;
      return;
    }
    agent.stopped_ = false;
    agent.forceRequest_ = true;
  }
  if (!agent.forceRequest_) {
    const float drift = Distance(target, agent.requestedTarget_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
        drift < kRetargetDistance && agent.sinceRequest_ < kReplanInterval) {
      // A chased target moves a little each frame: slide the end of the path along the surface.
      if (ag->corridor.moveTargetPosition(Ptr(target), data_->query.get(), &crowd_->filter) &&
          Distance(ToVec(ag->corridor.getTarget()), target) < 0.05f) {
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        agent.destinationDirty_ = false;
        return;
      }
    }
    const bool waiting = ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    if (waiting && agent.sinceRequest_ < kRequestPatience) {
      // Replacing a queued request every frame would starve it; the newest target is handed
      // over once this path has arrived.
      return;
    }
  }
  crowd.requestMoveTarget(agent.crowdIndex_, agent.destinationRef_, Ptr(target));
  agent.requestedTarget_ = target;
  agent.sinceRequest_ = 0;
  agent.destinationDirty_ = false;
  agent.forceRequest_ = false;
}

bool NavigationWorld::Warp(NavMeshAgent& agent, Vec3 position) {
  if (!data_) {
    return false;
  }
  Vec3 onMesh;
  dtPolyRef ref = 0;
  if (!Snap(position, onMesh, ref)) {
    return false;
  }
  Join(agent, onMesh);
  return agent.crowdIndex_ >= 0;
}

Vec3 NavigationWorld::AgentVelocity(const NavMeshAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_) {
    return {};
  }
  return ToVec(crowd_->crowd->getAgent(agent.crowdIndex_)->vel);
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& agent) const {
  if (!agent.hasDestination_ || agent.stopped_) {
    return 0;
  }
  constexpr float kUnknown = 1e30f;
  if (agent.crowdIndex_ < 0 || !crowd_) {
    return kUnknown;
  }
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) {
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID ? 0 : kUnknown;
  }
  float length = dtVdist(ag->npos, ag->cornerVerts);
  for (int i = 1; i < ag->ncorners; ++i) {
    length += dtVdist(ag->cornerVerts + 3 * (i - 1), ag->cornerVerts + 3 * i);
  }
  if ((ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) == 0) {
    // Only the next few corners are known; the rest is at least the straight line.
    length += dtVdist(ag->cornerVerts + 3 * (ag->ncorners - 1), ag->targetPos);
  }
  return length;
}

void NavigationWorld::WriteBack(NavMeshAgent& agent, float deltaTime) {
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
  Transform& t = *agent.transform();
  t.SetPosition(ToVec(ag->npos));
  agent.syncedPosition_ = t.position();

  const Vec3 flat = {ag->vel[0], 0, ag->vel[2]};
  if (flat.Length() > kTurnMinSpeed && agent.angularSpeed > 0) {
    Vec3 forward = t.forward();
    forward.y = 0;
    forward = forward.Normalized();
    const Vec3 want = flat.Normalized();
    const Vec3 turned =
        forward == Vec3::Zero()
            ? want
            : RotateTowards(forward, want, agent.angularSpeed * kDegToRad * deltaTime);
    t.SetForward(turned);
  }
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
