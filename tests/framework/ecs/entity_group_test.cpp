/*
 * Checks the list an entity group keeps of the announced entities whose bits cover its mask. A
 * group subscribes to the add and remove events of the current table when constructed, so the
 * tests drive it only by invoking those events. Removal leaves a null in the list and notes the
 * slot for reuse, which keeps the other members at their positions. The later tests cover the
 * subscription itself: call order, unsubscribing, and a group that outlives its table.
 */
#include "framework/ecs/entity_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/ecs/entity.h"
#include "framework/systems/singleton.h"
#include "tests/framework/ecs/test_types.h"

namespace RuvoUtility {
namespace {

using namespace ecs_test;

// Enemies (Character + Enemy records) announced on the current table.
struct EntityGroupTest : ::testing::Test {
  // CharacterRecord has id 1 and EnemyRecord id 3, which gives the bits 2 and 8.
  static constexpr int64_t kEnemyMask = 2 | 8;
  std::vector<std::unique_ptr<Entity>> entities;
  std::vector<std::unique_ptr<CharacterRecord>> characters;
  std::vector<std::unique_ptr<EnemyRecord>> enemies;

  void SetUp() override { StartLevel(); }

  // Entities and records are held through unique_ptr, so the pointers handed out stay valid when
  // these vectors grow.
  Entity* MakeEntity(bool withEnemy) {
    entities.push_back(std::make_unique<Entity>());
    characters.push_back(std::make_unique<CharacterRecord>());
    entities.back()->AddComponent(characters.back().get());
    if (withEnemy) {
      enemies.push_back(std::make_unique<EnemyRecord>());
      entities.back()->AddComponent(enemies.back().get());
    }
    return entities.back().get();
  }
  Entity* MakeEnemy() { return MakeEntity(true); }
  // Reads the singleton on each call, so the announcement goes to the table in force at that
  // moment.
  static void Add(Entity* e) { Singleton::instance->gameEvent->onAddEntity.Invoke(e); }
  static void Remove(Entity* e) { Singleton::instance->gameEvent->onRemoveEntity.Invoke(e); }
};

TEST_F(EntityGroupTest, EmptiedSlotsAreRefilledMostRecentlyEmptiedFirst) {
  EntityGroup group(kEnemyMask);
  Entity *a = MakeEnemy(), *b = MakeEnemy(), *c = MakeEnemy(), *d = MakeEnemy();
  Entity *e = MakeEnemy(), *f = MakeEnemy();
  Add(a);
  Add(b);
  Add(c);
  Remove(b);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{a, nullptr, c}));
  EXPECT_EQ(group.grouCount(), 2);
  Add(d);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{a, d, c}));
  EXPECT_EQ(group.grouCount(), 3);
  Remove(a);
  Remove(c);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{nullptr, d, nullptr}));
  // Slot 0 was emptied before slot 2, so the empty slots work as a stack: this entity takes 2 and
  // the next one takes 0.
  Add(e);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{nullptr, d, e}));
  Add(f);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{f, d, e}));
  EXPECT_EQ(group.grouCount(), 3);
}

TEST_F(EntityGroupTest, MembershipNeedsEveryBitOfTheMask) {
  EntityGroup group(kEnemyMask);
  Entity* partial = MakeEntity(false);  // a character without the enemy record
  Entity* superset = MakeEnemy();
  HoleRecord hole;
  superset->AddComponent(&hole);
  Add(partial);
  Add(superset);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{superset}));
  // This entity never matched the mask, so its removal must not lower the count.
  Remove(partial);
  EXPECT_EQ(group.grouCount(), 1);
}

TEST_F(EntityGroupTest, ReannouncedEntityTakesItsOldSlotBack) {
  EntityGroup group(kEnemyMask);
  Entity *a = MakeEnemy(), *b = MakeEnemy(), *c = MakeEnemy();
  Add(a);
  Add(b);
  Add(c);
  Remove(b);
  // It returns to slot 1 because that is the only empty slot, not because the group remembers
  // where it was.
  Add(b);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{a, b, c}));
}

