/*
 * Filters a trigger contact in two steps, first the trigger's owner, then the touching collider,
 * and yields null as soon as either fails.
 */
#include "game/view/catch_contact.h"

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity_component.h"
#include "game/definitions/define.h"

RuvoUtility::EntityComponent* CatcherOf(RuvoUtility::Entity* owner, engine::Collider* other) {
  using RuvoUtility::ECSDefinition;
  if (owner == nullptr || other == nullptr ||
      !ECSDefinition::IsGroup(owner, Define::Group::PlayerGroup())) {
    return nullptr;
  }
  auto* ec = other->gameObject()->GetComponent<RuvoUtility::EntityComponent>();
  // The owner is checked before the group test because a component may have no entity.
  if (ec == nullptr || ec->owner() == nullptr ||
      !ECSDefinition::IsGroup(ec->owner(), Define::Group::EnemyGroup())) {
    return nullptr;
  }
  return ec;
}
