/*
 * Calls Singleton::Init a second time and checks that the Singleton object stays at the same
 * address while its event table, game module and entity manager come back empty. The test first
 * leaves a trace in each of the three, so that anything carried over would show up afterwards.
 */
#include "framework/systems/singleton.h"

#include <gtest/gtest.h>

#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_manager.h"
#include "tests/framework/systems/test_level.h"

namespace RuvoUtility {
namespace {

struct Listener {
  int calls = 0;
  void OnLoad() { ++calls; }
};

TEST(Singleton, EveryInitKeepsTheInstanceAndReplacesItsContents) {
  systems_test::StartLevel();
  Singleton* first = Singleton::instance.get();
  ASSERT_NE(first, nullptr);
  Listener listener;
  Singleton::instance->gameEvent->onFinishedLoad.AddListener(&listener, &Listener::OnLoad);
  Singleton::instance->gameModule->GetPoolEntity = [](int64_t) { return nullptr; };
  systems_test::MarkerRecord marker;
  Entity entity;
  entity.AddComponent(&marker);
  Singleton::instance->entityManager->AddEntity(&entity);

  Singleton::Init();
  EXPECT_EQ(Singleton::instance.get(), first);
  EXPECT_EQ(Singleton::CurrentGameEvent(), Singleton::instance->gameEvent.get());
  Singleton::instance->gameEvent->onFinishedLoad.Invoke();
  EXPECT_EQ(listener.calls, 0);  // the subscription went with the old table
  EXPECT_EQ(Singleton::instance->gameEvent->onFinishedLoad.count, 0);
  EXPECT_FALSE(Singleton::instance->gameModule->GetPoolEntity);
  EXPECT_FALSE(Singleton::instance->gameModule->GetGameSettings);
  EXPECT_EQ(Singleton::instance->entityManager->GetGroupNumbers<systems_test::MarkerGroup>(), 0);
  // StartLevel registered one component type and one group type; these counts are static and Init
  // does not set them back to 0.
  EXPECT_EQ(ECSDefinition::TypeNumbers, 1);
  EXPECT_EQ(ECSDefinition::groupNumbers, 1);
}

}  // namespace
}  // namespace RuvoUtility