TEST_F(EntityGroupTest, SameEntityAnnouncedTwiceHoldsTwoSlots) {
  EntityGroup group(kEnemyMask);
  Entity* a = MakeEnemy();
  Add(a);
  // Duplicates are not detected, so the entity takes a second slot. One removal clears only the
  // first match and leaves the other entry in place.
  Add(a);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{a, a}));
  EXPECT_EQ(group.grouCount(), 2);
  Remove(a);
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{nullptr, a}));
}

// A group does not gather entities that already exist, so it has to be constructed before they are
// announced.
TEST_F(EntityGroupTest, GroupSeesOnlyAnnouncementsAfterItsConstruction) {
  Entity* early = MakeEnemy();
  Add(early);
  EntityGroup group(kEnemyMask);
  EXPECT_TRUE(group.groupEntities().empty());
  EXPECT_EQ(group.grouCount(), 0);
}

TEST_F(EntityGroupTest, RemovalOfAnEntityWithoutASlotChangesNothing) {
  EntityGroup group(kEnemyMask);
  Entity *held = MakeEnemy(), *stranger = MakeEnemy();
  Add(held);
  Remove(stranger);
  Remove(held);
  // If this recorded slot 0 as empty a second time, both entities added below would be put there
  // and the first would be overwritten.
  Remove(held);  // a second removal
  EXPECT_EQ(group.grouCount(), 0);
  Add(stranger);
  Add(held);
  // One emptied slot was recorded; the second entity appends.
  EXPECT_EQ(group.groupEntities(), (std::vector<Entity*>{stranger, held}));
  EXPECT_EQ(group.grouCount(), 2);
}

TEST_F(EntityGroupTest, GroupsHearAnnouncementsNewestFirst) {
  // The later group is called first; observed through a listener subscribed between them.
  EntityGroup older(kEnemyMask);
  struct Probe {
    EntityGroup* older;
    EntityGroup* newer = nullptr;
    // Starts at -1, which no real count can be, so a probe that was never called fails the checks.
    int olderCount = -1, newerCount = -1;
    void OnAdd(Entity*) {
      olderCount = older->grouCount();
      newerCount = newer->grouCount();
    }
  } probe{&older};
  Singleton::instance->gameEvent->onAddEntity.AddListener(&probe, &Probe::OnAdd);
  EntityGroup newer(kEnemyMask);
  // Has to be set before the announcement, because OnAdd dereferences it.
  probe.newer = &newer;
  Add(MakeEnemy());
  // The calls run newer group, probe, older group. When the probe runs, the newer group has stored
  // the entity and the older one has not seen it yet.
  EXPECT_EQ(probe.newerCount, 1);
  EXPECT_EQ(probe.olderCount, 0);
}

TEST_F(EntityGroupTest, OnDestroyAndDestructionUnsubscribe) {
  GameEvent& events = *Singleton::instance->gameEvent;
  {
    EntityGroup kept(kEnemyMask);
    EXPECT_EQ(events.onAddEntity.count, 1);
    // The destructor still runs at the end of this block, so unsubscribing twice has to be
    // harmless; the counts checked afterwards are still 0.
    kept.OnDestroy();
    EXPECT_EQ(events.onAddEntity.count, 0);
    EXPECT_EQ(events.onRemoveEntity.count, 0);
    Add(MakeEnemy());
    EXPECT_EQ(kept.grouCount(), 0);
  }
  { EntityGroup dropped(kEnemyMask); }
  EXPECT_EQ(events.onAddEntity.count, 0);
  EXPECT_EQ(events.onRemoveEntity.count, 0);
  Add(MakeEnemy());  // no listener left that points at a destroyed group
}

TEST_F(EntityGroupTest, GroupOutlivingItsTableIsDestroyedSafely) {
  auto group = std::make_unique<EntityGroup>(kEnemyMask);
  Singleton::Init();  // destroys the table the group subscribed to
  // The old table is gone, so the destructor must neither reach into it nor take a listener off
  // the new table, whose count has to stay 0.
  group.reset();
  EXPECT_EQ(Singleton::instance->gameEvent->onAddEntity.count, 0);
}

}  // namespace
}  // namespace RuvoUtility
