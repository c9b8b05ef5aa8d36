/*
 * Checks how an Entity stores components: one slot for each registered type, indexed by the type's
 * id, and a mask in which id n is the bit 1 << n. The tests add, replace and remove components,
 * then compare the slots, the mask and each component's owner pointer. Components are locals
 * passed by address, so an Entity that deleted what its slots hold would break these tests.
 */
#include "framework/ecs/entity.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeindex>
#include <vector>

#include "framework/ecs/entity_component.h"
#include "framework/ecs/life_time_component.h"
#include "tests/framework/ecs/test_types.h"

namespace RuvoUtility {
namespace {

using namespace ecs_test;

struct EntityTest : ::testing::Test {
  // The type table must be set before a test body builds its Entity, because the expected slot
  // count, ids and bits follow from that table.
  void SetUp() override { StartLevel(); }
};

TEST_F(EntityTest, NewEntityHasOneEmptySlotPerTypeAndNoBits) {
  Entity entity;
  EXPECT_EQ(entity.components.size(), 14u);
  for (IComponent* slot : entity.components) {
    EXPECT_EQ(slot, nullptr);
  }
  EXPECT_TRUE(entity.groupIds.empty());
  EXPECT_EQ(entity.bits(), 0);
  EXPECT_EQ(entity.GetComponent<EnemyRecord>(), nullptr);
}

TEST_F(EntityTest, AddComponentFillsTheSlotOfTheExactTypeAndAdoptsIt) {
  Entity entity;
  EnemyRecord enemy;
  entity.AddComponent(&enemy);
  EXPECT_EQ(entity.GetComponent<EnemyRecord>(), &enemy);
  EXPECT_EQ(entity.components[3], &enemy);
  EXPECT_EQ(enemy.owner(), &entity);
  // EnemyRecord is fourth in the list StartLevel registers, so its id is 3 and its bit is 1 << 3 =
  // 8.
  EXPECT_EQ(entity.bits(), 8);
}

TEST_F(EntityTest, SecondComponentOfATypeReplacesTheFirstWhichKeepsItsOwner) {
  Entity entity;
  EnemyRecord first, second;
  entity.AddComponent(&first);
  entity.AddComponent(&second);
  EXPECT_EQ(entity.GetComponent<EnemyRecord>(), &second);
  // Replacing leaves the old component's owner pointer alone, so a non-null owner() does not prove
  // that the component still sits in a slot.
  EXPECT_EQ(first.owner(), &entity);
  EXPECT_EQ(second.owner(), &entity);
  EXPECT_EQ(entity.bits(), 8);
}

TEST_F(EntityTest, RemoveComponentEmptiesTheTypesSlotWhateverItHolds) {
  Entity entity;
  EnemyRecord held, other;
  CharacterRecord character;
  entity.AddComponent(&held);
  entity.AddComponent(&character);
  entity.RemoveComponent(&other);  // same type, not the one in the slot
  EXPECT_EQ(entity.GetComponent<EnemyRecord>(), nullptr);
  EXPECT_EQ(entity.GetComponent<CharacterRecord>(), &character);
  // The mask was 2 | 8 = 10; taking out the EnemyRecord bit 8 leaves 2 for CharacterRecord, id 1.
  EXPECT_EQ(entity.bits(), 2);
  EXPECT_EQ(held.owner(), &entity);
}

TEST_F(EntityTest, UnregisteredTypeFailsBeforeAnythingChanges) {
  Entity entity;
  UnlistedRecord unlisted;
  EXPECT_THROW(entity.AddComponent(&unlisted), std::out_of_range);
  EXPECT_THROW(entity.RemoveComponent(&unlisted), std::out_of_range);
  EXPECT_THROW(entity.GetComponent<UnlistedRecord>(), std::out_of_range);
  EXPECT_EQ(entity.bits(), 0);
  // A null owner shows that AddComponent looks up the type id before it adopts the component, so
  // the throw leaves no half-made link.
  EXPECT_EQ(unlisted.owner(), nullptr);
}

TEST_F(EntityTest, HasComponentsTestsEveryRequestedBit) {
  Entity entity;
  CharacterRecord character;
  EnemyRecord enemy;
  entity.AddComponent(&character);
  entity.AddComponent(&enemy);
  EXPECT_TRUE(entity.HasComponents(0));
  // The vector type is spelled out because a bare {} could also initialize an integer mask.
  EXPECT_TRUE(entity.HasComponents(std::vector<std::type_index>{}));
  EXPECT_TRUE(entity.HasComponents(2 | 8));
  // The entity's mask is 10, and 10 & 18 gives 2 rather than 18: one matching bit out of two is
  // not enough.
  EXPECT_FALSE(entity.HasComponents(2 | 16));
  EXPECT_TRUE(entity.HasComponents({typeid(CharacterRecord), typeid(EnemyRecord)}));
  EXPECT_FALSE(entity.HasComponents({typeid(CharacterRecord), typeid(LifeTimeComponent)}));
  EXPECT_THROW(entity.HasComponents({typeid(UnlistedRecord)}), std::out_of_range);
}

}  // namespace
}  // namespace RuvoUtility
