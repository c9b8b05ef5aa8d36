/*
 * Connects the agent component to the navigation world: enabling registers it, disabling
 * unregisters it, and the movement calls and queries are passed on to that world. While the agent
 * has no world, they return false or zero.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include "engine/navigation/navigation_world.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"

LT_REFLECT(engine::NavMeshAgent, "NavMeshAgent",
           t.Field("speed", &engine::NavMeshAgent::speed)
               .Field("acceleration", &engine::NavMeshAgent::acceleration)
               .Field("angularSpeed", &engine::NavMeshAgent::angularSpeed)
               .Field("radius", &engine::NavMeshAgent::radius)
               .Field("height", &engine::NavMeshAgent::height)
               .Field("stoppingDistance", &engine::NavMeshAgent::stoppingDistance);)

namespace engine {

void NavMeshAgent::OnEnable() {
  NavigationWorld* world =
      Runtime::HasCurrent() ? Runtime::Current().GetService<NavigationWorld>() : nullptr;
  // An agent that already has a world is not registered twice. Without a current runtime or a
  // navigation service it stays unregistered, and OnDisable then has nothing to undo.
  if (world != nullptr && world_ == nullptr) {
    world->Register(*this);
  }
}

void NavMeshAgent::OnDisable() {
  if (world_ != nullptr) {
    world_->Unregister(*this);
  }
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (world_ == nullptr) {
    return false;
  }
  return world_->SetDestination(*this, target);
}

bool NavMeshAgent::Warp(Vec3 position) {
  return world_ != nullptr && world_->Warp(*this, position);
}

Vec3 NavMeshAgent::velocity() const {
  return world_ != nullptr ? world_->AgentVelocity(*this) : Vec3{};
}

float NavMeshAgent::remainingDistance() const {
  return world_ != nullptr ? world_->RemainingDistance(*this) : 0.0f;
}

}  // namespace engine
