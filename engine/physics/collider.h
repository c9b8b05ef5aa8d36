#pragma once

#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

// A collider's shape in world units (the object's scale applied), in its own frame: centred on
// the collider's center, axes along the object's axes.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 halfExtents{};    // box
  float radius = 0;      // sphere, capsule
  float halfHeight = 0;  // capsule: half the length of the segment between the cap centres
  int axis = 1;          // capsule: 0 = x, 1 = y, 2 = z
};

// A shape of the physics world. Without a Rigidbody on its object or a parent it is static: it
// never moves by itself but follows its Transform when code moves it. A trigger reports the
// colliders that enter and leave it and stops nothing.
//
// The shape is built from the fields (and the object's scale) when the collider is enabled or its
// trigger flag changes; `isTrigger` changes at run time through SetTrigger.
class Collider : public Component {
 public:
  LT_REFLECT_DECLARE()
  ~Collider() override;

  Vec3 center{};  // offset of the shape in the object's local space
  bool isTrigger = false;

  void SetTrigger(bool trigger);
  bool isTriggerNow() const { return isTrigger; }

  // The Rigidbody on this object or the nearest parent (an enabled one), or nullptr.
  Rigidbody* attachedRigidbody() const;

  // The shape in world units for an object of world scale `lossyScale`.
  virtual ShapeDesc Describe(Vec3 lossyScale) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;   // set while registered
  ColliderProxy* proxy_ = nullptr;  // the world's record of this collider; owned by the world
};

}  // namespace engine
