/*
 * Checks how the entity manager files entities into one chunk per group type, chosen by the
 * component bits they carry. Setup lists two record types and two group types, then initialises
 * the singleton that holds the manager. The tests build entities from shared records, add and
 * remove them through the manager, and read back the entries, the counts and the indexes written
 * to each entity's groupIds. The last test works on a group prototype directly, without a chunk.
 */
#include "framework/ecs/entity_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "framework/ecs/component_chunks.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/systems/singleton.h"

namespace chunks_test {

// Holds no data: its type alone decides which bit an entity gains.
struct MoverRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};
struct ShooterRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};

// Instances remember the entity they were initialised with.
struct MoverGroup : RuvoUtility::ComponentGroup {
  // Null until Init runs, and read by the tests to tell which entity an entry was made for.
  RuvoUtility::Entity* initialised = nullptr;
  int64_t GetTargetBits() override {
    return RuvoUtility::ECSDefinition::GetComponentBit<MoverRecord>();
  }
  void Init(RuvoUtility::Entity* e) override { initialised = e; }
  std::unique_ptr<ComponentGroup> CreateInstance() override {
    return std::make_unique<MoverGroup>();
  }
};
// Needs both records; its instances are of another type than itself (a faulty group type).
struct ArmedMoverGroup : RuvoUtility::ComponentGroup {
  int64_t GetTargetBits() override {
    return RuvoUtility::ECSDefinition::GetComponentBit<MoverRecord>() |
           RuvoUtility::ECSDefinition::GetComponentBit<ShooterRecord>();
  }
  void Init(RuvoUtility::Entity*) override {}
  std::unique_ptr<ComponentGroup> CreateInstance() override {
    return std::make_unique<MoverGroup>();
  }
};

}  // namespace chunks_test

LT_REFLECT(chunks_test::MoverRecord, "MoverRecord", )
LT_REFLECT(chunks_test::ShooterRecord, "ShooterRecord", )

namespace RuvoUtility {
namespace {

using namespace chunks_test;

struct EntityManagerTest : ::testing::Test {
  // Declared before the entities, so the entities that point to these records are destroyed first.
  MoverRecord mover;
  ShooterRecord shooter;
  std::vector<std::unique_ptr<Entity>> entities;

