#pragma once

// What the parts of NavigationWorld (mesh, queries, obstacles, agents) share: the crowd's state,
// the tuning constants and small conversions between our vectors and the library's arrays.
#include <DetourCommon.h>

#include <cmath>
#include <string>

#include "engine/core/vec.h"
#include "engine/navigation/recast_handles.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine::nav_detail {

struct CrowdState {
  CrowdPtr crowd;
  dtQueryFilter filter;  // walkable polygons only, as the crowd's own filter 0
};

// The crowd's collision resolution scatters agents on long steps; longer frames are split.
inline constexpr float kMaxCrowdStep = 1.0f / 30.0f;
inline constexpr int kMaxCrowdSubsteps = 4;
// Where to look for the mesh around a point: close first, then wide for points well off it.
inline constexpr float kNearExtents[3] = {2.0f, 4.0f, 2.0f};
inline constexpr float kFarExtents[3] = {25.0f, 25.0f, 25.0f};
// A chased target that moved less than this since the last path request slides the end of the
// current path instead of planning anew; a full plan also follows after kReplanInterval.
inline constexpr float kRetargetDistance = 1.0f;
inline constexpr float kReplanInterval = 1.0f;
// How long a request may wait in the crowd's path queue before a newer target replaces it.
inline constexpr float kRequestPatience = 1.0f;
// Code moved an agent's object when its position differs from the one written by this much.
inline constexpr float kMovedEpsilon = 1e-3f;
// A stopped agent sets off again once its destination is this much beyond the stopping
// distance; braking never ends exactly on it, and a target standing still must not restart it.
inline constexpr float kStopHysteresis = 0.25f;
// Agents slower than this keep their facing.
inline constexpr float kTurnMinSpeed = 0.05f;
// Tile updates applied per step; each rebuilds one tile, so this bounds a frame's work.
inline constexpr int kMaxTileUpdatesPerStep = 256;
inline constexpr int kMaxPathPolys = 256;
inline constexpr float kDegToRad = 3.14159265358979f / 180.0f;

inline const float* Ptr(const Vec3& v) {
  return &v.x;
}
inline Vec3 ToVec(const float* p) {
  return {p[0], p[1], p[2]};
}
inline float HorizontalDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
// The object's yaw in radians about +y, measured from +z toward +x.
inline float Yaw(const Transform& t) {
  Vec3 f = t.forward();
  return std::atan2(f.x, f.z);
}

}  // namespace engine::nav_detail
