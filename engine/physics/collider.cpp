/*
 * Ties a collider's place in the physics world to its enabled state and lifetime, and finds the
 * body it belongs to. Removal goes through world_ rather than the current world, and a null world_
 * means there is nothing to undo or notify.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"

LT_REFLECT(
    engine::Collider, "Collider",
    t.Field("center", &engine::Collider::center).Field("isTrigger", &engine::Collider::isTrigger);)

namespace engine {

Collider::~Collider() {
  if (world_ != nullptr) {
    world_->RemoveCollider(*this, false);
  }
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->AddCollider(*this);
  }
}

void Collider::OnDisable() {
  if (world_ != nullptr) {
    world_->RemoveCollider(*this);
  }
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger) {
    return;
  }
  // Stored before the world is told, so the world sees the new value.
  isTrigger = trigger;
  if (world_ != nullptr) {
    world_->ColliderChanged(*this);
  }
}

// The search starts at the collider's own object and climbs; a disabled body is passed over in
// favour of an enabled one further up.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
    if (Rigidbody* body = t->gameObject()->GetComponent<Rigidbody>(); body && body->enabled()) {
      return body;
    }
  }
  return nullptr;
}

}  // namespace engine
