// Building the Bullet objects of colliders and bodies from their components.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/type_info.h"

namespace engine {
namespace {

// Smallest half extent or radius of a shape: a zero scale must not give a degenerate shape.
constexpr float kMinExtent = 0.001f;
// Bullet's default collision margin; smaller boxes get a smaller one so that they keep their size.
constexpr float kBoxMargin = 0.04f;
constexpr float kPi = 3.14159265358979f;
// Objects built in one go above which the broadphase tree is rebuilt from scratch.
constexpr size_t kRebuildTreeAfter = 32;

// Replaces non-finite or tiny dimensions; authored data has been read but not range-checked.
ShapeDesc Sanitized(ShapeDesc s, const Collider& collider, Vec3 scale) {
  // Finite fields can still overflow once multiplied by the object's scale, so the check is made
  // on the scaled shape.
  bool finite = Finite(s.halfExtents) && std::isfinite(s.radius) && std::isfinite(s.halfHeight);
  if (!finite) {
    Log::Error(ContentMessage(collider, "",
                              "expected a size that stays a finite number at the object's scale (" +
                                  NumberText(scale.x) + ", " + NumberText(scale.y) + ", " +
                                  NumberText(scale.z) + "), got one past the range of float"));
    // All dimensions are dropped together, then raised to the minimum below: a box with one
    // infinite edge becomes a tiny cube, not a thin plate.
    s.halfExtents = {};
    s.radius = 0;
    s.halfHeight = 0;
  }
  s.halfExtents = {std::fmax(s.halfExtents.x, kMinExtent), std::fmax(s.halfExtents.y, kMinExtent),
                   std::fmax(s.halfExtents.z, kMinExtent)};
  s.radius = std::fmax(s.radius, kMinExtent);
  // Zero is allowed here, since a capsule without a cylinder part is still a valid round shape.
  s.halfHeight = std::fmax(s.halfHeight, 0.0f);
  s.axis = std::clamp(s.axis, 0, 2);
  return s;
}

// Expects a shape that went through Sanitized. The caller owns the result and must keep it alive
// as long as a collision object or compound points to it.
std::unique_ptr<btCollisionShape> CreateShape(const ShapeDesc& s) {
  switch (s.kind) {
    case ShapeDesc::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      float smallest = std::fmin(s.halfExtents.x, std::fmin(s.halfExtents.y, s.halfExtents.z));
      // A box whose smallest half extent is 0.1 gets a margin of 0.025; from 0.16 upwards the
      // default of 0.04 applies.
      box->setMargin(std::fmin(kBoxMargin, 0.25f * smallest));
      return box;
    }
    case ShapeDesc::Kind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeDesc::Kind::Capsule: {
      // Bullet wants the distance between the cap centres, not the full length: radius 0.5 and
      // halfHeight 0.5 give 1 here for a capsule 2 units long.
      float cylinder = 2 * s.halfHeight;
      if (s.axis == 0) {
        return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
      }
      if (s.axis == 2) {
        return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
      }
      return std::make_unique<btCapsuleShape>(s.radius, cylinder);
    }
  }
  // Rehome uses the result without a null check, so a new Kind needs its own case above.
  return nullptr;
}

// Weighs each solid when RebuildBody looks for the centre of mass. A capsule is a cylinder plus
// one whole sphere: radius 0.5 and halfHeight 0.5 give about 1.31.
float Volume(const ShapeDesc& s) {
  switch (s.kind) {
    case ShapeDesc::Kind::Box:
      return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeDesc::Kind::Sphere:
      return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeDesc::Kind::Capsule:
      return kPi * s.radius * s.radius * (2 * s.halfHeight + 4.0f / 3.0f * s.radius);
  }
  return 0;
}

// Bullet treats a mass of zero as immovable, so a bad value is logged and replaced by 1 to keep
// the body dynamic.
float ValidMass(const Rigidbody& rb) {
  if (std::isfinite(rb.mass) && rb.mass > 0) {
    return rb.mass;
  }
  Log::Error(ContentMessage(rb, "mass", "expected a positive number, got " + NumberText(rb.mass)));
  return 1;
}

struct Role {
  const BodyProxy* body = nullptr;
  bool trigger = false;
};

// Reads the proxy's user index to learn which record its pointer leads to. A body's own object
// stands for its solids and so is never a trigger; a standalone collider has a body only when it
// is an attached trigger.
Role RoleOf(const btBroadphaseProxy* proxy) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object->getUserIndex() == kBodyProxy) {
    return {static_cast<const BodyProxy*>(object->getUserPointer()), false};
  }
  const auto* cp = static_cast<const ColliderProxy*>(object->getUserPointer());
  return {cp->body, cp->trigger};
}

}  // namespace

