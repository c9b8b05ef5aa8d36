/*
 * Tests how ObjectPoolSystem hands out, grows, replaces and expires pooled entities. A test builds
 * a template with MakeTemplate, registers it through the onSetPool event with SetPool, and
 * requests entities through the GetPoolEntity hook with Take. An object's active flag marks
 * whether it is in use: a request switches a copy on, and either a lifetime running out in
 * OnUpdate or the test itself switches it off. The level table must exist before the pool, which
 * attaches to it on construction.
 */
#include "framework/systems/object_pool_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/life_time_component.h"
#include "framework/systems/singleton.h"
#include "tests/framework/ecs/test_types.h"

namespace RuvoUtility {
namespace {

using namespace ecs_test;

constexpr int64_t kEnemyKey = 10;
constexpr int64_t kHoleKey = 32;

struct RemovalLog {
  std::vector<Entity*> removed;
  void OnRemove(Entity* e) { removed.push_back(e); }
};

// A live level (the copies land in its scene) and templates kept outside it, as prefabs are.
struct ObjectPoolTest : ::testing::Test {
  // Members are destroyed in reverse, so the pool goes before the two scenes that hold its
  // templates and copies.
  engine::Runtime runtime;
  engine::Scene prefabs{"prefabs"};
  std::unique_ptr<ObjectPoolSystem> pool;
  RemovalLog log;

  void SetUp() override {
    StartLevel();
    pool = std::make_unique<ObjectPoolSystem>();
    Singleton::instance->gameEvent->onRemoveEntity.AddListener(&log, &RemovalLog::OnRemove);
  }

