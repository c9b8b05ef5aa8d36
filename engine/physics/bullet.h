#pragma once

// The one place the physics module includes the library from (never from a public header).
#include <btBulletDynamicsCommon.h>

#include "engine/core/quat.h"
#include "engine/core/vec.h"

namespace engine {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace engine
