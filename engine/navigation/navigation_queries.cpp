#include <cmath>

#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/navigation_internal.h"
#include "engine/navigation/navigation_world.h"

// Points and paths on the mesh: snapping a point onto it and measuring a path's length.
namespace engine {

using namespace nav_detail;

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

}  // namespace engine