  // A negative lifeTime adds no LifeTimeComponent. A negative firstUse makes the first use as long
  // as the later ones, so (2, 1) gives startPlayTime 2 and playTime 1, while (2) gives 2 for both.
  EntityComponent* MakeTemplate(const char* name, float lifeTime = -1, float firstUse = -1) {
    engine::GameObject* go = prefabs.CreateObject(name);
    auto* ec = go->AddComponent<EntityComponent>();
    ec->components.push_back(std::make_unique<EnemyRecord>());
    if (lifeTime >= 0) {
      auto record = std::make_unique<LifeTimeComponent>();
      record->startPlayTime = lifeTime;
      record->playTime = firstUse >= 0 ? firstUse : lifeTime;
      ec->components.push_back(std::move(record));
    }
    return ec;
  }
  void SetPool(int64_t key, EntityComponent* ec, int32_t count) {
    Singleton::instance->gameEvent->onSetPool.Invoke(key, ec, count);
  }
  static Entity* Take(int64_t key) { return Singleton::instance->gameModule->GetPoolEntity(key); }
  // The objects of the running level, in creation order.
  std::vector<engine::GameObject*> LevelObjects() {
    std::vector<engine::GameObject*> result;
    for (auto& go : runtime.activeScene().objects()) {
      result.push_back(go.get());
    }
    return result;
  }
  // Updates until the entity's object is switched off; the number of updates taken.
  int UpdatesUntilInactive(Entity* entity, float deltaTime, int limit = 100) {
    // Counts from 1 and checks after the update, so an object switched off by the first update
    // gives 1; -1 means it was still active after limit updates.
    for (int n = 1; n <= limit; ++n) {
      pool->OnUpdate(deltaTime);
      if (!entity->gameObject->activeSelf()) {
        return n;
      }
    }
    return -1;
  }
};

TEST_F(ObjectPoolTest, CopiesAreHandedOutInOrderThenThePoolGrows) {
  EntityComponent* enemy = MakeTemplate("Enemy");
  SetPool(kEnemyKey, enemy, 5);
  std::vector<engine::GameObject*> copies = LevelObjects();
  ASSERT_EQ(copies.size(), 5u);
  for (engine::GameObject* copy : copies) {
    EXPECT_FALSE(copy->activeSelf());
  }
  EXPECT_NE(enemy->owner(), nullptr);  // entry 0 is the template's own entity

  for (size_t i = 0; i < 5; ++i) {
    Entity* entity = Take(kEnemyKey);
    EXPECT_EQ(entity->gameObject, copies[i]) << "request " << i;
    EXPECT_TRUE(entity->gameObject->activeSelf());
  }
  // All five copies are active now, so the sixth request clones the template, and the clone lands
  // at index 5 of the level.
  Entity* grown = Take(kEnemyKey);
  ASSERT_EQ(LevelObjects().size(), 6u);
  EXPECT_EQ(grown->gameObject, LevelObjects()[5]);
  EXPECT_NE(grown, enemy->owner());
  EXPECT_TRUE(grown->gameObject->activeSelf());  // the template's state
  EXPECT_NE(grown->GetComponent<EnemyRecord>(), enemy->owner()->GetComponent<EnemyRecord>());
}

TEST_F(ObjectPoolTest, FreedEntryIsFoundBeforeHigherOnes) {
  SetPool(kEnemyKey, MakeTemplate("Enemy"), 3);
  Entity* first = Take(kEnemyKey);
  Take(kEnemyKey);
  // The third copy is still unused, so getting first back shows that the search starts at the low
  // end.
  first->gameObject->SetActive(false);
  EXPECT_EQ(Take(kEnemyKey), first);
}

TEST_F(ObjectPoolTest, EmptyPoolClonesOnlyWhileEveryCopyIsInUse) {
  SetPool(kHoleKey, MakeTemplate("Hole"), 0);
  EXPECT_TRUE(LevelObjects().empty());
  Entity* a = Take(kHoleKey);
  Entity* b = Take(kHoleKey);
  EXPECT_NE(a, b);
  EXPECT_EQ(LevelObjects().size(), 2u);
  a->gameObject->SetActive(false);
  EXPECT_EQ(Take(kHoleKey), a);
  EXPECT_EQ(LevelObjects().size(), 2u);
}

TEST_F(ObjectPoolTest, SecondSetPoolUnderAKeyReplacesTheList) {
  SetPool(kEnemyKey, MakeTemplate("Old"), 2);
  SetPool(kEnemyKey, MakeTemplate("New"), 1);
  EXPECT_EQ(Take(kEnemyKey)->gameObject->name, "New");
  EXPECT_EQ(Take(kEnemyKey)->gameObject->name, "New");  // grown from the new template
}

TEST_F(ObjectPoolTest, UnknownKeyIsALookupError) {
  EXPECT_THROW(Take(kHoleKey), std::out_of_range);
  // The rejected null template must leave no entry behind, or the next Take would no longer report
  // an unknown key.
  EXPECT_THROW(SetPool(kHoleKey, nullptr, 3), std::invalid_argument);
  EXPECT_THROW(Take(kHoleKey), std::out_of_range);
}

TEST_F(ObjectPoolTest, LifetimeEndsOnTheUpdateThatReachesZero) {
  SetPool(kEnemyKey, MakeTemplate("Enemy", 2.0f), 1);
  Entity* entity = Take(kEnemyKey);
  // 2.0 counts down to 1.5, 1.0, 0.5 and 0, so the fourth update ends it. Expiry also refills
  // playTime from startPlayTime and raises onRemoveEntity once.
  EXPECT_EQ(UpdatesUntilInactive(entity, 0.5f), 4);
  EXPECT_EQ(entity->GetComponent<LifeTimeComponent>()->playTime, 2.0f);
  EXPECT_EQ(log.removed, (std::vector<Entity*>{entity}));
  pool->OnUpdate(0.5f);  // no longer counted down
  EXPECT_EQ(log.removed.size(), 1u);
  EXPECT_EQ(Take(kEnemyKey), entity);
}

TEST_F(ObjectPoolTest, FirstUseLastsTheAuthoredTimeLaterUsesTheStartTime) {
  SetPool(kEnemyKey, MakeTemplate("Enemy", 2.0f, 1.0f), 1);
  Entity* entity = Take(kEnemyKey);
  EXPECT_EQ(UpdatesUntilInactive(entity, 0.5f), 2);
  EXPECT_EQ(Take(kEnemyKey), entity);
  // Expiry refilled playTime with 2.0, so the reused entity lasts four updates, where the authored
  // 1.0 lasted two.
  EXPECT_EQ(UpdatesUntilInactive(entity, 0.5f), 4);
}

TEST_F(ObjectPoolTest, ExpiriesOfOneUpdateAreProcessedFromTheEnd) {
  SetPool(kEnemyKey, MakeTemplate("Enemy", 1.0f), 3);
  Entity* a = Take(kEnemyKey);
  Entity* b = Take(kEnemyKey);
  Entity* c = Take(kEnemyKey);
  pool->OnUpdate(1.0f);
  // All three reach zero in the same update, and the removals are announced last taken first.
  EXPECT_EQ(log.removed, (std::vector<Entity*>{c, b, a}));
}

TEST_F(ObjectPoolTest, EntitiesWithoutALifetimeStayInUse) {
  SetPool(kEnemyKey, MakeTemplate("Enemy"), 1);
  Entity* entity = Take(kEnemyKey);
  for (int i = 0; i < 10; ++i) {
    pool->OnUpdate(1.0f);
  }
  EXPECT_TRUE(entity->gameObject->activeSelf());
  EXPECT_TRUE(log.removed.empty());
}

TEST_F(ObjectPoolTest, OnDestroyStopsListeningButKeepsThePools) {
  SetPool(kEnemyKey, MakeTemplate("Enemy"), 1);
  pool->OnDestroy();
  // No pool is listening any more, so the key stays unknown, while the GetPoolEntity hook still
  // serves the pool set earlier.
  SetPool(kHoleKey, MakeTemplate("Hole"), 1);
  EXPECT_THROW(Take(kHoleKey), std::out_of_range);
  EXPECT_NE(Take(kEnemyKey), nullptr);
}

TEST_F(ObjectPoolTest, DestroyedPoolLeavesNoEntryBehind) {
  pool.reset();
  EXPECT_EQ(Singleton::instance->gameEvent->onSetPool.count, 0);
  // The hook has to be emptied too, as a later call would otherwise reach a destroyed pool.
  EXPECT_FALSE(Singleton::instance->gameModule->GetPoolEntity);
}

TEST(ObjectPoolWithoutRuntime, CopiesLandBesideTheTemplate) {
  StartLevel();
  engine::Scene scene("tool");
  auto* ec = scene.CreateObject("Hole")->AddComponent<EntityComponent>();
  ObjectPoolSystem pool;
  Singleton::instance->gameEvent->onSetPool.Invoke(kHoleKey, ec, 2);
  EXPECT_EQ(scene.objects().size(), 3u);
  // With no Runtime there is no active scene, so the copies join the template's: index 0 is the
  // template, 1 the first copy.
  EXPECT_EQ(pool.GetPoolEntity(kHoleKey)->gameObject, scene.objects()[1].get());
}

}  // namespace
}  // namespace RuvoUtility
