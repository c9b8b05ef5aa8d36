#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/vec.h"
#include "engine/physics/physics.h"
#include "engine/scene/runtime.h"

struct btBroadphaseProxy;

namespace engine {

class Collider;
class PhysicsSettings;
class Rigidbody;

// The physics of the running game, a service of the Runtime:
//   runtime.AddService(std::make_unique<PhysicsWorld>());
// Create it before the scene is loaded (colliders and bodies already enabled when it is created
// are picked up too). Each fixed step (0.02 s) it reads the poses of static colliders and
// kinematic bodies from their Transforms, steps the simulation once, writes the poses of dynamic
// bodies to their Transforms, and then reports trigger and collision enters and exits to the
// components of the colliders' objects.
//
// Layers: a collider's layer is its object's layer, read when the collider is built. Two
// colliders touch only if their layers collide in the matrix (all pairs by default).
// Contacts are reported for a pair only when one of the two belongs to a Rigidbody: trigger
// pairs with any body (kinematic included), solid pairs only when a body is dynamic (two
// kinematic or static solids pass through each other without a report).
class PhysicsWorld : public RuntimeService, public FrameHandler {
 public:
  // Joins Runtime::Current() as the frame handler of FramePhase::PhysicsStep.
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the current runtime, or nullptr.
  static PhysicsWorld* Current();

  // Takes gravity, the query-trigger rule and the layer matrix from authored settings. Bad
  // settings change nothing: the result is false and `error` names the asset file and field.
  bool ApplySettings(const PhysicsSettings& settings, std::string& error);

  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 gravity);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
  // Whether colliders on layers a and b (0..31) touch; symmetric.
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  // The layers a collider on `layer` touches, as a bit mask.
  uint32_t CollisionMask(int layer) const { return layerMasks_[static_cast<size_t>(layer & 31)]; }

  // One simulation step of exactly `seconds` (no substeps), then the contact reports.
  void Step(float seconds);
  void RunPhase(FramePhase phase, float deltaTime) override;

  // See Physics::Raycast.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
               QueryTriggerInteraction queryTriggers);

  // Called by the components as they are enabled, disabled or changed.
  void AddCollider(Collider& collider);
  // Without `reportExits` the collider's contacts end silently (it is being torn down).
  void RemoveCollider(Collider& collider, bool reportExits = true);
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodyChanged(Rigidbody& body);
  void BodyConstraintsChanged(Rigidbody& body);
  void BodyGravityChanged(Rigidbody& body);
  Vec3 BodyVelocity(const Rigidbody& body) const;
  Vec3 BodyAngularVelocity(const Rigidbody& body) const;
  void SetBodyVelocity(Rigidbody& body, Vec3 velocity);

  class Impl;

 private:
  friend class NearbyRays;
  // The ray checks and the report of PhysicsWorld::Raycast around a search of the candidates:
  // `search(from, to, query)` hands the query every proxy the ray may meet.
  template <class Search>
  bool CastRay(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
               QueryTriggerInteraction queryTriggers, const Search& search);

  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  bool queriesHitTriggers_ = true;
  std::array<uint32_t, 32> layerMasks_;
};

// Rays that all start at one point and end within `reach` of it (a sight sweep): the broadphase
// is searched once, for what lies on `layerMask` in the box round the point, and each Raycast
// then tests only that, reporting exactly what PhysicsWorld::Raycast would for the same ray
// (with more than kCapacity candidates every ray goes through the broadphase again). Valid
// while no collider or body changes; never allocates.
class NearbyRays {
 public:
  static constexpr int kCapacity = 32;

  NearbyRays(PhysicsWorld& world, Vec3 origin, float reach, int layerMask,
             QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);

  // The nearest hit along `direction` within the reach, as PhysicsWorld::Raycast.
  bool Raycast(Vec3 direction, RaycastHit& hit) const;
  int candidates() const { return count_; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld& world_;
  Vec3 origin_;
  float reach_;
  int layerMask_;
  QueryTriggerInteraction queryTriggers_;
  std::array<const btBroadphaseProxy*, kCapacity> proxies_{};
  int count_ = 0;
  bool overflow_ = false;
};

}  // namespace engine
