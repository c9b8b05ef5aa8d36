/*
 * Checks how an EntityComponent turns its authored lists into an entity. ToEntity builds the
 * entity on the first call from the component itself, the records it owns and the behaviours it
 * refers to, and sets their owner; later calls return the same entity. The lists therefore have to
 * be complete before that first call. Cloning the object gives an EntityComponent with no entity
 * yet and its own copies of the records.
 */
#include "framework/ecs/entity_component.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tests/framework/ecs/test_types.h"

namespace RuvoUtility {
namespace {

using namespace ecs_test;

// An authored enemy: an object with an EntityComponent holding two records, and a child whose
// behaviour joins the entity.
struct EntityComponentTest : ::testing::Test {
  engine::Scene scene{"authoring"};
  engine::GameObject* root = nullptr;
  engine::GameObject* child = nullptr;
  EntityComponent* ec = nullptr;
  IkBehaviour* ik = nullptr;

  void SetUp() override {
    StartLevel();
    root = scene.CreateObject("Enemy");
    child = scene.CreateObject("Body", &root->transform());
    ik = child->AddComponent<IkBehaviour>();
    ec = root->AddComponent<EntityComponent>();
    auto character = std::make_unique<CharacterRecord>();
    character->hp = 3;
    ec->components.push_back(std::move(character));
    ec->components.push_back(std::make_unique<EnemyRecord>());
    // The behaviour sits on the child object and the list only refers to it. This is how a
    // component on another object joins the root's entity.
    ec->monoBehaviorComponents.push_back(ik);
  }
  template <class T>
  T* Record(size_t index) const {
    // The cast is unchecked, so the index has to match the type: 0 is the character and 1 the
    // enemy from SetUp, and tests append from 2 on.
    return static_cast<T*>(ec->components[index].get());
  }
};

TEST_F(EntityComponentTest, ToEntityAdoptsTheAuthoringBehaviourRecordsAndBehaviours) {
  Entity* entity = ec->ToEntity();
  EXPECT_EQ(entity->gameObject, root);
  EXPECT_EQ(entity->transform, &root->transform());
  EXPECT_EQ(entity->GetComponent<EntityComponent>(), ec);
  EXPECT_EQ(entity->GetComponent<CharacterRecord>(), Record<CharacterRecord>(0));
  EXPECT_EQ(entity->GetComponent<EnemyRecord>(), Record<EnemyRecord>(1));
  EXPECT_EQ(entity->GetComponent<IkBehaviour>(), ik);
  // The bits of EntityComponent (id 13), the character (1), the enemy (3) and the IK behaviour
  // (6), 8266 in total.
  EXPECT_EQ(entity->bits(), 8192 | 2 | 8 | 64);
  EXPECT_EQ(ec->owner(), entity);
  EXPECT_EQ(Record<EnemyRecord>(1)->owner(), entity);
  EXPECT_EQ(ik->owner(), entity);
}

TEST_F(EntityComponentTest, SecondCallReturnsTheSameEntityWithoutReadingTheListsAgain) {
  Entity* entity = ec->ToEntity();
  ec->components.push_back(std::make_unique<HoleRecord>());
  EXPECT_EQ(ec->ToEntity(), entity);
  EXPECT_EQ(entity->GetComponent<HoleRecord>(), nullptr);
  // The record was appended after the entity was built, so it stays in the list without an owner.
  EXPECT_EQ(Record<HoleRecord>(2)->owner(), nullptr);
}

TEST_F(EntityComponentTest, CloneBuildsASeparateEntityOverItsOwnCopiesOfTheRecords) {
  Entity* original = ec->ToEntity();
  engine::GameObject* copyRoot = scene.Instantiate(*root);
  auto* copyEc = copyRoot->GetComponent<EntityComponent>();
  ASSERT_NE(copyEc, nullptr);
  // The link to the entity is not cloned. If it were, ToEntity on the copy would return the
  // original's entity instead of building a new one.
  EXPECT_EQ(copyEc->owner(), nullptr);

  Entity* copy = copyEc->ToEntity();
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy->gameObject, copyRoot);
  CharacterRecord* copied = copy->GetComponent<CharacterRecord>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, original->GetComponent<CharacterRecord>());
  EXPECT_EQ(copied->hp, 3);
  EXPECT_EQ(copied->owner(), copy);
  // The child's behaviour reference was re-pointed to the copy's child.
  IkBehaviour* copiedIk = copy->GetComponent<IkBehaviour>();
  ASSERT_NE(copiedIk, nullptr);
  EXPECT_NE(copiedIk, ik);
  EXPECT_EQ(copiedIk->owner(), copy);

  // Writing to the copy and reading the original shows that the two entities share no record.
  copy->GetComponent<EnemyRecord>()->isDrop = true;
  EXPECT_FALSE(original->GetComponent<EnemyRecord>()->isDrop);
}

// An entity has one slot per component type, so the later record replaces the earlier one there.
// The earlier record still gets its owner set, although GetComponent no longer finds it.
TEST_F(EntityComponentTest, TwoRecordsOfOneTypeLeaveTheLaterInTheSlotAndBothOwned) {
  ec->components.push_back(std::make_unique<EnemyRecord>());
  Entity* entity = ec->ToEntity();
  EXPECT_EQ(entity->GetComponent<EnemyRecord>(), Record<EnemyRecord>(2));
  EXPECT_EQ(Record<EnemyRecord>(1)->owner(), entity);
  EXPECT_EQ(Record<EnemyRecord>(2)->owner(), entity);
}

TEST_F(EntityComponentTest, EmptyEntriesAndRecordsThatAreNoComponentsAreSkipped) {
  ec->components.push_back(nullptr);
  ec->components.push_back(std::make_unique<PlainRecord>());
  ec->monoBehaviorComponents.push_back(nullptr);
  Entity* entity = ec->ToEntity();
  // The same bits as without the three extra entries: both nulls and the record that is no
  // component add nothing.
  EXPECT_EQ(entity->bits(), 8192 | 2 | 8 | 64);
}

}  // namespace
}  // namespace RuvoUtility
