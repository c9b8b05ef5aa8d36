/*
 * Runs the level rules against small levels and checks what they announce: enemies placed from the
 * pool, a clear when the last of them drops, and a failure once two seconds have passed after an
 * enemy touches the character. The tests drive the rules by raising events on the shared table and
 * by calling OnUpdate, then read the outcome from logs that listen to the same table. The pool
 * must exist before the rules are started, because they take their enemies from it. Placed enemies
 * and obstacles enter their groups only when onFinishedLoad is raised, so most tests raise it
 * right after Start.
 */
#include "game/systems/level_rule_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/content_error.h"
#include "framework/ecs/entity_group.h"
#include "framework/systems/object_pool_system.h"
#include "game/components/level_component.h"
#include "game/definitions/define.h"
#include "tests/game/enemy/gameplay_fixture.h"

namespace gameplay_test {
namespace {

struct PoolRequest {
  int64_t key;
  EntityComponent* ec;
  int32_t count;
};
// Keeps each stocking request as it was raised. An empty list after a failed start proves that the
// error came before the pool was asked for anything.
struct PoolLog {
  std::vector<PoolRequest> requests;
  void OnSetPool(int64_t key, EntityComponent* ec, int32_t count) {
    requests.push_back({key, ec, count});
  }
};

class LevelRulesTest : public GameplayFixture {
 protected:
  void SetUp() override {
    MakeGround();
    // The character stands well away from the spawn points used below, so placing an enemy causes
    // no contact by itself.
    player = MakePlayer({0, 0, -10});
    pool = std::make_unique<RuvoUtility::ObjectPoolSystem>();
    events().onSetPool.AddListener(&poolLog, &PoolLog::OnSetPool);
  }

  // A level laid out as the templates are: spawn points and obstacles as the direct children of
  // two parents, which sit off the level's origin so that local and world positions differ.
  Entity* MakeLevel(const std::vector<Vec3>& spawnPoints, const std::vector<Vec3>& obstacles) {
    GameObject* level = scene().CreateObject("Level");
    level->transform().SetPosition({1, 0, 2});
    GameObject* enemies = scene().CreateObject("Enemies", &level->transform());
    // The parent ends up at (-1, 0, 3) in the world. A spawn point set to world (3, 0, 4)
    // therefore has the local position (4, 0, 1), and rules that read the local one would place
    // the enemy visibly wrong.
    enemies->transform().SetLocalPosition({-2, 0, 1});
    for (Vec3 p : spawnPoints) {
      scene().CreateObject("Spawn", &enemies->transform())->transform().SetPosition(p);
    }
    GameObject* obstacleParent = scene().CreateObject("Obstacles", &level->transform());
    for (Vec3 p : obstacles) {
      MakeObstacle(p, &obstacleParent->transform());
    }
    auto* ec = level->AddComponent<EntityComponent>();
    auto record = std::make_unique<LevelComponent>();
    record->enemiesParent = &enemies->transform();
    record->ObstacleParent = &obstacleParent->transform();
    ec->components.push_back(std::move(record));
    return ec->ToEntity();
  }
  static LevelComponent& Level(Entity* level) { return *level->GetComponent<LevelComponent>(); }
  // Children keep the order of the list given to MakeLevel, so i is the index in that list. It
  // must be in range, and the child must carry an EntityComponent, as nothing is checked on the
  // way.
  static Entity* ObstacleAt(Entity* level, int i) {
    return Level(level)
        .ObstacleParent->GetChild(i)
        ->gameObject()
        ->GetComponent<EntityComponent>()
        ->ToEntity();
  }

  // The new rules are constructed before the old ones are released, so a test that starts twice
  // resets `rules` in between to avoid having two systems side by side. The reference returned is
  // valid until then. If the constructor throws, `rules` keeps its previous value.
  LevelRuleSystem& Start(Entity* level) {
    rules = std::make_unique<LevelRuleSystem>(settings, level);
    return *rules;
  }
  // Raises the trigger event directly, without a physics step. The owner is the entity whose
  // trigger was entered, and the other is the collider that came in.
  void Contact(Entity* owner, engine::Collider* other) {
    events().onTriggerEnter.Invoke(owner, other);
  }
  static engine::Collider* ColliderOf(Entity* e) {
    return e->gameObject->GetComponent<engine::Collider>();
  }
  // Walks the system's own list while the drops are being handled, so it relies on that list
  // staying unchanged when an enemy falls.
  void DropAll() {
    for (Entity* enemy : rules->spawnedEnemies()) {
      events().onDropObj.Invoke(enemy);
    }
  }

