#include "game/systems/hole_system.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "framework/ecs/entity.h"
#include "framework/systems/singleton.h"
#include "game/components/enemy_component.h"
#include "game/components/hole_component.h"
#include "tests/game/holes/hole_level.h"

namespace holes_test {
namespace {

using engine::Vec3;
using RuvoUtility::Entity;

constexpr float kFrame = 1.0f / 60.0f;

bool Near(Vec3 a, Vec3 b) {
  return engine::Distance(a, b) < 1e-5f;
}

TEST_F(HoleLevel, ConstructorPreparesFiveInactiveHoles) {
  EXPECT_EQ(CountObjects("Hole"), 5);
  for (const auto& go : runtime.activeScene().objects()) {
    EXPECT_FALSE(go->activeSelf()) << go->name;
  }
  EXPECT_TRUE(log.added.empty());
}

TEST_F(HoleLevel, LoopBecomesAnAnnouncedHoleWithItsMesh) {
  GenerateHole({{0, 3, 0}, {2, 3, 0}, {2, 3, 2}, {0, 3, 2}, {0, 3, 0}});

  ASSERT_EQ(log.added.size(), 1u);
  Entity* entity = log.added[0];
  EXPECT_NE(entity, settings.holeEc->owner()) << "the template itself is never handed out";
  EXPECT_TRUE(entity->gameObject->activeSelf());
  HoleComponent* hole = entity->GetComponent<HoleComponent>();
  ASSERT_NE(hole, nullptr);

  const std::vector<Vec3> outline{
      {0, 0.01f, 0}, {2, 0.01f, 0}, {2, 0.01f, 2}, {0, 0.01f, 2}, {0, 0.01f, 0}};
  EXPECT_EQ(hole->holePoints, outline);
  std::shared_ptr<engine::Mesh> mesh = hole->meshFilter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertices(), outline);
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 4, 1, 2, 4, 4, 2, 3}));
  EXPECT_EQ(mesh->normals(), (std::vector<Vec3>{{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {}}));
  EXPECT_TRUE(mesh->IsValid());
  EXPECT_EQ(mesh->bounds().min(), (Vec3{0, 0.01f, 0}));
  EXPECT_EQ(mesh->bounds().max(), (Vec3{2, 0.01f, 2}));
  EXPECT_EQ(hole->meshRenderer->material, &holeMaterial);
  EXPECT_EQ(hole->dots.size(), outline.size());
  // The renderer on the same object is the one that draws it.
  EXPECT_EQ(hole->meshFilter->gameObject(), entity->gameObject);

  // The centre hangs at the mean of the five points; the hole keeps its world placement.
  ASSERT_NE(hole->parentObj, nullptr);
  EXPECT_EQ(entity->transform->parent(), hole->parentObj);
  EXPECT_TRUE(Near(hole->parentObj->position(), {0.8f, 0.01f, 0.8f}));
  EXPECT_TRUE(Near(entity->transform->position(), Vec3::Zero()));
  EXPECT_TRUE(Near(entity->transform->lossyScale(), Vec3::One()));
  EXPECT_EQ(hole->openTime, 0);
}

TEST_F(HoleLevel, EnemyInsideDropsOnce) {
  Entity* inside = AddEnemy({1, 0, 1});
  Entity* outside = AddEnemy({3, 0, 1});
  GenerateHole(SquareLoop(0, 0, 2));

  Frame(kFrame);
  EXPECT_EQ(log.dropped, std::vector<Entity*>{inside});
  EXPECT_TRUE(inside->GetComponent<EnemyComponent>()->isDrop);
  EXPECT_FALSE(outside->GetComponent<EnemyComponent>()->isDrop);
  EXPECT_EQ(log.droppedSuccess, 1);

  // Still standing in the hole, but already falling: nothing more.
  Frame(kFrame);
  EXPECT_EQ(log.dropped.size(), 1u);
  EXPECT_EQ(log.droppedSuccess, 1);
}

