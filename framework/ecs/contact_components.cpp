#include "engine/scene/reflection.h"
#include "framework/ecs/collision_component.h"
#include "framework/ecs/trigger_component.h"
#include "framework/events/channel_table.h"
#include "framework/events/game_event.h"

namespace RuvoUtility {
namespace {

// The channel table to report a contact on. Nothing is reported before the first level's reset,
// nor for a behaviour whose entity is not built yet: every listener works on the entity.
GameEvent* ReportTarget(const IComponent& component) {
  return component.owner() != nullptr ? ChannelTable::current() : nullptr;
}

}  // namespace

void CollisionComponent::OnCollisionEnter(const engine::Collision& collision) {
  if (GameEvent* events = ReportTarget(*this)) {
    events->onCollisionEnter.Invoke(owner(), collision);
  }
}

void CollisionComponent::OnCollisionExit(const engine::Collision& collision) {
  if (GameEvent* events = ReportTarget(*this)) {
    events->onCollisionExit.Invoke(owner(), collision);
  }
}

void TriggerComponent::OnTriggerEnter(engine::Collider& other) {
  if (GameEvent* events = ReportTarget(*this)) {
    events->onTriggerEnter.Invoke(owner(), &other);
  }
}

void TriggerComponent::OnTriggerExit(engine::Collider& other) {
  if (GameEvent* events = ReportTarget(*this)) {
    events->onTriggerExit.Invoke(owner(), &other);
  }
}

}  // namespace RuvoUtility

LT_REFLECT(RuvoUtility::CollisionComponent, "CollisionComponent",
           t.Base<RuvoUtility::MonoBehaviorComponent>();)
LT_REFLECT(RuvoUtility::TriggerComponent, "TriggerComponent",
           t.Base<RuvoUtility::MonoBehaviorComponent>();)
