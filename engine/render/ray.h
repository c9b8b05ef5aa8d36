#pragma once

#include "engine/core/vec.h"

namespace engine {

// A half-line in world space; direction is unit length.
struct Ray {
  Vec3 origin;
  Vec3 direction;
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