const GameObject* AssemblyOf(const Rigidbody& rb) {
  const GameObject* assembly = rb.gameObject();
  // Climbs to the root without stopping at the first match, so the last one found wins: for a hand
  // under an arm under a character, each with a Rigidbody, the result is the character.
  for (const Transform* t = rb.gameObject()->transform().parent(); t != nullptr; t = t->parent()) {
    if (t->gameObject()->GetComponent<Rigidbody>() != nullptr) {
      assembly = t->gameObject();
    }
  }
  return assembly;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Both sides must accept the other's layer.
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
      (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
    return false;
  }
  Role a = RoleOf(p0);
  Role b = RoleOf(p1);
  if (a.body == nullptr && b.body == nullptr) {
    return false;
  }
  // Two null bodies were turned away above, so equality here means one real body, for instance a
  // body and its own trigger.
  if (a.body == b.body) {
    return false;
  }
  if (a.body != nullptr && b.body != nullptr && a.body->rigidbody->isKinematic &&
      b.body->rigidbody->isKinematic && a.body->assembly == b.body->assembly) {
    return false;
  }
  // Comes before the test for a dynamic body, so a trigger also notices a kinematic one.
  if (a.trigger || b.trigger) {
    return true;
  }
  // A crate on a static floor passes; a kinematic platform against a static wall does not, as
  // neither could be pushed.
  return (a.body != nullptr && !a.body->kinematic) || (b.body != nullptr && !b.body->kinematic);
}

BodyPose ReadPose(const Transform& t) {
  return {t.position(), t.rotation()};
}

btTransform ToBt(const BodyPose& p) {
  return btTransform(ToBt(p.rotation), ToBt(p.position));
}

// scaledCenter already contains the scale, so only rotation and position are applied. An offset of
// (2, 0, 0) on an object at (5, 0, 0) turned 90 degrees about z puts the shape at (5, 2, 0).
btTransform ColliderTransform(const ColliderProxy& cp, const BodyPose& objectPose) {
  return btTransform(ToBt(objectPose.rotation),
                     ToBt(objectPose.position + objectPose.rotation * cp.scaledCenter));
}

