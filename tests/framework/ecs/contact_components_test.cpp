/*
 * Checks that trigger and collision callbacks are passed on as game events that name the owning
 * entity and the other party. The fixture puts an EntityComponent and both contact components on
 * one object and subscribes a log to the four events of the current table. The tests call the
 * callbacks directly, so no physics runs. The entity has to be built first, since contacts are
 * dropped until the components have an owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "framework/ecs/collision_component.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/trigger_component.h"
#include "framework/systems/singleton.h"
#include "tests/framework/ecs/test_types.h"

namespace RuvoUtility {
namespace {

// The physics types are opaque to the framework: only their addresses travel, so any storage
// stands in for them here.
alignas(16) unsigned char g_shapeStorage[64];
engine::Collider& OtherCollider() {
  return *reinterpret_cast<engine::Collider*>(g_shapeStorage);
}
// Starts 32 bytes into the same buffer, so its address differs from the collider's and a mix-up of
// the two would show in the log.
engine::Collision& Contact() {
  return *reinterpret_cast<engine::Collision*>(g_shapeStorage + 32);
}

// The three lists run in parallel: index i in each describes the same event, which is why every
// handler goes through Record.
struct ContactLog {
  std::vector<const char*> kinds;
  std::vector<Entity*> owners;
  std::vector<const void*> others;
  void Record(const char* kind, Entity* owner, const void* other) {
    kinds.push_back(kind);
    owners.push_back(owner);
    others.push_back(other);
  }
  void TriggerEnter(Entity* e, engine::Collider* c) { Record("trigger enter", e, c); }
  void TriggerExit(Entity* e, engine::Collider* c) { Record("trigger exit", e, c); }
  void CollisionEnter(Entity* e, const engine::Collision& c) { Record("collision enter", e, &c); }
  void CollisionExit(Entity* e, const engine::Collision& c) { Record("collision exit", e, &c); }
};

struct ContactComponentsTest : ::testing::Test {
  engine::Scene scene{"contacts"};
  engine::GameObject* object = nullptr;
  EntityComponent* ec = nullptr;
  TriggerComponent* trigger = nullptr;
  CollisionComponent* collision = nullptr;
  ContactLog log;

  void SetUp() override {
    ecs_test::StartLevel();
    object = scene.CreateObject("Player");
    ec = object->AddComponent<EntityComponent>();
    trigger = object->AddComponent<TriggerComponent>();
    collision = object->AddComponent<CollisionComponent>();
    // Has to be filled before ToEntity, which reads the list only when it builds the entity.
    // Components left out of it would not join the entity.
    ec->monoBehaviorComponents = {trigger, collision};
    GameEvent& events = *Singleton::instance->gameEvent;
    // These subscriptions belong to the table that exists now and do not carry over to a later
    // one.
    events.onTriggerEnter.AddListener(&log, &ContactLog::TriggerEnter);
    events.onTriggerExit.AddListener(&log, &ContactLog::TriggerExit);
    events.onCollisionEnter.AddListener(&log, &ContactLog::CollisionEnter);
    events.onCollisionExit.AddListener(&log, &ContactLog::CollisionExit);
  }
  void ReportAll() {
    trigger->OnTriggerEnter(OtherCollider());
    trigger->OnTriggerExit(OtherCollider());
    collision->OnCollisionEnter(Contact());
    collision->OnCollisionExit(Contact());
  }
};

TEST_F(ContactComponentsTest, ContactsAreRaisedWithTheOwnerAndTheOtherParty) {
  Entity* entity = ec->ToEntity();
  ReportAll();
  EXPECT_EQ(log.kinds, (std::vector<const char*>{"trigger enter", "trigger exit", "collision enter",
                                                 "collision exit"}));
  EXPECT_EQ(log.owners, (std::vector<Entity*>(4, entity)));
  EXPECT_EQ(log.others,
            (std::vector<const void*>{&OtherCollider(), &OtherCollider(), &Contact(), &Contact()}));
}

TEST_F(ContactComponentsTest, ContactsBeforeTheEntityIsBuiltAreNotReported) {
  // ToEntity has not run, so there is no entity to name and the contacts are dropped instead of
  // being raised with a null owner.
  ReportAll();
  EXPECT_TRUE(log.kinds.empty());
}

TEST_F(ContactComponentsTest, ContactsGoToTheTableCurrentAtTheCallback) {
  ec->ToEntity();
  Singleton::Init();  // the next level: a new, empty table
  ReportAll();
  EXPECT_TRUE(log.kinds.empty());
  // The components and their entity are unchanged and only the table is new. The event arrives
  // because the component looks the table up at each callback; one that kept the old table would
  // miss this listener.
  Singleton::instance->gameEvent->onTriggerEnter.AddListener(&log, &ContactLog::TriggerEnter);
  trigger->OnTriggerEnter(OtherCollider());
  EXPECT_EQ(log.kinds.size(), 1u);
}

}  // namespace
}  // namespace RuvoUtility
