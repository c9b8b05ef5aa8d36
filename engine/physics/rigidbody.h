#pragma once

#include <cstdint>

#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"

namespace engine {

class PhysicsWorld;
struct BodyProxy;

// Axes a rigid body may not move or turn along (world axes). Flags; combine with |.
enum class RigidbodyConstraints : int32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 2 | 4 | 8,
  FreezeRotation = 16 | 32 | 64,
  FreezeAll = 2 | 4 | 8 | 16 | 32 | 64,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

// A body moved by the physics world. The colliders on its object and on its children (up to the
// next Rigidbody) make its shape. A kinematic body follows its Transform (code or a navigation
// agent moves it) and pushes dynamic bodies; a dynamic one falls under gravity, collides, and
// writes its pose to the Transform after every physics step.
//
// The fields are the body's state: content authors them, and at run time they change through the
// setters, which tell the physics world. A field written directly takes effect when the body is
// next rebuilt (it always is before its first physics step).
class Rigidbody : public Component {
 public:
  LT_REFLECT_DECLARE()
  ~Rigidbody() override;

  float mass = 1;  // kilograms; only dynamic bodies use it
  bool useGravity = true;
  bool isKinematic = false;
  int32_t constraints = 0;  // RigidbodyConstraints flags

  void SetKinematic(bool kinematic);
  bool isKinematicNow() const { return isKinematic; }
  void SetUseGravity(bool enabled);
  void SetConstraints(RigidbodyConstraints newConstraints);
  RigidbodyConstraints constraintsNow() const {
    return static_cast<RigidbodyConstraints>(constraints);
  }

  // World units per second. For a kinematic body, the speed at which its Transform moved during
  // the last step. A velocity set on a body that is not dynamic yet is its start velocity when
  // it becomes dynamic.
  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 angularVelocity() const;  // radians per second about each world axis

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while registered
  BodyProxy* proxy_ = nullptr;     // the world's record of this body; owned by the world
  Vec3 pendingVelocity_{};         // applied when the body is built
};

}  // namespace engine