TEST_F(HoleLevel, EnemyInsideTwoHolesDropsOnce) {
  Entity* enemy = AddEnemy({1.5f, 0, 1.5f});
  GenerateHole(SquareLoop(0, 0, 2));
  GenerateHole(SquareLoop(1, 1, 2));
  Frame(kFrame);
  EXPECT_EQ(log.dropped, std::vector<Entity*>{enemy});
  EXPECT_EQ(log.droppedSuccess, 1) << "only the hole that dropped it reports a success";
}

TEST_F(HoleLevel, EachHoleThatDropsReportsItsOwnSuccess) {
  // Two things in the first hole, one in the second: one success per hole.
  AddEnemy({0.5f, 0, 0.5f});
  AddEnemy({1.5f, 0, 1.5f});
  AddObstacle({10.5f, 0, 0.5f});
  GenerateHole(SquareLoop(0, 0, 2));
  GenerateHole(SquareLoop(10, 0, 2));
  Frame(kFrame);
  EXPECT_EQ(log.dropped.size(), 3u);
  EXPECT_EQ(log.droppedSuccess, 2);
}

TEST_F(HoleLevel, ObstaclesInsideDropUntilTheyLeaveTheGroups) {
  Entity* inside = AddObstacle({1, 0, 1});
  AddObstacle({-1, 0, 1});
  GenerateHole(SquareLoop(0, 0, 2));

  Frame(kFrame);
  EXPECT_EQ(log.dropped, std::vector<Entity*>{inside});
  EXPECT_EQ(log.droppedSuccess, 1);
  // The hole keeps no mark on obstacles: the level rules take a dropped one out of the groups.
  Frame(kFrame);
  EXPECT_EQ(log.dropped.size(), 2u);
  RuvoUtility::Singleton::instance->gameEvent->onRemoveEntity.Invoke(inside);
  Frame(kFrame);
  EXPECT_EQ(log.dropped.size(), 2u);
  EXPECT_EQ(log.droppedSuccess, 2);
}

