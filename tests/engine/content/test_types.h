#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/quat.h"
#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"

// Small reflected types that the content tests author: one field of every kind.
namespace engine::test {

struct TestSettings;

class Mover : public Component {
 public:
  LT_REFLECT_DECLARE()
  void Awake() override { ++awakeCalls; }

  bool flag = false;
  int32_t count = 0;
  float speed = 0;
  std::string label;
  Vec2 size{};
  Vec3 offset{};
  Quat turn{};
  Color tint{};
  GameObject* targetObject = nullptr;
  Transform* targetTransform = nullptr;
  Mover* partner = nullptr;
  TestSettings* settings = nullptr;
  std::vector<Mover*> others;
  RecordList records;
  std::vector<float> weights;
  std::vector<Vec3> points;

  static inline int awakeCalls = 0;
};

class Marker : public Component {
 public:
  LT_REFLECT_DECLARE()
  int32_t id = 0;
};

class SubMarker : public Marker {
 public:
  LT_REFLECT_DECLARE()
};

// Holds a reference that only a SubMarker satisfies.
class SubMarkerUser : public Component {
 public:
  LT_REFLECT_DECLARE()
  SubMarker* sub = nullptr;
};

class AbstractPart : public Component {
 public:
  LT_REFLECT_DECLARE()
  virtual void Act() = 0;
};

struct Waypoint : public Record {
  LT_REFLECT_DECLARE()
  Vec3 position{};
  GameObject* anchor = nullptr;
  RecordList nested;
};

struct Tag : public Record {
  LT_REFLECT_DECLARE()
  std::string text;
};

// A record whose anchor content must set.
struct Pinned : public Record {
  LT_REFLECT_DECLARE()
  Transform* anchor = nullptr;
};

// A component with required references of each shape: one, a list, and inside records.
class Needy : public Component {
 public:
  LT_REFLECT_DECLARE()
  Marker* marker = nullptr;
  std::vector<Marker*> markers;
  RecordList pins;
};

struct TestSettings : public Asset {
  LT_REFLECT_DECLARE()
  float gravity = 0;
  Mover* enemyMover = nullptr;
  GameObject* enemyBody = nullptr;
  TestSettings* fallback = nullptr;
  RecordList tags;
};

struct OtherAsset : public Asset {
  LT_REFLECT_DECLARE()
  int32_t value = 0;
};

// Makes the types above known to the loader (a test binary drops nothing, but be explicit).
void RegisterTestTypes();

}  // namespace engine::test
