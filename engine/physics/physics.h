#pragma once

#include <limits>

#include "engine/core/vec.h"
#include "engine/physics/collider.h"

namespace engine {

class Rigidbody;

// Every layer; the default mask of a query.
inline constexpr int kAllLayers = -1;

// Whether a query reports trigger colliders. UseGlobal follows PhysicsSettings.queriesHitTriggers
// (true unless the settings say otherwise).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or nullptr if static
  Vec3 point{};                    // world position of the hit
  Vec3 normal{};                   // unit surface normal at the hit, facing the ray
  float distance = 0;              // world units from the ray's origin

  // The collider's own object (rigidbody->gameObject() is the body's, maybe a parent).
  GameObject* gameObject() const { return collider != nullptr ? collider->gameObject() : nullptr; }
};

// What a collider's object learns about a contact with a solid collider.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, or nullptr if static
  GameObject* gameObject = nullptr;  // the other collider's object
  Vec3 point{};                      // a world point of the contact
};

namespace Physics {

// The nearest collider on `layerMask` (bits of GameObject::layer) that the ray from `origin`
// along `direction` meets within `maxDistance` world units. A ray that starts inside a collider
// does not report that collider. `direction` need not be unit length; a zero direction, a
// non-positive distance or a runtime without a PhysicsWorld hit nothing (and reset `hit`). An
// unbounded distance is limited to kMaxRayDistance. Trigger colliders are hit like solid ones
// unless `queryTriggers` (or, with UseGlobal, the world's settings) says to ignore them.
// Poses are those of the last physics step, or of the frame's first query if code moved objects
// in a frame without a step. Never allocates.
inline constexpr float kMaxRayDistance = 10000;
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
             QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);

}  // namespace Physics

// Makes the physics types known to the content loader (see reflection.h).
void RegisterPhysicsTypes();

}  // namespace engine