TEST_F(HoleLevel, ClosesOnceItsTimeIsStrictlyExceededAndLeavesAfterTheTween) {
  GenerateHole(SquareLoop(0, 0, 2));
  Entity* entity = LastHole();
  HoleComponent* hole = entity->GetComponent<HoleComponent>();
  engine::Transform* centre = hole->parentObj;

  // Quarter seconds add up exactly: after 12 updates the hole has been open for 3.0 s.
  for (int i = 0; i < 12; ++i) {
    holes->OnUpdate(0.25f);
  }
  EXPECT_EQ(hole->openTime, 3.0f);
  EXPECT_EQ(tweens->runningCount(), 0);
  holes->OnUpdate(0.25f);
  EXPECT_EQ(hole->openTime, 0);
  EXPECT_EQ(tweens->runningCount(), 1);

  // Halfway through the 0.2 s shrink the hole is still open; an enemy walking in now falls.
  Entity* late = AddEnemy({1, 0, 1});
  Frame(0.1f);
  EXPECT_EQ(log.dropped, std::vector<Entity*>{late});
  EXPECT_TRUE(Near(centre->localScale(), {0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(log.removed.empty());
  EXPECT_EQ(hole->parentObj, centre);

  Frame(0.1f);
  EXPECT_EQ(log.removed, std::vector<Entity*>{entity});
  EXPECT_EQ(hole->parentObj, nullptr);
  EXPECT_EQ(hole->openTime, 0);
  EXPECT_EQ(entity->transform->parent(), nullptr);
  EXPECT_FALSE(entity->gameObject->activeSelf()) << "free for the pool again";
  EXPECT_EQ(CountObjects("HoleCentre"), 0);

  // Gone from the hole group: it neither drops nor closes again.
  AddEnemy({1.5f, 0, 0.5f});
  for (int i = 0; i < 300; ++i) {
    Frame(kFrame);
  }
  EXPECT_EQ(log.removed.size(), 1u);
  EXPECT_EQ(log.dropped.size(), 1u);
}

TEST_F(HoleLevel, ClosedHoleIsReusedWholeAndThePoolDoesNotGrow) {
  GenerateHole(SquareLoop(0, 0, 2));
  Entity* first = LastHole();
  // Open for 3 s of frames, then the 0.2 s shrink, and a few frames more.
  for (int i = 0; i < 200; ++i) {
    Frame(kFrame);
  }
  ASSERT_EQ(log.removed, std::vector<Entity*>{first});

  GenerateHole(SquareLoop(5, 5, 1));
  EXPECT_EQ(LastHole(), first) << "the first free copy comes back";
  EXPECT_EQ(CountObjects("Hole"), 5);
  // Its world-space mesh is drawn at full size where the loop was, not shrunk to the old centre.
  EXPECT_TRUE(Near(first->transform->position(), Vec3::Zero()));
  EXPECT_TRUE(Near(first->transform->lossyScale(), Vec3::One()));
  Entity* enemy = AddEnemy({5.5f, 0, 5.5f});
  Frame(kFrame);
  EXPECT_EQ(log.dropped, std::vector<Entity*>{enemy});
}

TEST_F(HoleLevel, TooShortOrNonFiniteLoopIsRefusedBeforeThePoolIsTouched) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::vector<Vec3>> loops{
      {},
      {{1, 0, 1}},
      {{nan, 0, nan}, {0, 0, 0}, {2, 0, 0}, {nan, 0, nan}},
      {{0, 0, 0}, {2, 0, inf}, {0, 0, 2}, {0, 0, 0}},
      {{-inf, 0, 0}, {2, 0, 0}, {2, 0, 2}, {-inf, 0, 0}},
      // Finite but too far out: the edge from z = FLT_MAX to z = -FLT_MAX has an infinite
      // difference and a NaN normal, and three points near x = FLT_MAX overflow the centre.
      {{1, 0, 0}, {2, 0, 0}, {3, 0, FLT_MAX}, {3, 0, -FLT_MAX}, {1, 0, 1}, {1, 0, 0}},
      {{3e38f, 0, 0}, {3e38f, 0, 1}, {3e38f, 0, 2}},
  };
  for (const auto& loop : loops) {
    errors.clear();
    const size_t objects = runtime.activeScene().objects().size();
    GenerateHole(loop);
    EXPECT_TRUE(log.added.empty()) << loop.size() << " points";
    EXPECT_EQ(runtime.activeScene().objects().size(), objects) << loop.size() << " points";
    for (const auto& go : runtime.activeScene().objects()) {
      EXPECT_FALSE(go->activeSelf()) << go->name;
    }
    ASSERT_EQ(errors.size(), 1u) << loop.size() << " points";
    EXPECT_NE(errors[0].find("onGenerateHole"), std::string::npos) << errors[0];
  }
  // The system goes on working.
  GenerateHole(SquareLoop(0, 0, 1));
  EXPECT_EQ(log.added.size(), 1u);
}

TEST_F(HoleLevel, TwoPointLoopMakesAHoleThatDropsNothing) {
  GenerateHole({{0, 0, 0}, {2, 0, 0}});
  ASSERT_EQ(log.added.size(), 1u);
  AddEnemy({1, 0, 0});  // on the hole's only edge
  EXPECT_TRUE(LastHole()->GetComponent<HoleComponent>()->meshFilter->sharedMesh()->IsValid());
  Frame(kFrame);
  EXPECT_TRUE(log.dropped.empty());
}

TEST_F(HoleLevel, OnDestroyStopsListeningForLoops) {
  holes->OnDestroy();
  GenerateHole(SquareLoop(0, 0, 2));
  EXPECT_TRUE(log.added.empty());
}

TEST_F(HoleLevel, OnDestroyAfterTheTableWasReplacedTouchesNeitherTable) {
  RuvoUtility::Singleton::instance->Reset();  // frees the table the system subscribed to
  // Reaching the freed table is reported by AddressSanitizer.
  holes->OnDestroy();
  holes.reset();
  EXPECT_EQ(RuvoUtility::Singleton::instance->gameEvent->onGenerateHole.count, 0);
}

}  // namespace
}  // namespace holes_test
