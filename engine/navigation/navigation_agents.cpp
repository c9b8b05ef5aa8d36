/*
 * Keeps NavMeshAgent components and the Detour crowd in step. Registered agents sit in agents_,
 * and those that could be snapped onto the mesh also hold a crowd slot, with crowdIndex_ at 0 or
 * above. SetDestination only records a target and marks it dirty; ApplyDestination later turns it
 * into a crowd request. UpdateParameters passes changed fields to the crowd, and WriteBack copies
 * the crowd's result to the object. ApplyDestination and WriteBack use the crowd slot unchecked,
 * so they need an agent that has joined.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/navigation_internal.h"
#include "engine/navigation/navigation_world.h"
#include "engine/scene/content_origin.h"

// Agents in the crowd: joining and leaving it, their parameters, destinations and the
// positions and facings written back to their objects.
namespace engine {

using namespace nav_detail;

// slot_ records the agent's place in agents_, so that Unregister need not search. Without a mesh
// the agent is only listed.
void NavigationWorld::Register(NavMeshAgent& agent) {
  agent.world_ = this;
  agent.slot_ = static_cast<int>(agents_.size());
  agent.crowdIndex_ = -1;
  agent.joinFailed_ = false;
  agents_.push_back(&agent);
  if (data_) {
    Join(agent, agent.transform()->position());
  }
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
  if (agent.world_ != this || agent.slot_ < 0) {
    return;
  }
  // Must come before the list changes and world_ is cleared: the crowd holds a pointer to the
  // agent as user data.
  Leave(agent);
  NavMeshAgent* last = agents_.back();
  // Fills the gap with the last agent, so the order of the list is not kept: removing A from A, B,
  // C leaves C, B. If the agent is itself the last, this changes nothing, and slot_ is set to -1
  // only afterwards.
  agents_[static_cast<size_t>(agent.slot_)] = last;
  last->slot_ = agent.slot_;
  agents_.pop_back();
  agent.slot_ = -1;
  agent.world_ = nullptr;
}

// Frees the crowd slot but keeps the destination, so an agent that joins again carries on to it.
void NavigationWorld::Leave(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) {
    crowd_->crowd->removeAgent(agent.crowdIndex_);
  }
  agent.crowdIndex_ = -1;
  agent.stopped_ = false;
}

void NavigationWorld::Join(NavMeshAgent& agent, Vec3 position) {
  // Gives back a slot the agent already holds, so that rejoining never takes two.
  Leave(agent);
  Vec3 onMesh;
  dtPolyRef ref = 0;
  if (!Snap(position, onMesh, ref)) {
    // Remembers where joining failed, so that it is tried again only once the object has moved.
    agent.joinFailed_ = true;
    agent.joinFailedAt_ = position;
    agent.syncedPosition_ = position;
    return;
  }
  // The agent has no crowd slot at this point, so the call only fills the applied values, which
  // FillParameters then reads.
  UpdateParameters(agent, true);
  dtCrowdAgentParams params{};
  FillParameters(agent, params);
  const int index = crowd_->crowd->addAgent(Ptr(onMesh), &params);
  // The crowd has no free slot. The flag keeps this to one message per agent, however often it
  // tries again.
  if (index < 0) {
    agent.joinFailed_ = true;
    agent.joinFailedAt_ = position;
    agent.syncedPosition_ = position;
    if (!agent.warnedFull_) {
      agent.warnedFull_ = true;
      Log::Error(ContentMessage(agent, "",
                                "expected at most " + std::to_string(options_.maxAgents) +
                                    " agents in the crowd, got one more; this one waits off the "
                                    "mesh"));
    }
    return;
  }
  agent.crowdIndex_ = index;
  agent.joinFailed_ = false;
  agent.stopped_ = false;
  agent.transform()->SetPosition(onMesh);
  // Reads the position back instead of storing onMesh, so that rounding inside the transform is
  // not taken for a move made by other code.
  agent.syncedPosition_ = agent.transform()->position();
  // A fresh crowd slot has no target, so a kept destination needs a full path request.
  if (agent.hasDestination_) {
    agent.destinationDirty_ = true;
    agent.forceRequest_ = true;
  }
}

void NavigationWorld::UpdateParameters(NavMeshAgent& agent, bool force) {
  // Limits what the crowd gets and leaves the component's field as it is: a speed of -1 is applied
  // as 0. NaN fails both comparisons and becomes the lower limit, because clamp would pass it
  // through. One message is logged per agent, not per field.
  auto sane = [&](float value, float lo, float hi, const char* field) {
    if (value >= lo && value <= hi) {
      return value;
    }
    if (!agent.warnedParams_) {
      agent.warnedParams_ = true;
      Log::Error(ContentMessage(agent, field,
                                "expected a number from " + NumberText(lo) + " to " +
                                    NumberText(hi) + ", got " + NumberText(value)));
    }
    return std::isnan(value) ? lo : std::clamp(value, lo, hi);
  };
  const float speed = sane(agent.speed, 0.0f, 1000.0f, "speed");
  const float accel = sane(agent.acceleration, 0.0f, 10000.0f, "acceleration");
  const float radius = sane(agent.radius, 0.01f, options_.maxAgentRadius, "radius");
  const float height = sane(agent.height, 0.01f, 1000.0f, "height");
  // Velocity sampling treats the mesh border as a wall it must not run into, so an agent whose
  // destination lies on the border (a target off the mesh, snapped onto it) would never settle
  // there. Inside the crowd's slow-down distance of the goal (two radii) it is switched off: the
  // path alone leads the agent in, and the crowd still keeps agents from overlapping.
  bool avoid = true;
  if (agent.crowdIndex_ >= 0 && agent.hasDestination_ && !agent.stopped_) {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
    // A radius of 0.5 switches avoidance off once less than 1 unit of path remains. With a partial
    // path it stays on, since that path does not reach the goal.
    avoid = !(ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
              RemainingDistance(agent) < 2 * radius);
  }
  // The applied values start at -1, which no limited value can equal, so a first call always gets
  // past this test.
  if (!force && speed == agent.appliedSpeed_ && accel == agent.appliedAcceleration_ &&
      radius == agent.appliedRadius_ && height == agent.appliedHeight_ &&
      avoid == agent.appliedAvoidance_) {
    return;
  }
  agent.appliedSpeed_ = speed;
  agent.appliedAcceleration_ = accel;
  agent.appliedRadius_ = radius;
  agent.appliedHeight_ = height;
  agent.appliedAvoidance_ = avoid;
  if (agent.crowdIndex_ >= 0) {
    dtCrowdAgentParams params = crowd_->crowd->getAgent(agent.crowdIndex_)->params;
    FillParameters(agent, params);
    crowd_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
  }
}

// Reads the applied values rather than the agent's own fields, so UpdateParameters has to run
// first.
void NavigationWorld::FillParameters(const NavMeshAgent& agent, dtCrowdAgentParams& params) const {
  params.radius = agent.appliedRadius_;
  params.height = agent.appliedHeight_;
  params.maxSpeed = agent.appliedSpeed_;
  params.maxAcceleration = agent.appliedAcceleration_;
  // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and 15
  // units ahead for shortcuts.
  params.collisionQueryRange = params.radius * 12.0f;
  params.pathOptimizationRange = params.radius * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_SEPARATION;
  // The flags above are assigned afresh, so leaving this bit out is what turns avoidance off.
  if (agent.appliedAvoidance_) {
    params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
  params.userData = const_cast<NavMeshAgent*>(&agent);
}

bool NavigationWorld::SetDestination(NavMeshAgent& agent, Vec3 target) {
  // The raw target is kept unsnapped; ApplyDestination snaps it once the agent has joined.
  if (agent.crowdIndex_ < 0 || !data_) {
    agent.hasDestination_ = true;
    agent.destination_ = target;
    agent.destinationOnMesh_ = false;
    agent.destinationDirty_ = true;
    return false;
  }
  Vec3 onMesh;
  dtPolyRef ref = 0;
  if (!Snap(target, onMesh, ref)) {
    return false;
  }
  agent.hasDestination_ = true;
  agent.destination_ = onMesh;
  agent.destinationRef_ = ref;
  agent.destinationOnMesh_ = true;
  agent.destinationDirty_ = true;
  return true;
}

void NavigationWorld::ApplyDestination(NavMeshAgent& agent) {
  dtCrowd& crowd = *crowd_->crowd;
  dtCrowdAgent* ag = crowd.getEditableAgent(agent.crowdIndex_);
  // Rebuilding a tile, for instance after an obstacle change, invalidates its polygon references,
  // so the destination is snapped again. If no mesh is near it any more, the destination is
  // dropped.
  if (!agent.destinationOnMesh_ ||
      !data_->query->isValidPolyRef(agent.destinationRef_, &crowd_->filter)) {
    Vec3 onMesh;
    dtPolyRef ref = 0;
    if (!Snap(agent.destination_, onMesh, ref)) {
      crowd.resetMoveTarget(agent.crowdIndex_);
      agent.hasDestination_ = false;
      agent.destinationDirty_ = false;
      return;
    }
    agent.destination_ = onMesh;
    agent.destinationRef_ = ref;
    agent.destinationOnMesh_ = true;
  }
  const Vec3 target = agent.destination_;
  const Vec3 position = ToVec(ag->npos);

  if (agent.stopped_) {
    // The extra margin keeps a stopped agent from starting and stopping again when its target
    // shifts slightly. Beyond it the agent needs a full request, because its crowd target was
    // cleared.
    if (HorizontalDistance(position, target) <= agent.stoppingDistance + kStopHysteresis) {
      agent.destinationDirty_ = false;
      return;
    }
    agent.stopped_ = false;
    agent.forceRequest_ = true;
  }
  if (!agent.forceRequest_) {
    // Measured from the last full request, not the last frame, so many small moves add up and in
    // the end cause a new path.
    const float drift = Distance(target, agent.requestedTarget_);
    // The slide can be held up by a wall or a gap, so it counts only if the path now ends within
    // 0.05 of the target; otherwise a new path is requested.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
        drift < kRetargetDistance && agent.sinceRequest_ < kReplanInterval) {
      // A chased target moves a little each frame: slide the end of the path along the surface.
      if (ag->corridor.moveTargetPosition(Ptr(target), data_->query.get(), &crowd_->filter) &&
          Distance(ToVec(ag->corridor.getTarget()), target) < 0.05f) {
        // The crowd keeps its own copy of the target, which has to follow the new end of the path.
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        agent.destinationDirty_ = false;
        return;
      }
    }
    const bool waiting = ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // destinationDirty_ stays set on this return, so a later call tries again.
    if (waiting && agent.sinceRequest_ < kRequestPatience) {
      // Replacing a queued request every frame would starve it; the newest target is handed
      // over once this path has arrived.
      return;
    }
  }
  crowd.requestMoveTarget(agent.crowdIndex_, agent.destinationRef_, Ptr(target));
  agent.requestedTarget_ = target;
  agent.sinceRequest_ = 0;
  agent.destinationDirty_ = false;
  agent.forceRequest_ = false;
}

bool NavigationWorld::Warp(NavMeshAgent& agent, Vec3 position) {
  if (!data_) {
    return false;
  }
  Vec3 onMesh;
  dtPolyRef ref = 0;
  if (!Snap(position, onMesh, ref)) {
    return false;
  }
  // Rejoining discards the old path and velocity; Join requests a path to a kept destination from
  // the new place.
  Join(agent, onMesh);
  return agent.crowdIndex_ >= 0;
}

Vec3 NavigationWorld::AgentVelocity(const NavMeshAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_) {
    return {};
  }
  return ToVec(crowd_->crowd->getAgent(agent.crowdIndex_)->vel);
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& agent) const {
  if (!agent.hasDestination_ || agent.stopped_) {
    return 0;
  }
  constexpr float kUnknown = 1e30f;
  if (agent.crowdIndex_ < 0 || !crowd_) {
    return kUnknown;
  }
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
  // A valid target without corners ahead counts as reached. In other states the path is still
  // unknown, and returning 0 would look like arrival.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) {
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID ? 0 : kUnknown;
  }
  // Adds up the legs through the known corners: from (0, 0, 0) by way of (3, 0, 0) to (3, 0, 4) is
  // 3 + 4 = 7.
  float length = dtVdist(ag->npos, ag->cornerVerts);
  for (int i = 1; i < ag->ncorners; ++i) {
    length += dtVdist(ag->cornerVerts + 3 * (i - 1), ag->cornerVerts + 3 * i);
  }
  if ((ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) == 0) {
    // Only the next few corners are known; the rest is at least the straight line.
    length += dtVdist(ag->cornerVerts + 3 * (ag->ncorners - 1), ag->targetPos);
  }
  return length;
}

void NavigationWorld::WriteBack(NavMeshAgent& agent, float deltaTime) {
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
  Transform& t = *agent.transform();
  t.SetPosition(ToVec(ag->npos));
  // Recorded right after the write, so that a later difference can only come from other code
  // moving the object.
  agent.syncedPosition_ = t.position();

  const Vec3 flat = {ag->vel[0], 0, ag->vel[2]};
  // At very low speed the direction of the velocity is mostly noise, so the object keeps its
  // facing. An angularSpeed of 0 leaves turning to other code.
  if (flat.Length() > kTurnMinSpeed && agent.angularSpeed > 0) {
    Vec3 forward = t.forward();
    forward.y = 0;
    forward = forward.Normalized();
    const Vec3 want = flat.Normalized();
    // Turns by at most angularSpeed * deltaTime: 120 degrees per second over 0.02 s is 2.4
    // degrees. An object facing straight up or down has no horizontal forward to turn from and
    // takes the wanted direction at once.
    const Vec3 turned =
        forward == Vec3::Zero()
            ? want
            : RotateTowards(forward, want, agent.angularSpeed * kDegToRad * deltaTime);
    t.SetForward(turned);
  }
}

}  // namespace engine
