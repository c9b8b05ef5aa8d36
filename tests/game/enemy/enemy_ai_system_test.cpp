/*
 * Exercises the enemy system from sight to chase, fall and removal, on a ground with one character
 * and enemies placed by each test. The fixture class creates the system and hands it to the shared
 * gameplay fixture, whose Frames() then advances it; some tests call OnUpdate() directly to
 * control the time or to measure the system alone. Play, drops, removals and the level's end are
 * raised as events, and results are read from the enemies' records. The system ignores sight and
 * time until Play() has been called.
 */
#include "game/systems/enemy_ai_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <vector>

#include "tests/game/enemy/gameplay_fixture.h"
#include "tests/support/allocation_counter.h"

namespace gameplay_test {
namespace {

// `direction` turned by `degrees` about world up; the sign of the turn does not matter to the
// sweep's ten rays, which are symmetric about the forward direction.
Vec3 Turned(Vec3 direction, float degrees) {
  // The standard functions take radians. Turning (0, 0, 1) by 90 degrees gives (1, 0, 0); the
  // length of a flat vector is kept and y is set to 0.
  float r = degrees * std::numbers::pi_v<float> / 180;
  return {direction.x * std::cos(r) + direction.z * std::sin(r), 0,
          direction.z * std::cos(r) - direction.x * std::sin(r)};
}

class EnemyAiTest : public GameplayFixture {
 protected:
  void SetUp() override {
    MakeGround();
    // 15 away from the origin, out of sight of an enemy placed there, until a test moves the
    // character.
    player = MakePlayer({0, 0, -15});
    system = std::make_unique<EnemyAiSystem>(settings, player);
    Drive(system.get());
  }
  void PlacePlayer(Vec3 position) { player->transform->SetPosition(position); }
  void Play() { events().onGamePlayed.Invoke(); }

