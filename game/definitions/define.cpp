/*
 * Builds the bit masks that sort entities into enemies, players, holes and obstacles. Each
 * function combines component bits from the registry on its first call and keeps the result in a
 * local static, so later calls only return it. A mask is never recomputed, which is why the
 * registry has to be ready before the first call.
 */
#include "game/definitions/define.h"

#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/trigger_component.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/hole_component.h"
#include "game/components/ik_component.h"
#include "game/components/line_component.h"
#include "game/components/obstacle_component.h"
#include "game/components/player_component.h"

using RuvoUtility::ECSDefinition;

int64_t Define::Group::EnemyGroup() {
  // If the two bits were 1 and 4, the mask would be 5; an entity carrying 1, 4 and 16 has 21, and
  // 21 & 5 is 5, so it belongs.
  static const int64_t mask = ECSDefinition::GetComponentBit<CharacterComponent>() |
                              ECSDefinition::GetComponentBit<EnemyComponent>();
  return mask;
}

int64_t Define::Group::PlayerGroup() {
  // CharacterComponent is in the enemy mask too, so it cannot tell the groups apart by itself. All
  // five bits are needed: a character without the trigger component falls outside the group, and
  // GameFeedback::OnTriggerEnter then ignores its contacts.
  static const int64_t mask = ECSDefinition::GetComponentBit<CharacterComponent>() |
                              ECSDefinition::GetComponentBit<LineComponent>() |
                              ECSDefinition::GetComponentBit<PlayerComponent>() |
                              ECSDefinition::GetComponentBit<IKComponent>() |
                              ECSDefinition::GetComponentBit<RuvoUtility::TriggerComponent>();
  return mask;
}

int64_t Define::Group::HoleGroup() {
  static const int64_t mask = ECSDefinition::GetComponentBit<HoleComponent>();
  return mask;
}

int64_t Define::Group::ObstacleGroup() {
  static const int64_t mask = ECSDefinition::GetComponentBit<ObstacleComponent>();
  return mask;
}
