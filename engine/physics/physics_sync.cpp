// Poses between the scene's Transforms and the Bullet world.

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// A dynamic body's Transform farther than this from the pose the physics wrote was moved by code.
constexpr float kTeleportDistance = 1e-4f;
constexpr float kTeleportQuatDot = 1 - 1e-6f;

bool Moved(const BodyPose& a, const BodyPose& b) {
  if ((a.position - b.position).SqrLength() > kTeleportDistance * kTeleportDistance) {
    return true;
  }
  float dot = a.rotation.w * b.rotation.w + a.rotation.x * b.rotation.x +
              a.rotation.y * b.rotation.y + a.rotation.z * b.rotation.z;
  return std::fabs(dot) < kTeleportQuatDot;
}

}  // namespace

void PhysicsWorld::Impl::SyncFromTransforms(bool forQuery) {
  for (auto& owned : colliders) {
    ColliderProxy& cp = *owned;
    if (!cp.inWorld) {
      continue;
    }
    BodyPose pose = ReadPose(cp.collider->gameObject()->transform());
    if (pose == cp.lastPose) {
      continue;
    }
    cp.lastPose = pose;
    cp.object->setWorldTransform(ColliderTransform(cp, pose));
    // Awake objects get new bounds in the step; sleeping (static) ones only here.
    if (forQuery || cp.body == nullptr) {
      world.updateSingleAabb(cp.object.get());
    }
  }
  for (auto& owned : bodies) {
    BodyProxy& bp = *owned;
    if (!bp.inWorld) {
      continue;
    }
    BodyPose pose = ReadPose(bp.rigidbody->gameObject()->transform());
    if (bp.kinematic) {
      if (pose == bp.lastPose) {
        continue;
      }
      // Only the target pose: Bullet derives the body's velocity from the previous one.
      bp.body->setWorldTransform(BodyTransform(bp, pose));
    } else {
      if (!Moved(pose, bp.lastPose)) {
        continue;
      }
      // Code moved a dynamic body: it continues from there with its velocity.
      btTransform t = BodyTransform(bp, pose);
      bp.body->setWorldTransform(t);
      bp.body->setInterpolationWorldTransform(t);
      bp.body->activate(true);
    }
    bp.lastPose = pose;
    if (forQuery) {
      world.updateSingleAabb(bp.body.get());
    }
  }
}

void PhysicsWorld::Impl::WriteDynamicPoses() {
  for (auto& owned : bodies) {
    BodyProxy& bp = *owned;
    if (!bp.inWorld || bp.kinematic || !bp.body->isActive()) {
      continue;
    }
    const btTransform& t = bp.body->getWorldTransform();
    Quat rotation = FromBt(t.getRotation());
    Transform& transform = bp.rigidbody->gameObject()->transform();
    transform.SetPosition(FromBt(t.getOrigin()) - rotation * bp.centerOfMass);
    transform.SetRotation(rotation);
    bp.lastPose = ReadPose(transform);
  }
}

void PhysicsWorld::Impl::PrepareQuery() {
  Flush();
  int64_t frame = Time::Current().frameCount;
  if (frame != syncedFrame) {
    syncedFrame = frame;
    SyncFromTransforms(true);
  }
}

}  // namespace engine
