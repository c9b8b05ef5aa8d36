#pragma once

#include "engine/core/routine.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;  // engine/physics
struct ContentOrigin;
struct Collision;  // engine/physics

// Anything attached to a scene object: the game's behaviours and the engine's own parts
// (rigid bodies, colliders, agents, renderers...). Owned by its GameObject.
//
// Lifecycle, driven by the Runtime only for objects of a live scene (templates loaded as
// resources are never awoken):
//   Awake            once, when the object first is active in a live scene
//   OnEnable/Disable when the object becomes active/inactive in the hierarchy (or `enabled` flips)
//   Start            once, before the first Update
//   FixedUpdate      every physics step; Update every frame
//   OnDestroy        when the object is destroyed or its scene unloaded (only if awoken)
class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active in the hierarchy and enabled: the component takes part in the frame.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update(float /*deltaTime*/) {}
  virtual void FixedUpdate(float /*fixedDeltaTime*/) {}
  virtual void OnDestroy() {}

  // Contact reports for the colliders of this object, delivered after the physics step.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // Called by an animation controller on this object during its inverse-kinematics pass.
  virtual void OnAnimatorIK(int /*layerIndex*/) {}

  // Routines owned by this component; they stop when it is destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Where the content wrote this component (kept by the content store), or nullptr when code
  // made it. Messages about its fields name this place (engine/scene/content_origin.h).
  const ContentOrigin* origin() const { return origin_; }
  void SetOrigin(const ContentOrigin* origin) { origin_ = origin; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  const ContentOrigin* origin_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
  // Set when it starts: its type's Update / FixedUpdate is Component's empty one, so the
  // scene's walks need not call it.
  bool skipsUpdate_ = false;
  bool skipsFixedUpdate_ = false;
};

}  // namespace engine