  Entity* player = nullptr;
  PoolLog poolLog;
  // Members are destroyed in reverse order, so the rules go before the pool and the pool before
  // its log.
  std::unique_ptr<RuvoUtility::ObjectPoolSystem> pool;
  std::unique_ptr<LevelRuleSystem> rules;
};

TEST_F(LevelRulesTest, PlacesOnePooledEnemyPerSpawnPointAndAnnouncesThemOnceLoaded) {
  engine::Material spawnMaterial;
  settings.enemyMat = &spawnMaterial;
  Entity* level = MakeLevel({{3, 0, 4}, {-5, 0, 6}, {0, 0, 9}}, {{4, 0, -2}, {-4, 0, -2}});
  // Both groups exist before the rules start, so their counts would reveal an announcement made
  // while placing.
  RuvoUtility::EntityGroup enemies(Define::Group::EnemyGroup());
  RuvoUtility::EntityGroup obstacles(Define::Group::ObstacleGroup());
  events().onAddEntity.AddListener(&log, &ChannelLog::OnAddEntity);

  LevelRuleSystem& system = Start(level);

  ASSERT_EQ(poolLog.requests.size(), 1u);
  EXPECT_EQ(poolLog.requests[0].key, Define::Group::EnemyGroup());
  EXPECT_EQ(poolLog.requests[0].ec, settings.enemyEc);
  // The request is for 100 copies although this level places three, so the number placed is
  // checked on its own below.
  EXPECT_EQ(poolLog.requests[0].count, 100);
  ASSERT_EQ(system.spawnedEnemies().size(), 3u);
  EXPECT_EQ(system.remainingEnemies(), 3);
  for (int i = 0; i < 3; ++i) {
    Entity* enemy = system.spawnedEnemies()[static_cast<size_t>(i)];
    EXPECT_NE(enemy, settings.enemyEc->ToEntity()) << "the template itself is never placed";
    EXPECT_TRUE(enemy->gameObject->activeSelf());
    EXPECT_EQ(enemy->transform->position(), Level(level).enemiesParent->GetChild(i)->position());
    EXPECT_EQ(enemy->GetComponent<CharacterComponent>()->meshRenderer->material, &spawnMaterial);
  }
  EXPECT_EQ(enemies.grouCount(), 0) << "placing announces nothing";
  EXPECT_TRUE(log.added.empty());

  events().onFinishedLoad.Invoke();
  // If the second call were heard as well, the log would hold ten entries instead of the five
  // expected: three enemies and two obstacles.
  events().onFinishedLoad.Invoke();  // heard once

  const std::vector<Entity*>& placed = system.spawnedEnemies();
  std::vector<Entity*> expected(placed.begin(), placed.end());
  expected.push_back(ObstacleAt(level, 0));
  expected.push_back(ObstacleAt(level, 1));
  EXPECT_EQ(log.added, expected) << "the enemies in spawn order, then the obstacles";
  EXPECT_EQ(enemies.grouCount(), 3);
  EXPECT_EQ(obstacles.grouCount(), 2);
}

// The pool hands out copies that were awoken wherever the template stood; the agents must follow
// their objects to the spawn points whether or not the navigation mesh existed at that moment.
TEST_F(LevelRulesTest, PlacedEnemiesStandOnTheNavigationMeshAtTheirSpawnPoints) {
  for (bool meshFirst : {false, true}) {
    SCOPED_TRACE(meshFirst ? "mesh built before the level" : "mesh built with the level");
    if (meshFirst) {
      Frames(1);
    }
    // Apart from the first pass's enemies, which stay where they were placed.
    const std::vector<Vec3> spawns = meshFirst ? std::vector<Vec3>{{5, 0, -5}, {-6, 0, -4}}
                                               : std::vector<Vec3>{{6, 0, 5}, {-7, 0, 3}};
    LevelRuleSystem& system = Start(MakeLevel(spawns, {}));
    events().onFinishedLoad.Invoke();
    // An agent left behind where its copy awoke would have these frames to pull the object away
    // from its spawn point.
    Frames(10);
    for (size_t i = 0; i < spawns.size(); ++i) {
      engine::NavMeshAgent& agent = *Enemy(system.spawnedEnemies()[i]).agent;
      EXPECT_TRUE(agent.isOnNavMesh());
      EXPECT_LT(Flat(agent.transform()->position(), spawns[i]), 0.1f);
    }
    // Released before the next pass, so that the second level starts with a single rule system.
    rules.reset();
  }
}

TEST_F(LevelRulesTest, TheLastEnemyDropClearsTheLevelInsideItsDispatchAndLaterDropsDoNotCount) {
  // Subscribed before the rules, as the UI is: it hears each drop after them.
  events().onDropObj.AddListener(&log, &ChannelLog::OnDropObj);
  LevelRuleSystem& system = Start(MakeLevel({{2, 0, 2}, {4, 0, 2}, {6, 0, 2}}, {}));
  events().onFinishedLoad.Invoke();
  const std::vector<Entity*>& enemies = system.spawnedEnemies();

  events().onDropObj.Invoke(enemies[0]);
  events().onDropObj.Invoke(enemies[1]);
  EXPECT_TRUE(log.cleared.empty());
  EXPECT_EQ(system.remainingEnemies(), 1);

  events().onDropObj.Invoke(enemies[2]);
  // The log hears each drop after the rules do. The clear standing before the third drop therefore
  // shows that it was raised while that drop was still being dispatched.
  EXPECT_EQ(log.sequence, (std::vector<std::string>{"drop", "drop", "cleared true", "drop"}));

  // One drop comes from a pooled enemy that was never placed, the other repeats an enemy already
  // counted. The count has to stay at 0 instead of going to -1, and no second clear may follow.
  Entity* straggler =
      RuvoUtility::Singleton::instance->gameModule->GetPoolEntity(Define::Group::EnemyGroup());
  events().onDropObj.Invoke(straggler);
  events().onDropObj.Invoke(enemies[0]);
  EXPECT_EQ(log.cleared, std::vector<bool>{true});
  EXPECT_EQ(system.remainingEnemies(), 0);
}

TEST_F(LevelRulesTest, ADroppedObstacleFallsAndLeavesTheGroupsWithoutCounting) {
  Entity* level = MakeLevel({{2, 0, 2}, {4, 0, 2}}, {{-4, 0, 4}, {4, 0, 6}});
  RuvoUtility::EntityGroup obstacles(Define::Group::ObstacleGroup());
  LevelRuleSystem& system = Start(level);
  events().onFinishedLoad.Invoke();
  Entity* dropped = ObstacleAt(level, 1);
  ObstacleComponent& record = *dropped->GetComponent<ObstacleComponent>();
  // The starting state is asserted first, since the checks after the drop mean something only if
  // the drop caused the change.
  ASSERT_TRUE(record.rb->isKinematicNow());
  ASSERT_TRUE(record.navMeshObstacle->enabled());

  events().onDropObj.Invoke(dropped);

  EXPECT_FALSE(record.navMeshObstacle->enabled());
  EXPECT_FALSE(record.rb->isKinematicNow());
  EXPECT_EQ(log.RemovalsOf(dropped), 1);
  // One of two obstacles has left the group, while the enemy count below stays at 2 because
  // obstacles do not take part in it.
  EXPECT_EQ(obstacles.grouCount(), 1);
  EXPECT_EQ(system.remainingEnemies(), 2);
  EXPECT_TRUE(log.cleared.empty());
  EXPECT_TRUE(ObstacleAt(level, 0)->GetComponent<ObstacleComponent>()->rb->isKinematicNow());
}

TEST_F(LevelRulesTest, ALevelWithoutSpawnPointsIsNeverClearedByDrops) {
  Entity* level = MakeLevel({}, {{-4, 0, 4}});
  LevelRuleSystem& system = Start(level);
  events().onFinishedLoad.Invoke();
  EXPECT_EQ(system.remainingEnemies(), 0);

  // The count is 0 from the start, so a rule that only tested for zero would clear the level on
  // this drop.
  events().onDropObj.Invoke(ObstacleAt(level, 0));

  EXPECT_TRUE(log.cleared.empty());
  EXPECT_EQ(system.remainingEnemies(), 0);
}

struct CountdownCase {
  std::vector<float> deltas;  // frame times after the contact, seconds
  size_t failingUpdate;       // 1-based index of the update that raises the failure
};

// Googletest finds this overload through the namespace of the type and uses it to describe the
// case in failure output.
void PrintTo(const CountdownCase& c, std::ostream* out) {
  *out << "fails at update " << c.failingUpdate << " of";
  for (float d : c.deltas) {
    *out << ' ' << d;
  }
}

class FailureCountdown : public LevelRulesTest,
                         public ::testing::WithParamInterface<CountdownCase> {};

// Binary fractions, so that the sums are exact and 2.0 is met exactly where the case says.
TEST_P(FailureCountdown, FailsOnTheFirstUpdateAtWhichTwoSecondsHaveAccumulated) {
  const CountdownCase& c = GetParam();
  LevelRuleSystem& system = Start(MakeLevel({{2, 0, 2}}, {}));
  events().onFinishedLoad.Invoke();
  // Three seconds already exceed the limit, so if they counted, the first update after the contact
  // would fail too early.
  system.OnUpdate(3.0f);  // time before any contact does not count

  Contact(player, ColliderOf(system.spawnedEnemies()[0]));
  for (size_t i = 0; i < c.deltas.size(); ++i) {
    system.OnUpdate(c.deltas[i]);
    // With five steps of 0.5 the sum is 1.5 after the third update and nothing is logged; the
    // fourth reaches 2.0 and logs the failure. The fifth must leave that single entry alone, so
    // the failure is not raised again.
    const bool due = i + 1 >= c.failingUpdate;
    ASSERT_EQ(log.cleared, due ? std::vector<bool>{false} : std::vector<bool>{})
        << "after update " << i + 1;
  }
}

// The first four cases reach 2.0 exactly, for example 1.5 + 0.25 + 0.125 + 0.125 at the fourth
// update, which shows that the limit itself is enough. The last one jumps past it in a single
// step.
INSTANTIATE_TEST_SUITE_P(LevelRules, FailureCountdown,
                         ::testing::Values(CountdownCase{{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 4},
                                           CountdownCase{{1.0f, 0.75f, 0.25f, 0.25f}, 3},
                                           CountdownCase{{1.5f, 0.25f, 0.125f, 0.125f, 1}, 4},
                                           CountdownCase{{1.875f, 0.0625f, 0.0625f}, 3},
                                           CountdownCase{{2.5f, 1}, 1}));

TEST_F(LevelRulesTest, AContactAfterTheFailureFailsAgainAtTheNextUpdate) {
  LevelRuleSystem& system = Start(MakeLevel({{2, 0, 2}}, {}));
  events().onFinishedLoad.Invoke();
  engine::Collider* enemy = ColliderOf(system.spawnedEnemies()[0]);
  Contact(player, enemy);
  system.OnUpdate(2.0f);
  // Another long update without a new contact must add nothing.
  system.OnUpdate(2.0f);
  ASSERT_EQ(log.cleared, std::vector<bool>{false});

  Contact(player, enemy);
  // The accumulated time is already past two seconds, so a millisecond is enough.
  system.OnUpdate(0.001f);
  EXPECT_EQ(log.cleared, (std::vector<bool>{false, false})) << "the countdown is never reset";
}

TEST_F(LevelRulesTest, OnlyAnEnemyEnteringTheCharactersTriggerStartsTheCountdown) {
  Entity* level = MakeLevel({{2, 0, 2}, {4, 0, 2}}, {{-4, 0, 4}});
  LevelRuleSystem& system = Start(level);
  events().onFinishedLoad.Invoke();
  Entity* enemy = system.spawnedEnemies()[0];
  GameObject* ground = scene().Find("Ground");
  struct Case {
    const char* what;
    Entity* owner;
    engine::Collider* other;
  } cases[] = {
      {"an enemy's trigger met by another enemy", enemy, ColliderOf(system.spawnedEnemies()[1])},
      {"an obstacle entering the character", player, ColliderOf(ObstacleAt(level, 0))},
      {"a collider without an entity entering the character", player,
       ground->GetComponent<engine::Collider>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Contact(c.owner, c.other);
    // Five seconds is beyond the limit, so a countdown started by mistake would show in this very
    // update.
    system.OnUpdate(5.0f);
    EXPECT_TRUE(log.cleared.empty());
  }

  // The right pair on the same system does fail, so the silence above came from the contacts
  // themselves and not from rules that hear nothing.
  Contact(player, ColliderOf(enemy));
  system.OnUpdate(5.0f);
  EXPECT_EQ(log.cleared, std::vector<bool>{false});
}

TEST_F(LevelRulesTest, ARealContactOfAPlacedEnemyWithTheCharacterStartsTheCountdown) {
  LevelRuleSystem& system = Start(MakeLevel({{2, 0, 2}}, {}));
  events().onFinishedLoad.Invoke();
  Frames(3);
  system.OnUpdate(5.0f);
  ASSERT_TRUE(log.cleared.empty()) << "the enemy stands far from the character";

  // The enemy is put 0.3 units beside the character so that their colliders overlap. Physics has
  // to notice this and raise the trigger event, which is why frames run before the countdown is
  // advanced.
  system.spawnedEnemies()[0]->transform->SetPosition(player->transform->position() +
                                                     Vec3{0.3f, 0, 0});
  Frames(3);
  system.OnUpdate(2.0f);
  EXPECT_EQ(log.cleared, std::vector<bool>{false});
}

TEST_F(LevelRulesTest, AClearDuringTheCountdownIsFollowedByTheFailure) {
  LevelRuleSystem& system = Start(MakeLevel({{2, 0, 2}, {4, 0, 2}}, {}));
  events().onFinishedLoad.Invoke();
  Contact(player, ColliderOf(system.spawnedEnemies()[0]));
  system.OnUpdate(1.0f);

  // One second has accumulated when the level is cleared, and the clear does not stop the
  // countdown. The next half second makes 1.5 and adds nothing; the one after reaches 2.0 and logs
  // the failure behind the clear.
  DropAll();
  ASSERT_EQ(log.cleared, std::vector<bool>{true});
  system.OnUpdate(0.5f);
  EXPECT_EQ(log.cleared, std::vector<bool>{true});
  system.OnUpdate(0.5f);
  EXPECT_EQ(log.cleared, (std::vector<bool>{true, false}));
}

// Authored data the rules cannot work without is reported by object and field before anything
// happens: no pool is stocked and no enemy placed.
struct BrokenContent {
  const char* what;
  // A plain function pointer, so the lambdas given here cannot capture anything and work on their
  // arguments alone.
  void (*breakIt)(GameSettings& settings, Entity* level);
  std::vector<std::string> named;  // what the message must mention
};

void PrintTo(const BrokenContent& c, std::ostream* out) {
  *out << c.what;
}

class BrokenLevelContent : public LevelRulesTest,
                           public ::testing::WithParamInterface<BrokenContent> {};

TEST_P(BrokenLevelContent, IsReportedByObjectAndFieldBeforeAnythingChanges) {
  const BrokenContent& c = GetParam();
  Entity* level = MakeLevel({{2, 0, 2}}, {{-4, 0, 4}});
  c.breakIt(settings, level);
  // The error is caught by hand because its text is examined. FAIL leaves the test when nothing is
  // thrown, and an exception of another type passes through and fails the test as well.
  try {
    Start(level);
    FAIL() << "no error for " << c.what;
  } catch (const engine::ContentError& e) {
    for (const std::string& name : c.named) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos)
          << e.what() << "\n  should mention " << name;
    }
  }
  EXPECT_TRUE(poolLog.requests.empty());
}

// The lambdas below are outside the fixture and cannot reach its protected Level helper.
LevelComponent& LevelOf(Entity* level) {
  return *level->GetComponent<LevelComponent>();
}

INSTANTIATE_TEST_SUITE_P(LevelRules, BrokenLevelContent,
                         ::testing::Values(BrokenContent{
                             "an obstacle without an entity",
                             [](GameSettings&, Entity* level) {
                               engine::Transform* parent = LevelOf(level).ObstacleParent;
                               // The bare object joins a valid obstacle under the same parent, so
                               // finding it takes a look at more than one child.
                               parent->gameObject()->scene().CreateObject("Rock", parent);
                             },
                             {"Level/Obstacles/Rock", "EntityComponent"}}));

}  // namespace
}  // namespace gameplay_test
