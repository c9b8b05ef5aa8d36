#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/navigation_internal.h"
#include "engine/navigation/navigation_world.h"
#include "engine/scene/content_origin.h"

// Obstacles cut into the tile cache: placed when registered or moved, removed when they go, and
// the touched tiles rebuilt once per step.
namespace engine {

using namespace nav_detail;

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
      Log::Error(ContentMessage(obstacle, "",
                                "expected at most " + std::to_string(data_->settings.maxObstacles) +
                                    " obstacles in the navigation mesh, got one more; this one is "
                                    "not cut in"));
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

}  // namespace engine
