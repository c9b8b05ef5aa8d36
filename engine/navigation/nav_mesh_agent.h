#pragma once

#include <cstdint>

#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

class NavigationWorld;

// Moves its object over the navigation mesh toward a destination, steering around other agents.
// Each navigation step the crowd moves the agent and the agent writes its object's position and
// turns the object to face its velocity. Code that moves the object (placing a pooled enemy)
// moves the agent there on the next step. A disabled agent leaves the crowd and no longer
// touches its object.
class NavMeshAgent : public Component {
 public:
  LT_REFLECT_DECLARE()

  float speed = 3.5f;             // top speed, world units per second
  float acceleration = 8.0f;      // world units per second squared
  float angularSpeed = 120.0f;    // degrees per second the object turns toward its velocity
  float radius = 0.5f;            // world units
  float height = 2.0f;            // world units
  float stoppingDistance = 0.0f;  // stops this far (along the path) from the destination

  // Sends the agent to the point of the mesh nearest `target`. False when the agent is not on a
  // mesh (the target is kept and used once it joins) or when no mesh lies near `target`
  // (the previous destination is kept).
  bool SetDestination(Vec3 target);
  // The destination, snapped onto the mesh once the agent is on one.
  Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // Puts the agent and its object at the mesh point nearest `position` at once. False when no
  // mesh lies near it.
  bool Warp(Vec3 position);
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // World units per second; zero off the mesh.
  Vec3 velocity() const;
  // Path length left to the destination; 0 without one, a large value while no path is known.
  float remainingDistance() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  NavigationWorld* world_ = nullptr;
  int slot_ = -1;        // index in the world's agent list
  int crowdIndex_ = -1;  // crowd slot, -1 off the mesh

  Vec3 syncedPosition_{};  // object position after the last step; a difference means code moved it
  bool joinFailed_ = false;
  Vec3 joinFailedAt_{};  // where joining last failed; tried again once the object moves

  bool hasDestination_ = false;
  bool destinationOnMesh_ = false;  // destination_ is snapped and destinationRef_ is set
  bool destinationDirty_ = false;   // not yet handed to the crowd
  bool forceRequest_ = false;       // hand it over as a full path request
  bool stopped_ = false;            // within stoppingDistance: the crowd target is cleared
  Vec3 destination_{};
  uint32_t destinationRef_ = 0;
  Vec3 requestedTarget_{};  // target of the last full path request
  float sinceRequest_ = 0;  // seconds since that request

  // Parameters last handed to the crowd, to notice field changes.
  float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
  bool appliedAvoidance_ = true;
  bool warnedParams_ = false;
  bool warnedFull_ = false;
};

}  // namespace engine