  Entity* player = nullptr;
  std::unique_ptr<EnemyAiSystem> system;
};

TEST_F(EnemyAiTest, NothingHappensBeforeTheFirstTouch) {
  Entity* watcher = AddEnemy({0, 0, 0}, {0, 0, 1});
  Entity* faller = AddEnemy({6, 0, 0});
  PlacePlayer({0, 0, 1.5f});
  // The drop is raised before play on purpose: the event is heard, but the time spent falling must
  // stay 0.
  events().onDropObj.Invoke(faller);
  Frames(30);

  EXPECT_FALSE(Enemy(watcher).isFound) << "the character stood right in front of it";
  EXPECT_EQ(State(watcher), "Idle");
  EXPECT_FALSE(Enemy(watcher).agent->hasDestination());
  EXPECT_EQ(Enemy(faller).dropTime, 0) << "the fall's clock waits for play too";

  // Nothing else changes between the two halves, so the play event alone accounts for the
  // difference after one frame.
  Play();
  Frames(1);
  EXPECT_TRUE(Enemy(watcher).isFound);
  EXPECT_GT(Enemy(faller).dropTime, 0);
}

// One placement of the character and the expected outcome. A ray stops at the capsule's surface,
// so the distance that counts for sight is `distance` minus 0.4.
struct SightCase {
  float degrees;   // where the character stands, turned from the enemy's forward
  float distance;  // from the enemy to the character's axis; its capsule's radius is 0.4
  bool seen;
};

void PrintTo(const SightCase& c, std::ostream* out) {
  *out << c.degrees << " degrees, " << c.distance << " away, " << (c.seen ? "seen" : "unseen");
}

class SightSweep : public EnemyAiTest, public ::testing::WithParamInterface<SightCase> {};

// The enemy faces +x, which is no multiple of 36 degrees from +z: a sweep that started along a
// fixed world axis would cast a different set of rays.
TEST_P(SightSweep, SeesTheCharacterOnlyAlongItsTenRaysWithinEyeLength) {
  const SightCase c = GetParam();
  const Vec3 forward{1, 0, 0};
  Entity* enemy = AddEnemy({0, 0, 0}, forward);
  // The enemy stands at the origin, so the turned direction times the distance is already a world
  // position.
  PlacePlayer(Turned(forward, c.degrees) * c.distance);
  Play();
  Frames(1);

  EXPECT_EQ(Enemy(enemy).isFound, c.seen);
  EXPECT_EQ(State(enemy), c.seen ? "Run" : "Idle");
}

std::vector<SightCase> SightCases() {
  std::vector<SightCase> cases;
  for (int ray = 0; ray < 10; ++ray) {
    // Ten rays spread over a full circle are 36 degrees apart, so the enemy also sees behind
    // itself.
    cases.push_back({36.0f * ray, 3, true});
    // At 18 degrees off and 3 away, the nearest ray passes 3 * sin(18) = 0.93 from the capsule's
    // axis, more than its radius of 0.4, and misses.
    cases.push_back({36.0f * ray + 18, 3, false});  // between two rays
  }
  // 180 degrees is ray number 5, so these two cases differ only in range. They hold as long as
  // eyeLen lies between 4.9 and 5.2.
  cases.push_back({180, 5.3f, true});   // the capsule's surface 4.9 away
  cases.push_back({180, 5.6f, false});  // 5.2 away: beyond eyeLen
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EnemyAi, SightSweep, ::testing::ValuesIn(SightCases()));

// A box on the player's layer straight ahead of the enemy; the character on the second ray.
TEST_F(EnemyAiTest, AnyPlayerLayerColliderWithoutAnEntityHoldsTheSweepOnOneDirection) {
  Play();
  for (bool decoyIsEntity : {false, true}) {
    SCOPED_TRACE(decoyIsEntity ? "decoy is an entity" : "decoy is no entity");
    // The two passes are 20 apart, so the enemy and decoy of the first are out of sight range in
    // the second.
    const Vec3 origin{decoyIsEntity ? 10.0f : -10.0f, 0, 0};
    const Vec3 forward{0, 0, 1};
    GameObject* decoy = scene().CreateObject("Decoy");
    // The player layer's number: Define::Layer::Player has the mask 64, which is 1 << 6.
    decoy->layer = 6;
    decoy->transform().SetPosition(origin + forward * 1.5f);
    auto* box = decoy->AddComponent<engine::BoxCollider>();
    box->size = {0.6f, 1.5f, 0.6f};
    // Half of the box's height, so it stands on the ground. It is 0.6 wide and does not cover the
    // second ray, which is well to the side where the character stands.
    box->center = {0, 0.75f, 0};
    if (decoyIsEntity) {
      auto* ec = decoy->AddComponent<EntityComponent>();
      ec->components.push_back(std::make_unique<CharacterComponent>());
    }
    Entity* enemy = AddEnemy(origin, forward);
    PlacePlayer(origin + Turned(forward, 36) * 3);
    Frames(1);
    // An entity that is not the character turns the sweep on; anything else wastes the frame.
    EXPECT_EQ(Enemy(enemy).isFound, decoyIsEntity);

    // In the first pass the same enemy now finds the character, so the box alone had held it back.
    // In the second pass the flag was already set and simply stays.
    decoy->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Enemy(enemy).isFound);
  }
}

TEST_F(EnemyAiTest, AFoundEnemyChasesTheCharacterEveryFrameHoweverFar) {
  Entity* enemy = AddEnemy({0, 0, 0}, {0, 0, 1});
  PlacePlayer({0, 0, 3});
  Play();
  Frames(1);
  ASSERT_TRUE(Enemy(enemy).isFound);

  // Each target is at least 14 from the origin, so sight cannot explain the new destination; being
  // found once is enough.
  for (Vec3 target : {Vec3{0, 0, 15}, Vec3{-12, 0, -14}, Vec3{14, 0, 2}}) {
    PlacePlayer(target);
    Frames(1);
    engine::NavMeshAgent& agent = *Enemy(enemy).agent;
    ASSERT_TRUE(agent.hasDestination());
    EXPECT_LT(Flat(agent.destination(), target), 0.05f)
        << "far beyond eyeLen (" << settings.eyeLen << ")";
  }

  // The character stays at the last target from here on, so any change in distance is the enemy's
  // own movement.
  const float before = Flat(enemy->transform->position(), player->transform->position());
  Frames(60);
  const float after = Flat(enemy->transform->position(), player->transform->position());
  EXPECT_LT(after, before - 1.5f) << "the agent moves at its authored speed of 3.2";
}

TEST_F(EnemyAiTest, ADroppedEnemyBecomesAFreeNeutralFallingBody) {
  Entity* enemy = AddEnemy({0, 0, 0}, {0, 0, 1});
  PlacePlayer({0, 0, 3});
  Play();
  Frames(1);
  ASSERT_TRUE(Enemy(enemy).isFound);
  EnemyComponent& e = Enemy(enemy);
  // The body must start out kinematic and frozen, or the checks after the drop would prove
  // nothing.
  ASSERT_TRUE(e.rb->isKinematicNow());
  ASSERT_NE(e.rb->constraintsNow(), engine::RigidbodyConstraints::None)
      << "the template freezes the body's rotation";

  // No frame runs before the checks: the whole change happens inside the event call.
  events().onDropObj.Invoke(enemy);

  EXPECT_TRUE(e.isDrop);
  EXPECT_FALSE(e.rb->isKinematicNow());
  EXPECT_EQ(e.rb->constraintsNow(), engine::RigidbodyConstraints::None);
  EXPECT_FALSE(e.agent->enabled());
  EXPECT_EQ(enemy->GetComponent<CharacterComponent>()->meshRenderer->material, settings.nutralMat);
  EXPECT_EQ(State(enemy), "Fall");
  EXPECT_TRUE(e.isFound) << "flags are never cleared";
}

TEST_F(EnemyAiTest, AnObstacleDropIsLeftToTheLevelRules) {
  Entity* enemy = AddEnemy({0, 0, 0});
  Entity* obstacle = MakeObstacle({4, 0, 4});
  // The obstacle is announced like any other entity, so the drop below concerns one that has been
  // added to the game.
  events().onAddEntity.Invoke(obstacle);
  auto* record = obstacle->GetComponent<ObstacleComponent>();
  Play();

  // The drop event carries enemies and obstacles alike. The system must leave the obstacle's body
  // and navigation alone, and must not touch an enemy that was not named.
  events().onDropObj.Invoke(obstacle);
  Frames(1);

  EXPECT_TRUE(record->rb->isKinematicNow());
  EXPECT_TRUE(record->navMeshObstacle->enabled());
  EXPECT_FALSE(Enemy(enemy).isDrop);
  EXPECT_TRUE(Enemy(enemy).agent->enabled());
}

TEST_F(EnemyAiTest, ADroppedEnemyLeavesTheGroupsOnceItHasFallenMoreThanFiveSeconds) {
  Entity* enemy = AddEnemy({0, 0, 0});
  Play();
  events().onDropObj.Invoke(enemy);

  // Half seconds add up exactly: ten of them are 5.0, which is not yet more than 5.
  for (int update = 1; update <= 10; ++update) {
    // Updates the system directly, so that it gets exactly 0.5 each time.
    system->OnUpdate(0.5f);
  }
  EXPECT_EQ(Enemy(enemy).dropTime, 5.0f);
  EXPECT_EQ(log.RemovalsOf(enemy), 0);

  EXPECT_TRUE(enemy->gameObject->activeSelf());

  // The eleventh update brings the fall to 5.5, the first value above 5.
  system->OnUpdate(0.5f);
  EXPECT_EQ(log.RemovalsOf(enemy), 1);
  EXPECT_FALSE(enemy->gameObject->activeSelf()) << "its fall ends with its removal";

  for (int update = 0; update < 10; ++update) {
    system->OnUpdate(0.5f);
  }
  EXPECT_EQ(log.RemovalsOf(enemy), 1) << "the removal took it out of the system's group";
}

TEST_F(EnemyAiTest, AFailedLevelSendsEveryRemainingEnemyAfterTheCharacter) {
  // Four enemies in different states when the level fails: one already chasing, one that has seen
  // nothing, one falling and one removed.
  PlacePlayer({0, 0, 0});
  Entity* chaser = AddEnemy({0, 0, 3}, {0, 0, -1});
  Entity* watcher = AddEnemy({12, 0, 12}, {1, 0, 0});  // far beyond eyeLen
  Entity* faller = AddEnemy({-12, 0, 12});
  Entity* gone = AddEnemy({-12, 0, -12});
  Play();
  Frames(1);
  ASSERT_TRUE(Enemy(chaser).isFound);
  ASSERT_FALSE(Enemy(watcher).isFound);
  events().onDropObj.Invoke(faller);
  events().onDropObj.Invoke(gone);
  // Leaves this enemy dropped but out of the groups, so the failure must not reach it.
  events().onRemoveEntity.Invoke(gone);

  events().onGameCleared.Invoke(false);

  for (Entity* enemy : {chaser, watcher, faller}) {
    EXPECT_EQ(State(enemy), "Run");
    EXPECT_TRUE(Enemy(enemy).isFound);
  }
  EXPECT_EQ(State(gone), "Fall") << "an enemy out of the groups is not told";
  EXPECT_FALSE(Enemy(gone).isFound);

  // Read before the next frame, so that growth shows the fall's clock is still running after the
  // failure.
  const float fallen = Enemy(faller).dropTime;
  Frames(1);
  engine::NavMeshAgent& agent = *Enemy(watcher).agent;
  ASSERT_TRUE(agent.hasDestination());
  EXPECT_LT(Flat(agent.destination(), player->transform->position()), 0.05f);
  EXPECT_GT(Enemy(faller).dropTime, fallen) << "a falling enemy keeps falling, it does not chase";
}

TEST_F(EnemyAiTest, AClearedLevelChangesNothingAndEndsListening) {
  Entity* enemy = AddEnemy({12, 0, 12});
  Play();
  Frames(1);

  // The flag is true for a cleared level and false for a failed one. If the listener were still
  // there, the second call would set this enemy running.
  events().onGameCleared.Invoke(true);
  events().onGameCleared.Invoke(false);  // no longer heard: the listener ran once

  EXPECT_EQ(State(enemy), "Idle");
  EXPECT_FALSE(Enemy(enemy).isFound);
}

TEST_F(EnemyAiTest, LookingAndChasingAllocateNothing) {
  PlacePlayer({0, 0, 0});
  std::vector<Entity*> enemies;
  for (int i = 0; i < 8; ++i) {
    // Enemies stand in a ring every 45 degrees, by turns 3 and 12 away, so that both the looking
    // and the chasing code have work to do.
    enemies.push_back(AddEnemy(Turned({0, 0, 1}, 45.0f * i) * (i % 2 == 0 ? 3.0f : 12.0f)));
  }
  Play();
  // Some frames run first, so that one-time allocations fall outside the count.
  Frames(5);
  int chasing = 0;
  for (Entity* enemy : enemies) {
    // A bool adds as 0 or 1, so this counts the enemies that have found the character.
    chasing += Enemy(enemy).isFound;
  }
  ASSERT_GT(chasing, 0);
  ASSERT_LT(chasing, static_cast<int>(enemies.size())) << "some must still be looking";

  const long before = AllocationCount();
  for (int update = 0; update < 30; ++update) {
    // Called directly instead of through Frames(), so that allocations made by the engine's own
    // frame are not counted.
    system->OnUpdate(kFrame);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace gameplay_test
