#pragma once

#include <cstdint>

#include "engine/core/vec.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"

namespace engine {

// Two layers whose colliders pass through each other and never report contacts.
class IgnoredLayerPair : public Record {
 public:
  LT_REFLECT_DECLARE()
  int32_t layerA = 0;  // 0..31
  int32_t layerB = 0;  // 0..31, may equal layerA
};

// The physics world's authored settings: an asset such as
//   {"type": "PhysicsSettings", "gravity": [0, -9.81, 0], "queriesHitTriggers": true,
//    "ignoredLayerPairs": [{"type": "IgnoredLayerPair", "layerA": 6, "layerB": 6}]}
// Every pair of layers collides unless listed. PhysicsWorld::ApplySettings checks it.
class PhysicsSettings : public Asset {
 public:
  LT_REFLECT_DECLARE()
  Vec3 gravity{0, -9.81f, 0};  // world units per second squared
  bool queriesHitTriggers = true;
  RecordList ignoredLayerPairs;  // IgnoredLayerPair records
};

}  // namespace engine