// Bullet places a body at its centre of mass, so a pose read back from Bullet is the object's only
// after this offset is undone.
btTransform BodyTransform(const BodyProxy& bp, const BodyPose& objectPose) {
  return btTransform(ToBt(objectPose.rotation),
                     ToBt(objectPose.position + objectPose.rotation * bp.centerOfMass));
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The flag keeps a record from being queued twice. The list holds plain pointers, so a record must
// leave it before it is destroyed.
void PhysicsWorld::Impl::MarkDirty(ColliderProxy& cp) {
  if (!cp.dirty) {
    cp.dirty = true;
    dirtyColliders.push_back(&cp);
  }
}

void PhysicsWorld::Impl::MarkDirty(BodyProxy& bp) {
  if (!bp.dirty) {
    bp.dirty = true;
    dirtyBodies.push_back(&bp);
  }
}

void PhysicsWorld::Impl::MarkAllDirty() {
  for (auto& cp : colliders) {
    MarkDirty(*cp);
  }
  // Bodies are marked too, because one without solids would not be reached through its colliders.
  for (auto& bp : bodies) {
    MarkDirty(*bp);
  }
}

// Brings the Bullet objects in line with the components for everything marked since the last call,
// in two passes: colliders find their body, then bodies are assembled from them.
void PhysicsWorld::Impl::Flush() {
  if (dirtyColliders.empty() && dirtyBodies.empty()) {
    return;
  }
  // Taken before the lists are emptied; bodies that only the collider pass marks are not counted.
  size_t rebuilt = dirtyColliders.size() + dirtyBodies.size();
  // Rehoming colliders dirties their bodies, so colliders go first. Nothing here runs game code.
  for (size_t i = 0; i < dirtyColliders.size(); ++i) {
    ColliderProxy* cp = dirtyColliders[i];
    cp->dirty = false;
    Rehome(*cp);
  }
  dirtyColliders.clear();
  for (size_t i = 0; i < dirtyBodies.size(); ++i) {
    BodyProxy* bp = dirtyBodies[i];
    bp->dirty = false;
    RebuildBody(*bp);
  }
  dirtyBodies.clear();
  // A tree grown by many insertions (a level being loaded) answers ray casts slowly until it is
  // rebuilt; the broadphase itself only refines it a little each step.
  if (rebuilt >= kRebuildTreeAfter) {
    broadphase.optimize();
  }
}

// The btRigidBody itself is kept, which lets a rebuilt dynamic body go on with its velocity.
void PhysicsWorld::Impl::RemoveFromWorld(BodyProxy& bp) {
  if (bp.inWorld) {
    world.removeRigidBody(bp.body.get());
    bp.inWorld = false;
  }
}

// Undoes what Rehome set up, going by the flags as built. cp.trigger, not the component's
// isTrigger, says which list holds the collider, since the component may have changed meanwhile.
void PhysicsWorld::Impl::Detach(ColliderProxy& cp) {
  if (cp.inWorld) {
    world.removeCollisionObject(cp.object.get());
    cp.inWorld = false;
  }
  if (cp.body == nullptr) {
    return;
  }
  BodyProxy& bp = *cp.body;
  if (cp.trigger) {
    // The body's shape does not contain its triggers, so the body needs no rebuild.
    std::erase(bp.triggers, &cp);
  } else {
    // The body's shape holds this collider's shape: out of the world until it is rebuilt.
    std::erase(bp.solids, &cp);
    RemoveFromWorld(bp);
    MarkDirty(bp);
  }
  cp.body = nullptr;
}

// Rebuilds a collider's shape from its component and decides where it belongs: a solid with a body
// waits for RebuildBody to include it, while a static solid or a trigger enters the world here as
// its own object.
void PhysicsWorld::Impl::Rehome(ColliderProxy& cp) {
  // Must come first: the old shape is freed below, and nothing in the world may still be using it
  // by then.
  Detach(cp);
  Collider& collider = *cp.collider;
  GameObject& go = *collider.gameObject();
  Vec3 scale = go.transform().lossyScale();
  cp.shape = Sanitized(collider.Describe(scale), collider, scale);
  cp.scaledCenter = Scale(collider.center, scale);
  cp.btShape = CreateShape(cp.shape);
  cp.btShape->setUserPointer(&cp);
  // The mask keeps the shift within 32 bits: layer 6 gives 64, and layer 33 would wrap to layer 1.
  cp.layerBit = 1u << (go.layer & 31);
  cp.trigger = collider.isTrigger;
  Rigidbody* rb = collider.attachedRigidbody();
  // A Rigidbody not registered with this world counts as none, which makes the collider static.
  cp.body = rb != nullptr && rb->world_ == &owner ? rb->proxy_ : nullptr;
  if (cp.body != nullptr && !cp.trigger) {
    cp.body->solids.push_back(&cp);
    MarkDirty(*cp.body);
    // No object of its own enters the world; one left from an earlier role stays unused, as Detach
    // took it out.
    return;
  }
  if (cp.body != nullptr) {
    cp.body->triggers.push_back(&cp);
  }
  if (!cp.object) {
    cp.object = std::make_unique<btCollisionObject>();
  }
  btCollisionObject& object = *cp.object;
  object.setCollisionShape(cp.btShape.get());
  object.setUserPointer(&cp);
  object.setUserIndex(kColliderProxy);
  // An attached trigger is kinematic because it is carried along by its body; without a body the
  // object is static.
  int flags = cp.body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                 : btCollisionObject::CF_STATIC_OBJECT;
  if (cp.trigger) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  }
  object.setCollisionFlags(flags);
  cp.lastPose = ReadPose(go.transform());
  btTransform pose = ColliderTransform(cp, cp.lastPose);
  object.setWorldTransform(pose);
  // Bullet keeps a second pose for interpolation; setting both leaves no apparent movement from an
  // earlier place.
  object.setInterpolationWorldTransform(pose);
  // A static object sleeps: pairs with it are processed only while the other side is awake.
  // One that moves with a body stays awake so that it meets static objects too.
  object.forceActivationState(cp.body != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world.addCollisionObject(&object, static_cast<int>(cp.layerBit),
                           static_cast<int>(owner.CollisionMask(go.layer)));
  cp.inWorld = true;
}

// Assembles a body from its solids: centre of mass, child poses, shape, mass, then velocity and
// activation. Every solid must already have its btShape, which is why Flush rehomes colliders
// first.
void PhysicsWorld::Impl::RebuildBody(BodyProxy& bp) {
  // Bullet takes the group and mask when a body is added, so it has to leave and enter again for
  // new ones to count.
  RemoveFromWorld(bp);
  Rigidbody& rb = *bp.rigidbody;
  BodyPose objectPose = ReadPose(rb.gameObject()->transform());
  Quat inverse = objectPose.rotation.Inverse();

  // Centre of mass: the volume-weighted centre of the solids, in the object's frame.
  Vec3 com{};
  float total = 0;
  for (ColliderProxy* cp : bp.solids) {
    // A solid may sit on a child object, so its own object's pose is read, not the body's.
    BodyPose colliderObject = ReadPose(cp->collider->gameObject()->transform());
    Vec3 centre = FromBt(ColliderTransform(*cp, colliderObject).getOrigin());
    float w = std::fmax(Volume(cp->shape), 1e-9f);
    // Volumes 1 and 3 centred at x = 0 and x = 4 give (0 + 12) / 4 = 3.
    com += (inverse * (centre - objectPose.position)) * w;
    total += w;
  }
  // Without solids the total is 0 and the object's origin is used, avoiding a division by zero.
  bp.centerOfMass = total > 0 ? com / total : Vec3::Zero();
  btTransform bodyPose = BodyTransform(bp, objectPose);

  btCollisionShape* shape = &placeholder;
  bp.compound.reset();
  // Both stay 0 for a body without solids, so the placeholder shape forms no pairs.
  uint32_t group = 0;
  uint32_t mask = 0;
  for (ColliderProxy* cp : bp.solids) {
    BodyPose colliderObject = ReadPose(cp->collider->gameObject()->transform());
    // The body's frame has its origin at the centre of mass, so this can be worked out only after
    // bodyPose is known.
    cp->local = bodyPose.inverse() * ColliderTransform(*cp, colliderObject);
    group |= cp->layerBit;
    mask |= owner.CollisionMask(cp->collider->gameObject()->layer);
  }
  // One solid in line with the body (the usual case) is the body's shape itself.
  if (bp.solids.size() == 1 && std::fabs(bp.solids[0]->local.getRotation().getW()) > 0.9999999f) {
    // The centre of mass of a single solid is its own centre, so only rounding is dropped here.
    bp.solids[0]->local.setIdentity();
    shape = bp.solids[0]->btShape.get();
  } else if (!bp.solids.empty()) {
    // No dynamic tree inside: a query through one would allocate, and bodies have few parts.
    bp.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(bp.solids.size()));
    // Children go in the order of bp.solids, because the contact scan uses Bullet's child index to
    // look up the collider there.
    for (ColliderProxy* cp : bp.solids) {
      bp.compound->addChildShape(cp->local, cp->btShape.get());
    }
    shape = bp.compound.get();
  }

  // Has to be read before the next line overwrites the flag it depends on.
  bool wasDynamic = bp.built && !bp.kinematic;
  bp.kinematic = rb.isKinematic;
  bp.assembly = AssemblyOf(rb);
  if (!bp.body) {
    // There is no motion state, so poses are passed to and from the body directly. The mass of 0
    // is replaced below for a dynamic body.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    bp.body = std::make_unique<btRigidBody>(info);
  } else {
    bp.body->setCollisionShape(shape);
  }
  btRigidBody& body = *bp.body;
  body.setUserPointer(&bp);
  body.setUserIndex(kBodyProxy);
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (bp.kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    float mass = ValidMass(rb);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
  }
  // Set after setMassProps, which marks a body of mass 0 as static; a kinematic body must not keep
  // that mark.
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  body.setDamping(0, 0.05f);
  // Otherwise adding the body to the world would replace the gravity chosen by ApplyGravity with
  // the world's own.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setWorldTransform(bodyPose);
  body.setInterpolationWorldTransform(bodyPose);
  // A body that was dynamic and stays so skips this block: changing a collider in mid-fall does
  // not stop it.
  if (bp.kinematic || !wasDynamic) {
    // A kinematic body has no velocity of its own; one that starts being dynamic falls from
    // rest (or from a velocity set while it was not).
    Vec3 start = bp.kinematic ? Vec3::Zero() : rb.pendingVelocity_;
    body.setLinearVelocity(ToBt(start));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(ToBt(start));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    if (!bp.kinematic) {
      // Used up, so that a later switch to dynamic does not apply the same velocity again.
      rb.pendingVelocity_ = Vec3::Zero();
    }
  }
  body.clearForces();
  // Must be set before the two calls below, which return at once for a body that is not built.
  bp.built = true;
  ApplyGravity(bp);
  ApplyConstraints(bp);
  // Forced, because Bullet's ordinary setter does not leave DISABLE_DEACTIVATION, the state of a
  // body that was kinematic until now.
  body.forceActivationState(bp.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.setDeactivationTime(0);
  bp.lastPose = objectPose;
  world.addRigidBody(&body, static_cast<int>(group), static_cast<int>(mask));
  bp.inWorld = true;
}

// Bullet multiplies motion by these factors axis by axis: freezing only the y position gives a
// linear factor of (1, 0, 1).
void PhysicsWorld::Impl::ApplyConstraints(BodyProxy& bp) {
  if (!bp.built) {
    return;
  }
  auto c = bp.rigidbody->constraintsNow();
  auto free = [c](RigidbodyConstraints flag) { return HasFlag(c, flag) ? 0.0f : 1.0f; };
  using RC = RigidbodyConstraints;
  bp.body->setLinearFactor(
      btVector3(free(RC::FreezePositionX), free(RC::FreezePositionY), free(RC::FreezePositionZ)));
  bp.body->setAngularFactor(
      btVector3(free(RC::FreezeRotationX), free(RC::FreezeRotationY), free(RC::FreezeRotationZ)));
  // A sleeping body would not react to a freed axis until something else woke it.
  if (!bp.kinematic) {
    bp.body->activate(true);
  }
}

// Sets the body's own gravity as an acceleration, zero for a kinematic body or one with useGravity
// off. It needs calling again when the world's gravity changes, since the body holds a copy.
void PhysicsWorld::Impl::ApplyGravity(BodyProxy& bp) {
  if (!bp.built) {
    return;
  }
  bool falls = !bp.kinematic && bp.rigidbody->useGravity;
  bp.body->setGravity(falls ? ToBt(owner.gravity()) : btVector3(0, 0, 0));
  if (falls) {
    bp.body->activate(true);
  }
}

}  // namespace engine
