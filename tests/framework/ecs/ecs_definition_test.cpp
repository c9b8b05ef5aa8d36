/*
 * Checks the numbering of component types, which gives each listed type an id equal to its
 * position and a mask bit equal to 1 shifted by that id. Each fixture test starts a level with the
 * shared type list, which stays fixed once initialised. The tests cover lookups by type, repeated
 * or conflicting registration, lists that a 64-bit mask cannot represent, and the test of an
 * entity's bits against a group mask.
 */
#include "framework/ecs/ecs_definition.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/ecs/collision_component.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/life_time_component.h"
#include "framework/ecs/trigger_component.h"
#include "framework/systems/singleton.h"
#include "tests/framework/ecs/test_types.h"

namespace RuvoUtility {
namespace {

using namespace ecs_test;

// Every index yields a different integral_constant type, so a sequence of 65 gives 65 distinct
// types without declaring any by hand.
template <size_t... I>
std::vector<std::type_index> DistinctTypes(std::index_sequence<I...>) {
  return {typeid(std::integral_constant<size_t, I>)...};
}

// A complete group type that is left out of the registered list, used to attempt a late change.
struct LateGroup : ComponentGroup {
  int64_t GetTargetBits() override { return 0; }
  void Init(Entity*) override {}
  std::unique_ptr<ComponentGroup> CreateInstance() override {
    return std::make_unique<LateGroup>();
  }
};

struct ECSDefinitionTest : ::testing::Test {
  void SetUp() override { StartLevel(); }
};

TEST_F(ECSDefinitionTest, NumbersTheTypesInListOrderWithOneBitEach) {
  struct Case {
    std::type_index type;
    int32_t id;
  };
  const std::vector<Case> cases = {
      {typeid(LifeTimeComponent), 0}, {typeid(CharacterRecord), 1},
      {typeid(CutterRecord), 2},      {typeid(EnemyRecord), 3},
      {typeid(FieldRecord), 4},       {typeid(HoleRecord), 5},
      {typeid(IkBehaviour), 6},       {typeid(LevelRecord), 7},
      {typeid(LineRecord), 8},        {typeid(ObstacleRecord), 9},
      {typeid(PlayerRecord), 10},     {typeid(CollisionComponent), 11},
      {typeid(TriggerComponent), 12}, {typeid(EntityComponent), 13},
  };
  EXPECT_EQ(ECSDefinition::TypeNumbers, 14);
  EXPECT_EQ(ECSDefinition::groupNumbers, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(ECSDefinition::GetComponentId(c.type), c.id) << c.type.name();
    // The shift is done in 64 bits because a mask can hold ids above 31, which would overflow a
    // 32-bit one.
    EXPECT_EQ(ECSDefinition::GetComponentBit(c.type), int64_t{1} << c.id) << c.type.name();
  }
  EXPECT_EQ(ECSDefinition::GetComponentBit<EntityComponent>(), 8192);
  EXPECT_EQ(ECSDefinition::GetComponentId<LifeTimeComponent>(), 0);
  // The sum of 2 (character), 64 (IK behaviour), 256 (line), 1024 (player) and 4096 (trigger),
  // that is ids 1, 6, 8, 10 and 12.
  EXPECT_EQ(PlayerMask(), 5442);
}

TEST_F(ECSDefinitionTest, LookupOfABaseOrUnlistedTypeFailsNamingTheType) {
  try {
    ECSDefinition::GetComponentId<MonoBehaviorComponent>();
    FAIL() << "expected a lookup error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("RuvoUtility::MonoBehaviorComponent"), std::string::npos)
        << e.what();
  }
  EXPECT_THROW(ECSDefinition::GetComponentBit<UnlistedRecord>(), std::out_of_range);
  // Listed types derive from IComponent, but a lookup matches the exact type and does not search
  // base classes.
  EXPECT_THROW(ECSDefinition::GetComponentBit<IComponent>(), std::out_of_range);
  // Group slots are kept apart from component ids, so a listed component type is still unknown
  // here.
  EXPECT_THROW(ECSDefinition::GetComponentGroupIDSlot(typeid(EntityComponent)), std::out_of_range);
}

TEST_F(ECSDefinitionTest, LaterInitAndResetsChangeNothing) {
  int64_t before = ECSDefinition::GetComponentBit<TriggerComponent>();
  ECSDefinition::Init();
  Singleton::Init();
  EXPECT_EQ(ECSDefinition::TypeNumbers, 14);
  EXPECT_EQ(ECSDefinition::GetComponentBit<TriggerComponent>(), before);
}

TEST_F(ECSDefinitionTest, TypeListIsFixedOnceInitialised) {
  // Giving the same list again (a host that registers at every start) is accepted.
  EXPECT_NO_THROW(StartLevel());
  EXPECT_THROW(ECSDefinition::SetComponentTypes({typeid(EntityComponent)}), std::logic_error);
  // The group list was empty at the start, so an empty list counts as the same list again.
  EXPECT_NO_THROW(ECSDefinition::SetComponentGroupTypes({}));
  EXPECT_THROW(ECSDefinition::SetComponentGroupTypes({ComponentGroupType::Of<LateGroup>()}),
               std::logic_error);
  EXPECT_EQ(ECSDefinition::groupNumbers, 0);
  // The rejected calls must leave the earlier numbering in place, so the last type keeps id 13.
  EXPECT_EQ(ECSDefinition::GetComponentId<EntityComponent>(), 13);
}

TEST_F(ECSDefinitionTest, RejectsListsAMaskCannotHold) {
  std::vector<std::type_index> duplicated = {typeid(CharacterRecord), typeid(EnemyRecord),
                                             typeid(CharacterRecord)};
  try {
    // The definition is already fixed here, yet the error is about the duplicate and not about a
    // changed list. The contents are therefore checked before the comparison with the registered
    // list.
    ECSDefinition::SetComponentTypes(duplicated);
    FAIL() << "expected a duplicate error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("CharacterRecord"), std::string::npos) << e.what();
  }
  // 65 distinct types: one more than the mask has bits.
  std::vector<std::type_index> tooMany = DistinctTypes(std::make_index_sequence<65>{});
  EXPECT_THROW(ECSDefinition::SetComponentTypes(tooMany), std::length_error);
}

TEST_F(ECSDefinitionTest, IsGroupNeedsEveryBitOfTheMask) {
  CharacterRecord character;
  LineRecord line;
  PlayerRecord player;
  IkBehaviour ik;
  TriggerComponent trigger;
  Entity entity;
  // A mask of 0 asks for nothing, so even an entity without components belongs.
  EXPECT_TRUE(ECSDefinition::IsGroup(entity, 0));
  for (IComponent* c : std::vector<IComponent*>{&character, &line, &player, &ik}) {
    entity.AddComponent(c);
  }
  // The four components give 2 + 64 + 256 + 1024 = 1346, which lacks the trigger's 4096. Adding
  // the trigger brings the bits to exactly 5442.
  EXPECT_FALSE(ECSDefinition::IsGroup(entity, PlayerMask()));
  EXPECT_TRUE(ECSDefinition::IsGroup(&entity, 0));
  entity.AddComponent(&trigger);
  EXPECT_TRUE(ECSDefinition::IsGroup(&entity, PlayerMask()));
  EnemyRecord enemy;  // more bits than the mask still belongs
  entity.AddComponent(&enemy);
  // The bits are now 5450. The extra 8 does not matter because only the bits of the mask are
  // compared.
  EXPECT_TRUE(ECSDefinition::IsGroup(entity, PlayerMask()));
}

}  // namespace
}  // namespace RuvoUtility
