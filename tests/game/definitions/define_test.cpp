/*
 * Pins the numeric component ids and group masks, and checks how an entity is matched against a
 * mask. The suite registers the game types and initialises the registry once, and the tests then
 * read that shared static state. Expected values are literal numbers, so reordering the registered
 * types shows up here as a failure.
 */
#include "game/definitions/define.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/life_time_component.h"
#include "framework/ecs/trigger_component.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/components/ik_component.h"
#include "game/components/line_component.h"
#include "game/components/player_component.h"
#include "game/game_types.h"

namespace {

using RuvoUtility::ECSDefinition;
using RuvoUtility::Entity;

class DefineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterGameTypes();
    ECSDefinition::Init();
  }
};

TEST_F(DefineTest, RegistryNumbersTheGameTypesInDeclarationOrder) {
  // The fourteen types of the first level ids, then the enemy kind appended after them.
  EXPECT_EQ(ECSDefinition::TypeNumbers, 15);
  EXPECT_EQ(ECSDefinition::groupNumbers, 0);
  EXPECT_EQ(ECSDefinition::GetComponentId<RuvoUtility::LifeTimeComponent>(), 0);
  // 8192 is 1 << 13, the last of the first fourteen bits; EnemyKind follows with id 14, so
  // appending it moves no earlier bit.
  EXPECT_EQ(ECSDefinition::GetComponentBit<RuvoUtility::EntityComponent>(), 8192);
  EXPECT_EQ(ECSDefinition::GetComponentBit<PlayerComponent>(), 1024);
  EXPECT_EQ(ECSDefinition::GetComponentId<EnemyKind>(), 14);
}

TEST_F(DefineTest, GroupMasksAreTheOrOfTheirComponentBits) {
  // 10 is 8 + 2 and 5442 is 4096 + 1024 + 256 + 64 + 2: the masks share bit 2, yet neither
  // contains the other.
  EXPECT_EQ(Define::Group::EnemyGroup(), 10);
  EXPECT_EQ(Define::Group::PlayerGroup(), 5442);
  EXPECT_EQ(Define::Group::HoleGroup(), 32);
  EXPECT_EQ(Define::Group::ObstacleGroup(), 512);
  // Layer bits are a separate number space: this 64 is layer 6, not the component bit 64 inside
  // 5442.
  EXPECT_EQ(1 << Define::Layer::Obstacle, 256);
  EXPECT_EQ(1 << Define::Layer::Player, 64);
}

TEST_F(DefineTest, MembershipNeedsEveryBitOfTheMask) {
  // The entities receive pointers to these records, which are declared first and so outlive them.
  CharacterComponent character;
  EnemyComponent enemy;
  LineComponent line;
  PlayerComponent player;

  Entity enemyEntity;
  enemyEntity.AddComponent(&character);
  enemyEntity.AddComponent(&enemy);
  EXPECT_TRUE(ECSDefinition::IsGroup(enemyEntity, Define::Group::EnemyGroup()));

  // The player's records without its IK and trigger behaviours are not the player group, and a
  // character without an enemy record is not an enemy.
  CharacterComponent playerCharacter;
  Entity partialPlayer;
  partialPlayer.AddComponent(&playerCharacter);
  partialPlayer.AddComponent(&line);
  partialPlayer.AddComponent(&player);
  EXPECT_FALSE(ECSDefinition::IsGroup(partialPlayer, Define::Group::PlayerGroup()));
  EXPECT_FALSE(ECSDefinition::IsGroup(partialPlayer, Define::Group::EnemyGroup()));
  // A zero mask asks for no bits, so even this partial entity matches.
  EXPECT_TRUE(ECSDefinition::IsGroup(partialPlayer, 0));
}

TEST_F(DefineTest, FreshRecordsCarryTheirNamesAndZeroState) {
  PlayerComponent player;
  EXPECT_EQ(player.name, "PlayerComponent");
  EXPECT_EQ(player.specialCutGauge, 0);
  EXPECT_EQ(player.owner(), nullptr);
  EnemyComponent enemy;
  EXPECT_FALSE(enemy.isFound);
  EXPECT_FALSE(enemy.isDrop);
  EXPECT_EQ(enemy.dropTime, 0);
}

}  // namespace
