#pragma once

// The physics world's own records of colliders and bodies; used only inside engine/physics.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/quat.h"
#include "engine/core/vec.h"
#include "engine/physics/bullet.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world.h"

namespace engine {

struct BodyProxy;

struct BodyPose {
  Vec3 position{};
  Quat rotation{};
  bool operator==(const BodyPose&) const = default;
};

// What a Bullet collision object's user index says its user pointer is.
enum ProxyKind : int { kColliderProxy = 1, kBodyProxy = 2 };

// A registered collider. A solid collider of a body is a child of the body's shape; any other
// (static solids, triggers) is a collision object of its own ("standalone").
struct ColliderProxy {
  Collider* collider = nullptr;
  uint64_t serial = 0;  // registration order
  size_t index = 0;     // position in Impl::colliders
  ShapeDesc shape;      // as built, in world units
  Vec3 scaledCenter{};  // the collider's center in the object's frame, in world units
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> object;  // standalone only
  BodyProxy* body = nullptr;  // the body it belongs to, as a solid child or an attached trigger
  btTransform local = btTransform::getIdentity();  // solid child: pose in the body's frame
  uint32_t layerBit = 1;
  bool trigger = false;  // as built
  bool inWorld = false;  // `object` is in the Bullet world
  bool dirty = false;    // waits in Impl::dirtyColliders to be rebuilt
  BodyPose lastPose;     // standalone: the object's pose last given to Bullet
};

// A registered Rigidbody.
struct BodyProxy {
  Rigidbody* rigidbody = nullptr;
  size_t index = 0;  // position in Impl::bodies
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;  // several solids, or one turned against the body
  std::vector<ColliderProxy*> solids;         // compound child i is solids[i]
  std::vector<ColliderProxy*> triggers;
  Vec3 centerOfMass{};     // the Bullet body's origin in the object's frame, in world units
  bool kinematic = false;  // as built
  // The outermost object above (or at) this body's that carries a Rigidbody, as built: the
  // bodies of one moving assembly (a character and the parts it carries) share it.
  const GameObject* assembly = nullptr;
  bool built = false;
  bool inWorld = false;
  bool dirty = false;  // waits in Impl::dirtyBodies to be rebuilt
  BodyPose lastPose;   // the object's pose last given to or taken from Bullet
};

// Pairs are formed only between objects whose layers collide, never within one body, never
// between two objects without a body, never between kinematic bodies of one assembly (parts a
// script moves together cannot meet each other, and a thousand of them would make a million
// pairs), and between solids only when one is a dynamic body.
// The outermost object above (or at) the body's own that carries a Rigidbody.
const GameObject* AssemblyOf(const Rigidbody& rb);

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class PhysicsWorld::Impl {
 public:
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  // Structure (physics_structure.cpp).
  void Flush();
  void MarkDirty(ColliderProxy& cp);
  void MarkDirty(BodyProxy& bp);
  void MarkAllDirty();
  void Rehome(ColliderProxy& cp);
  void Detach(ColliderProxy& cp);
  void RebuildBody(BodyProxy& bp);
  void RemoveFromWorld(BodyProxy& bp);
  void ApplyConstraints(BodyProxy& bp);
  void ApplyGravity(BodyProxy& bp);

  // Poses (physics_sync.cpp).
  void SyncFromTransforms(bool forQuery);
  void WriteDynamicPoses();
  void PrepareQuery();

  // Contacts (physics_contacts.cpp).
  void ScanContacts();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;
  btSphereShape placeholder;  // the shape of a body without solid colliders (it touches nothing)

  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::vector<ColliderProxy*> dirtyColliders;
  std::vector<BodyProxy*> dirtyBodies;
  uint64_t nextSerial = 1;
  int64_t syncedFrame = -1;  // frame whose first query synchronised the poses
  ContactTracker contacts;
};

// The world pose of a Transform.
BodyPose ReadPose(const Transform& transform);
btTransform ToBt(const BodyPose& pose);
// The world pose of a collider's shape for its object at `objectPose`.
btTransform ColliderTransform(const ColliderProxy& cp, const BodyPose& objectPose);
// The world pose of a body (its centre of mass) for its object at `objectPose`.
btTransform BodyTransform(const BodyProxy& bp, const BodyPose& objectPose);
bool Finite(Vec3 v);

}  // namespace engine