  void SetUp() override {
    // Every test must pass the same two lists, because a definition that is already initialised
    // rejects a different one.
    ECSDefinition::SetComponentTypes({typeid(MoverRecord), typeid(ShooterRecord)});
    ECSDefinition::SetComponentGroupTypes(
        {ComponentGroupType::Of<MoverGroup>(), ComponentGroupType::Of<ArmedMoverGroup>()});
    Singleton::Init();
  }
  EntityManager& manager() { return *Singleton::instance->entityManager; }
  // Records may be shared between entities here: only the bits matter to the chunks.
  Entity* MakeEntity(bool moves, bool shoots) {
    entities.push_back(std::make_unique<Entity>());
    if (moves) {
      entities.back()->AddComponent(&mover);
    }
    if (shoots) {
      entities.back()->AddComponent(&shooter);
    }
    return entities.back().get();
  }
  // Emptied entries come back as null instead of being dropped, so positions in the result match
  // positions in the chunk.
  std::vector<Entity*> InitialisedEntities() {
    std::vector<Entity*> result;
    for (MoverGroup* g : manager().GetGroup<MoverGroup>()) {
      result.push_back(g != nullptr ? g->initialised : nullptr);
    }
    return result;
  }
};

TEST_F(EntityManagerTest, GroupTypesGetSlotsInListOrder) {
  EXPECT_EQ(ECSDefinition::groupNumbers, 2);
  EXPECT_EQ(ECSDefinition::GetComponentGroupIDSlot(typeid(MoverGroup)), 0);
  EXPECT_EQ(ECSDefinition::GetComponentGroupIDSlot(typeid(ArmedMoverGroup)), 1);
  // This entity was never added, yet it has one zero per group type. A groupIds value of 0
  // therefore does not prove membership.
  EXPECT_EQ(MakeEntity(false, false)->groupIds, (std::vector<int32_t>{0, 0}));
}

TEST_F(EntityManagerTest, AddedEntityGetsAnInstanceInEveryChunkWhoseMaskItCarries) {
  Entity* walker = MakeEntity(true, false);
  Entity* armed = MakeEntity(true, true);
  Entity* turret = MakeEntity(false, true);
  manager().AddEntity(walker);
  manager().AddEntity(turret);
  manager().AddEntity(armed);
  EXPECT_EQ(InitialisedEntities(), (std::vector<Entity*>{walker, armed}));
  EXPECT_EQ(manager().GetGroupNumbers<MoverGroup>(), 2);
  EXPECT_EQ(manager().GetGroupNumbers<ArmedMoverGroup>(), 1);
  // The walker takes mover entry 0 and the turret matches no mask, so the armed entity gets mover
  // entry 1. It is the first to match the second mask, which gives it entry 0 there.
  EXPECT_EQ(armed->groupIds, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(turret->groupIds, (std::vector<int32_t>{0, 0}));
}

TEST_F(EntityManagerTest, RemovalEmptiesTheEntryAndEntriesAreNotReused) {
  Entity* a = MakeEntity(true, false);
  Entity* b = MakeEntity(true, false);
  Entity* c = MakeEntity(true, false);
  manager().AddEntity(a);
  manager().AddEntity(b);
  manager().RemoveEntity(a);
  EXPECT_EQ(InitialisedEntities(), (std::vector<Entity*>{nullptr, b}));
  // The count covers filled entries only: the chunk has two entries here, one of them empty.
  EXPECT_EQ(manager().GetGroupNumbers<MoverGroup>(), 1);
  manager().AddEntity(c);
  EXPECT_EQ(InitialisedEntities(), (std::vector<Entity*>{nullptr, b, c}));
  // Entry 0 is free, but the new entity is appended at index 2. Indexes already handed out stay
  // valid because entries neither move nor get refilled.
  EXPECT_EQ(c->groupIds[0], 2);
}

// An index of 0 may be a real entry or just the default, so removal has to compare the entity
// stored there before emptying it. Trusting the index alone would evict the wrong entity.
TEST_F(EntityManagerTest, RemovalOfAnEntityTheChunkNeverAddedLeavesOthersAlone) {
  Entity* held = MakeEntity(true, false);
  Entity* stranger = MakeEntity(true, false);  // its index is 0, which is held's entry
  manager().AddEntity(held);
  manager().RemoveEntity(stranger);
  EXPECT_EQ(InitialisedEntities(), (std::vector<Entity*>{held}));
  EXPECT_EQ(manager().GetGroupNumbers<MoverGroup>(), 1);
  manager().RemoveEntity(held);
  manager().RemoveEntity(held);  // a second removal
  // The repeated removal must not lower the count again, which would leave it at -1.
  EXPECT_EQ(manager().GetGroupNumbers<MoverGroup>(), 0);
}

TEST_F(EntityManagerTest, ForeachVisitsTheFilledEntriesWithTheFrameTime) {
  Entity* a = MakeEntity(true, false);
  Entity* b = MakeEntity(true, false);
  manager().AddEntity(a);
  manager().AddEntity(b);
  manager().RemoveEntity(a);
  std::vector<Entity*> visited;
  // The callback takes a reference, so the emptied entry of the first entity has to be skipped
  // rather than passed on as null.
  manager().Foreach<MoverGroup>(
      [&](MoverGroup& g, float dt) {
        EXPECT_EQ(dt, 0.25f);
        visited.push_back(g.initialised);
      },
      0.25f);
  EXPECT_EQ(visited, (std::vector<Entity*>{b}));
}

// Adding succeeds even though the group creates a MoverGroup. The mismatch surfaces only when
// Foreach converts the entry to the requested type.
TEST_F(EntityManagerTest, EntryOfAnotherTypeIsATypeError) {
  manager().AddEntity(MakeEntity(true, true));
  EXPECT_THROW(manager().Foreach<ArmedMoverGroup>([](ArmedMoverGroup&, float) {}, 0),
               std::bad_cast);
}

TEST_F(EntityManagerTest, UnregisteredGroupTypeIsALookupError) {
  // Lookup goes by exact type, so deriving from a listed group does not make this one known.
  struct Unlisted : MoverGroup {};
  EXPECT_THROW(manager().GetGroupNumbers<Unlisted>(), std::out_of_range);
}

TEST(ComponentGroup, PrototypeKeepsTheLastEntityItServedAndInitialisesAFreshInstance) {
  ECSDefinition::SetComponentTypes({typeid(MoverRecord), typeid(ShooterRecord)});
  ECSDefinition::SetComponentGroupTypes(
      {ComponentGroupType::Of<MoverGroup>(), ComponentGroupType::Of<ArmedMoverGroup>()});
  Singleton::Init();
  // Each call overwrites the prototype's own entity, so it ends up holding the second one, while
  // every returned instance is a separate object initialised with its own entity.
  MoverGroup prototype;
  Entity first, second;
  std::unique_ptr<ComponentGroup> a = prototype.CreateNewGroup(&first);
  std::unique_ptr<ComponentGroup> b = prototype.CreateNewGroup(&second);
  EXPECT_EQ(prototype.entity, &second);
  EXPECT_EQ(static_cast<MoverGroup&>(*a).initialised, &first);
  EXPECT_EQ(static_cast<MoverGroup&>(*b).initialised, &second);
  // MoverGroup's Init writes only its initialised field, so the base field keeps its null.
  EXPECT_EQ(a->entity, nullptr);  // the fresh instance's entity is Init's business
  EXPECT_TRUE(a->isActivated);
}

}  // namespace
}  // namespace RuvoUtility
