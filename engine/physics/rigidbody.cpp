/*
 * Keeps a body's authored state and passes lifetime events and setter calls on to the PhysicsWorld
 * it is registered with. While world_ is null, setters only store their values, which the world
 * picks up when it builds the body.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/reflection.h"

LT_REFLECT(engine::Rigidbody, "Rigidbody",
           t.Field("mass", &engine::Rigidbody::mass)
               .Field("useGravity", &engine::Rigidbody::useGravity)
               .Field("isKinematic", &engine::Rigidbody::isKinematic)
               .Field("constraints", &engine::Rigidbody::constraints);)

namespace engine {

Rigidbody::~Rigidbody() {
  // RemoveBody clears world_, so a body already disabled is not removed twice.
  if (world_ != nullptr) {
    world_->RemoveBody(*this);
  }
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->AddBody(*this);
  }
}

void Rigidbody::OnDisable() {
  if (world_ != nullptr) {
    world_->RemoveBody(*this);
  }
}

void Rigidbody::SetKinematic(bool kinematic) {
  // A real change marks the body for a rebuild, so setting the same value again is kept free of
  // cost.
  if (kinematic == isKinematic) {
    return;
  }
  isKinematic = kinematic;
  if (world_ != nullptr) {
    world_->BodyChanged(*this);
  }
}

void Rigidbody::SetUseGravity(bool enabled) {
  useGravity = enabled;
  if (world_ != nullptr) {
    world_->BodyGravityChanged(*this);
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints newConstraints) {
  constraints = static_cast<int32_t>(newConstraints);
  if (world_ != nullptr) {
    world_->BodyConstraintsChanged(*this);
  }
}

Vec3 Rigidbody::velocity() const {
  return world_ != nullptr ? world_->BodyVelocity(*this) : pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (world_ != nullptr) {
    world_->SetBodyVelocity(*this, velocity);
  } else {
    // Kept as the start velocity for when a world builds this body as dynamic.
    pendingVelocity_ = velocity;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return world_ != nullptr ? world_->BodyAngularVelocity(*this) : Vec3::Zero();
}

}  // namespace engine
