#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/runtime.h"

namespace engine::testing {

// Layers as the game numbers them.
inline constexpr int kPlayerLayer = 6;
inline constexpr int kEnemyLayer = 7;
inline constexpr int kObstacleLayer = 8;

struct ContactEvent {
  std::string self;   // object that received the callback
  std::string kind;   // "trigger enter", "trigger exit", "collision enter", "collision exit"
  std::string other;  // the other collider's object
  int64_t frame = 0;
  bool operator==(const ContactEvent& o) const {
    return self == o.self && kind == o.kind && other == o.other;
  }
};

// Records the contact callbacks of its object into a list the test owns (it outlives the object).
class ContactLog : public Component {
 public:
  LT_REFLECT_DECLARE()
  std::vector<ContactEvent>* sink = nullptr;
  std::string otherRigidbody;  // object of Collision::rigidbody of the last collision enter

  void OnTriggerEnter(Collider& other) override { Add("trigger enter", other.gameObject()); }
  void OnTriggerExit(Collider& other) override { Add("trigger exit", other.gameObject()); }
  void OnCollisionEnter(const Collision& c) override {
    EXPECT_EQ(c.gameObject, c.collider->gameObject());
    otherRigidbody = c.rigidbody != nullptr ? c.rigidbody->gameObject()->name : "";
    Add("collision enter", c.gameObject);
  }
  void OnCollisionExit(const Collision& c) override { Add("collision exit", c.gameObject); }

 private:
  void Add(const char* kind, GameObject* other) {
    sink->push_back({gameObject()->name, kind, other->name, Time::Current().frameCount});
  }
};

// A live runtime with a physics world and helpers that build objects in code.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    RegisterPhysicsTypes();
    world_ = &runtime_.AddService(std::make_unique<PhysicsWorld>());
  }

  Scene& scene() { return runtime_.activeScene(); }

  GameObject* Object(const std::string& name, int layer, Vec3 position) {
    GameObject* go = scene().CreateObject(name);
    go->layer = layer;
    go->transform().SetPosition(position);
    return go;
  }
  GameObject* Box(const std::string& name, int layer, Vec3 position, Vec3 size,
                  bool trigger = false) {
    GameObject* go = Object(name, layer, position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
  }
  // A standing capsule whose feet are at the object's position.
  GameObject* Capsule(const std::string& name, int layer, Vec3 position, float radius = 0.3f,
                      float height = 1.8f, bool trigger = false) {
    GameObject* go = Object(name, layer, position);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = radius;
    capsule->height = height;
    capsule->center = {0, height / 2, 0};
    capsule->isTrigger = trigger;
    return go;
  }
  Rigidbody* Body(GameObject* go, bool kinematic) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    return rb;
  }
  ContactLog* Log(GameObject* go) {
    auto* log = go->AddComponent<ContactLog>();
    log->sink = &events_;
    return log;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      runtime_.RunFrame(1.0f / 60.0f);
    }
  }
  int Count(const std::string& self, const std::string& kind, const std::string& other) const {
    int n = 0;
    for (const ContactEvent& e : events_) {
      n += e.self == self && e.kind == kind && e.other == other;
    }
    return n;
  }

  std::vector<ContactEvent> events_;  // before the runtime: objects report into it
  Runtime runtime_;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine::testing
