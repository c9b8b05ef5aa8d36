/*
 * Plays the character system through touches, steps and events and checks heading, position,
 * trail, loops, special cut and end of play. CharacterWorld holds the scene: a test changes the
 * settings or the start object first, calls Build, then Begin to make the character run, and moves
 * it with Step or places it with WalkTo. Tests with a case table make a new world per row, so that
 * no trail, gauge or listener passes from one row to the next. Many tests set the move speed to 0
 * so that WalkTo alone decides where samples fall.
 */
#include "game/systems/character_controll_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "character_world.h"
#include "engine/content/content_error.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "framework/ecs/entity_component.h"
#include "game/components/obstacle_component.h"
#include "game/definitions/define.h"

namespace character_test {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kH = 0.1f;  // trail points float this far above the feet

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CharacterTest : public testing::Test, public CharacterWorld {};

// ---- construction -------------------------------------------------------------------------

TEST_F(CharacterTest, StartsAtTheLevelStartWithOneTrailPointAndTheGaugeEmpty) {
  // Moved before Build, because the system takes its starting place and first trail point from
  // here.
  start->transform().SetPosition({2, 0, -3});
  Build();
  EXPECT_EQ(position(), (Vec3{2, 0, -3}));
  EXPECT_EQ(system->walkedPosies, (std::vector<Vec3>{{2, 0, -3}}));  // without the trail raise
  EXPECT_EQ(line->material, &lineMat);
  EXPECT_EQ(cutterMat.GetFloat("_Range"), 0);
  EXPECT_FALSE(cutterAnimator->enabled());
  EXPECT_FALSE(system->isReady);
  EXPECT_EQ(system->layerMask, 1 << Define::Layer::Obstacle);
  // One listener on each of the seven events counted here; the test of the end of play looks for
  // seven zeros.
  EXPECT_EQ(ListenerCounts(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
}

// ---- steering -----------------------------------------------------------------------------

TEST(CharacterSteering, TouchesSetTheRunningStateAndTheSteeringDirection) {
  struct Event {
    char kind;  // b = begin, m = move, e = end, c = cancel
    Vec3 at;
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
    Vec3 forwardDir;
    bool running;
  };
  // Screen x becomes world x and screen y becomes world z, scaled to length 1: (-3, -4) is 5 long
  // and gives (-0.6, 0, -0.8). The measure is the way from the previous touch position, so (10, 0)
  // followed by (10, 10) points along +z.
  const Case cases[] = {
      {"screen right is world +x", {{'b', {0, 0, 0}}, {'m', {10, 0, 0}}}, {1, 0, 0}, true},
      {"screen up is world +z", {{'b', {0, 0, 0}}, {'m', {0, 7, 0}}}, {0, 0, 1}, true},
      {"unit length", {{'b', {0, 0, 0}}, {'m', {-3, -4, 0}}}, {-0.6f, 0, -0.8f}, true},
      {"the last step counts, not the way from the touch start",
       {{'b', {0, 0, 0}}, {'m', {10, 0, 0}}, {'m', {10, 10, 0}}},
       {0, 0, 1},
       true},
      {"no dead zone", {{'b', {0, 0, 0}}, {'m', {0.01f, 0, 0}}}, {1, 0, 0}, true},
      {"a move to the same place gives zero",
       {{'b', {0, 0, 0}}, {'m', {5, 5, 0}}, {'m', {5, 5, 0}}},
       {0, 0, 0},
       true},
      {"lifting stops but keeps the direction",
       {{'b', {0, 0, 0}}, {'m', {0, 3, 0}}, {'e', {0, 3, 0}}},
       {0, 0, 1},
       false},
      {"a cancelled touch does not stop", {{'b', {0, 0, 0}}, {'c', {0, 0, 0}}}, {0, 0, 0}, true},
      {"a new touch measures from where it begins",
       {{'b', {0, 0, 0}},
        {'m', {10, 0, 0}},
        {'e', {10, 0, 0}},
        {'b', {100, 100, 0}},
        {'m', {100, 110, 0}}},
       {0, 0, 1},
       true},
  };
  for (const Case& c : cases) {
    CharacterWorld world;
    world.Build();
    for (const Event& e : c.events) {
      switch (e.kind) {
        case 'b':
          world.Begin(e.at);
          break;
        case 'm':
          world.Move(e.at);
          break;
        case 'e':
          world.End(e.at);
          break;
        default:
          world.events().onOneTouchCanceled.Invoke(e.at);
      }
    }
    ExpectNear(world.system->forwardDir, c.forwardDir, 1e-6f, c.what);
    EXPECT_EQ(world.system->isReady, c.running) << c.what;
  }
}

TEST_F(CharacterTest, TouchBeginRunsAndTouchEndStands) {
  Build();
  Begin();
  EXPECT_EQ(animator->currentState(), Define::Animation::Run);
  EXPECT_TRUE(cutterAnimator->enabled());
  End();
  EXPECT_EQ(animator->currentState(), Define::Animation::Idle);
  EXPECT_FALSE(cutterAnimator->enabled());
  const Vec3 before = position();
  Step();
  EXPECT_EQ(position(), before);
}

TEST_F(CharacterTest, RunsAlongItsHeadingUntilTheFingerMoves) {
  player->transform().SetForward({1, 0, 0});
  settings.playerMoveSpeed = 3;
  Build();
  // No move has come yet, so there is no steering direction and the character keeps its heading: 3
  // units/s * 0.5 s = 1.5.
  Begin({50, 50, 0});
  Step(0.5f);
  ExpectNear(position(), {1.5f, 0, 0}, 1e-5f);
  Move({50, 50, 0});  // a zero step: no direction to turn to
  Step(0.5f);
  ExpectNear(forward(), {1, 0, 0}, 1e-6f);
  ExpectNear(position(), {3, 0, 0}, 1e-5f);
}

TEST_F(CharacterTest, TurnsAtMostRotateSpeedPerSecondAndAdvancesAlongTheNewHeading) {
  settings.rotateSpeed = 1;  // radians per second
  settings.playerMoveSpeed = 2;
  Build();
  Begin();
  Move({10, 0, 0});  // toward world +x, a quarter turn from the heading +z
  Step(0.1f);
  // The turn comes before the move: 1 rad/s * 0.1 s turns it by 0.1 rad, and the 2 * 0.1 = 0.2
  // units are then covered along the new heading.
  const Vec3 turned{std::sin(0.1f), 0, std::cos(0.1f)};
  ExpectNear(forward(), turned, 1e-5f);
  ExpectNear(position(), turned * 0.2f, 1e-5f);
  // A quarter turn is 1.571 rad. After 15 steps in all the heading stands at 1.5, and the
  // sixteenth turns by the remaining 0.071 and does not overshoot.
  for (int i = 0; i < 15; ++i) {  // 1.6 radians in all: the last step lands on the target
    Step(0.1f);
  }
  ExpectNear(forward(), {1, 0, 0}, 1e-5f);
}

// ---- the blocking probe -------------------------------------------------------------------

TEST(CharacterProbe, OnlyObstaclesWithinReachOfTheProbeStopTheCharacter) {
  struct Case {
    const char* what;
    int layer;
    float nearFace;  // distance of the box's near face ahead of the probe origin
    float bottom, top;
    bool blocked;
  };
  const int obstacle = Define::Layer::Obstacle;
  // The probe starts at height 0.5 and reaches 1.25 along the heading. Each row but the first
  // misses in one way: distance, layer, or height below or above.
  const Case cases[] = {
      {"an obstacle 1.2 ahead", obstacle, 1.2f, 0, 1, true},
      {"an obstacle beyond the probe's 1.25", obstacle, 1.3f, 0, 1, false},
      {"an enemy-layer box", Define::Layer::Enemy, 1.2f, 0, 1, false},
      {"an obstacle below the probe height of 0.5", obstacle, 1.2f, 0, 0.4f, false},
      {"an obstacle above it", obstacle, 1.2f, 0.6f, 1.5f, false},
  };
  for (const Case& c : cases) {
    CharacterWorld world;
    world.settings.playerMoveSpeed = 3;
    world.Build();
    // The box is 1 deep, so its centre lies half a unit behind the near face; bottom 0.6 and top
    // 1.5 give centre height 1.05 and height 0.9.
    world.Box("Box", c.layer, {0, (c.bottom + c.top) / 2, c.nearFace + 0.5f},
              {2, c.top - c.bottom, 1});
    world.Frames(2);
    world.Begin();
    world.Step();
    EXPECT_EQ(world.position() == Vec3{}, c.blocked) << c.what;
  }
}

TEST_F(CharacterTest, ABlockedCharacterTurnsAndIsFreedOneStepAfterTurningAway) {
  settings.rotateSpeed = 100;  // any turn completes within one frame
  Build();
  // Near face at 1.7 - 0.5 = 1.2, inside the probe's reach of 1.25.
  Box("Wall", Define::Layer::Obstacle, {0, 0.5f, 1.7f}, {1, 1, 1});
  Frames(2);
  Begin();
  Step();
  EXPECT_EQ(position(), Vec3{});
  Move({10, 0, 0});
  Step();  // turns to +x, but the probe still looks along +z at the wall
  ExpectNear(forward(), {1, 0, 0}, 1e-6f);
  EXPECT_EQ(position(), Vec3{});
  // By now the probe looks along +x, where nothing stands, and the character advances.
  Step();
  EXPECT_GT(position().x, 0.04f);
}

// ---- the trail ----------------------------------------------------------------------------

TEST(CharacterTrail, AddsAPointOnlyBeyondTheSpacing) {
  struct Case {
    const char* what;
    Vec3 to;
    bool added;
  };
  const Case cases[] = {
      {"exactly 0.2 ahead", {0, 0, 0.2f}, false},
      {"0.2001 ahead", {0, 0, 0.2001f}, true},
      {"exactly 0.2 aside", {-0.2f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    CharacterWorld world;
    // Starting one unit back makes the point at the origin an ordinary raised sample. The spacing
    // is then measured between two points of equal height, which the unraised start point would
    // not allow.
    world.start->transform().SetPosition({0, 0, -1});
    world.settings.playerMoveSpeed = 0;  // the test places the character
    world.Build();
    world.Begin();
    world.WalkTo({0, 0, 0});
    ASSERT_EQ(world.system->walkedPosies.size(), 2u) << c.what;
    world.WalkTo(c.to);
    const Vec3 sample = c.to + Vec3{0, kH, 0};
    const std::vector<Vec3> expected = c.added ? std::vector<Vec3>{{0, 0, -1}, {0, kH, 0}, sample}
                                               : std::vector<Vec3>{{0, 0, -1}, {0, kH, 0}};
    EXPECT_EQ(world.system->walkedPosies, expected) << c.what;
    EXPECT_EQ(world.line->positions, expected) << c.what << ": the line shows the trail";
  }
}

TEST_F(CharacterTest, TheLengthLimitDropsOneOldestPointPerSample) {
  settings.lineMaxLen = 1;
  settings.playerMoveSpeed = 0;
  Build();
  Begin();
  struct Walk {
    float z;
    float oldest;  // z of the trail's first point afterwards
    size_t count;
  };
  // The start point lies 0.1 below the samples, so the first stretch is sqrt(0.25 + 0.01) = 0.51.
  // After the jump to 4 the trail catches up one point at a time: at 4.5 the points 1, 1.5, 4, 4.5
  // are 3.5 long and lose the 1; at 5 the 1.5 goes, leaving 4, 4.5, 5 with a length of 1.
  const Walk walks[] = {
      {0.5f, 0, 2},     // 0.51 long
      {1.0f, 0.5f, 2},  // 1.01 > 1: the start point goes
      {1.5f, 0.5f, 3},  // exactly 1 is within the limit
      {4.0f, 1.0f, 3},  // 3.5 long: one point goes, the trail stays too long
      {4.5f, 1.5f, 3}, {5.0f, 4.0f, 3},
  };
  for (const Walk& w : walks) {
    WalkTo({0, 0, w.z});
    EXPECT_EQ(system->walkedPosies.size(), w.count) << "at z = " << w.z;
    EXPECT_EQ(system->walkedPosies.front().z, w.oldest) << "at z = " << w.z;
    EXPECT_EQ(system->walkedPosies.back(), (Vec3{0, kH, w.z}));
    EXPECT_EQ(line->positionCount(), static_cast<int>(w.count));
  }
}

TEST_F(CharacterTest, ALimitShorterThanOneSampleKeepsOnlyTheNewestPoint) {
  settings.lineMaxLen = 0.1f;
  settings.playerMoveSpeed = 0;
  Build();
  Begin();
  // Each sample is 1 or more from the point before it, over the limit of 0.1, so the older point
  // goes at once and the trail is never left with a segment that could be crossed.
  for (float z : {1.0f, 2.0f, 3.0f}) {
    WalkTo({0, 0, z});
    EXPECT_EQ(system->walkedPosies, (std::vector<Vec3>{{0, kH, z}}));
  }
  EXPECT_TRUE(holeLog.holes.empty());
}

// ---- loops --------------------------------------------------------------------------------

TEST_F(CharacterTest, ACrossedTrailRaisesItsLoopAndKeepsThePoints) {
  start->transform().SetPosition({0, 0, -5});
  settings.playerMoveSpeed = 0;
  Build();
  Begin();
  CrossLog log;
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{2, 0, 0}, Vec3{2, 0, 1}, Vec3{1, 0, 1}}) {
    WalkTo(p);
  }
  EXPECT_TRUE(holeLog.holes.empty());
  WalkTo({1.5f, 0, -0.5f});
  // The last stretch runs from (1, 1) to (1.5, -0.5) in x and z and meets z = 0 after two thirds:
  // x = 1 + 0.5 * 2 / 3 = 4 / 3. The hole starts and ends with this point, at height 0, while the
  // corners keep their trail height.
  const Vec3 x{4.0f / 3.0f, 0, 0};
  ASSERT_EQ(holeLog.holes.size(), 1u);
  EXPECT_EQ(holeLog.holes[0], (std::vector<Vec3>{x, {2, kH, 0}, {2, kH, 1}, {1, kH, 1}, x}));
  EXPECT_EQ(log.crosses, 1);
  EXPECT_EQ(system->walkedPosies.size(), 7u);  // below the gauge the loop stays in the trail
}

// ---- the special cut ----------------------------------------------------------------------

TEST_F(CharacterTest, FiveDropsRestartTheTrailAheadWithTwiceTheLength) {
  settings.playerMoveSpeed = 0;
  Build();
  Begin();
  WalkTo({0, 0, 1});
  // Each drop adds 0.41 to the cutter material's range. The first four leave the trail, the length
  // factor and the effect as they were.
  for (int drop = 1; drop <= 4; ++drop) {
    events().onDroppedSuccess.Invoke();
    EXPECT_FLOAT_EQ(cutterMat.GetFloat("_Range"), 0.41f * drop);
  }
  EXPECT_EQ(system->walkedPosies.size(), 2u);
  EXPECT_EQ(system->specialLen, 1);
  EXPECT_FALSE(effect->isPlaying());

  // The fifth fills the gauge: 5 * 0.41 = 2.05. The old trail is thrown away and a new one starts
  // one unit ahead of the character at z = 1, hence z = 2.
  events().onDroppedSuccess.Invoke();
  EXPECT_FLOAT_EQ(cutterMat.GetFloat("_Range"), 2.05f);
  ASSERT_EQ(system->walkedPosies.size(), 1u);
  ExpectNear(system->walkedPosies[0], {0, kH, 2}, 1e-6f);  // one unit ahead
  EXPECT_EQ(system->specialLen, 2);
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_EQ(line->material, &specialLineMat);

  WalkTo({0, 0, 3});
  events().onDroppedSuccess.Invoke();  // a further drop restarts the trail again
  EXPECT_EQ(playerRecord->specialCutGauge, 6);
  ASSERT_EQ(system->walkedPosies.size(), 1u);
  ExpectNear(system->walkedPosies[0], {0, kH, 4}, 1e-6f);
}

TEST_F(CharacterTest, TheSpecialLoopRaisesItsHoleThenTheCutIsSpent) {
  settings.lineMaxLen = 3;  // the loop below is 4 long: it only closes with the doubled limit
  settings.playerMoveSpeed = 0;
  Build();
  Begin();
  for (int i = 0; i < 5; ++i) {
    events().onDroppedSuccess.Invoke();
  }
  ASSERT_EQ(system->walkedPosies, (std::vector<Vec3>{{0, kH, 1}}));
  for (Vec3 p : {Vec3{0, 0, 2}, Vec3{1, 0, 2}, Vec3{1, 0, 1.5f}}) {
    WalkTo(p);
  }
  EXPECT_TRUE(holeLog.holes.empty());
  // With this stretch the trail is 1 + 1 + 0.5 + 1.5 = 4 long, under the doubled limit of 6. It
  // runs along z = 1.5 and crosses the first segment at x = 0.
  WalkTo({-0.5f, 0, 1.5f});

  const Vec3 x{0, 0, 1.5f};
  ASSERT_EQ(holeLog.holes.size(), 1u);
  EXPECT_EQ(holeLog.holes[0], (std::vector<Vec3>{x, {0, kH, 2}, {1, kH, 2}, {1, kH, 1.5f}, x}));
  EXPECT_EQ(playerRecord->specialCutGauge, 0);
  EXPECT_EQ(system->specialLen, 1);
  EXPECT_EQ(cutterMat.GetFloat("_Range"), 0);
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_EQ(line->material, &lineMat);
  // Unlike a loop below a full gauge, this one clears the trail down to the newest point, and the
  // cut's state goes back to its starting values.
  EXPECT_EQ(system->walkedPosies, (std::vector<Vec3>{{-0.5f, kH, 1.5f}}));
}

// ---- the end of the level -----------------------------------------------------------------

TEST(CharacterEnd, EveryEndOfPlayRemovesAllListeners) {
  struct Case {
    const char* what;
    void (*end)(CharacterWorld&);
    const char* state;  // the animation afterwards
    bool running;
  };
  // A failed level stops the character but leaves the running animation in place; a cleared level
  // switches to idle, and being caught switches to death.
  const Case cases[] = {
      {"caught by an enemy",
       [](CharacterWorld& w) {
         auto* enemy = w.Enemy({5, 0, 5})->GetComponent<engine::Collider>();
         w.events().onTriggerEnter.Invoke(w.playerEntity, enemy);
       },
       Define::Animation::Death, false},
      {"level cleared", [](CharacterWorld& w) { w.events().onGameCleared.Invoke(true); },
       Define::Animation::Idle, false},
      {"level failed", [](CharacterWorld& w) { w.events().onGameCleared.Invoke(false); },
       Define::Animation::Run, false},
      // Only unsubscribes: the scheduler that calls it no longer runs the system.
      {"scheduler teardown", [](CharacterWorld& w) { w.system->OnDestroy(); },
       Define::Animation::Run, true},
  };
  for (const Case& c : cases) {
    CharacterWorld world;
    world.Build();
    world.Begin();
    c.end(world);
    EXPECT_EQ(world.system->isReady, c.running) << c.what;
    EXPECT_EQ(world.animator->currentState(), c.state) << c.what;
    EXPECT_EQ(world.ListenerCounts(), (std::vector<int>(7, 0))) << c.what;
    // With a listener left, this move would set forwardDir to (0, 0, 1) and the drop would raise
    // the gauge to 1.
    world.Move({0, 10, 0});
    world.events().onDroppedSuccess.Invoke();
    EXPECT_EQ(world.system->forwardDir, Vec3{}) << c.what << ": touches no longer arrive";
    EXPECT_EQ(world.playerRecord->specialCutGauge, 0) << c.what << ": nor drops";
  }
}

TEST_F(CharacterTest, CaughtTheCutterFallsLoose) {
  Build();
  Begin();
  GameObject* enemy = Enemy({5, 0, 5});
  events().onTriggerEnter.Invoke(playerEntity, enemy->GetComponent<engine::Collider>());
  EXPECT_FALSE(cutterAnimator->enabled());
  EXPECT_FALSE(cutterBox->isTriggerNow());
  EXPECT_FALSE(cutterBody->isKinematicNow());
  const float height = cutter->transform().position().y;
  Frames(20);
  EXPECT_LT(cutter->transform().position().y, height - 0.1f);
}

TEST(CharacterContact, OnlyAnEnemyInThePlayersTriggerCatchesIt) {
  struct Case {
    const char* what;
    void (*touch)(CharacterWorld&);
  };
  // Each row drops one of the three conditions for a catch: the other collider's entity is an
  // enemy, it has an entity at all, and the trigger is the player's own.
  const Case cases[] = {
      {"an obstacle with an entity",
       [](CharacterWorld& w) {
         GameObject* box = w.Box("Crate", Define::Layer::Obstacle, {3, 0.5f, 3}, {1, 1, 1});
         auto* ec = box->AddComponent<RuvoUtility::EntityComponent>();
         ec->components.push_back(std::make_unique<ObstacleComponent>());
         w.events().onTriggerEnter.Invoke(w.playerEntity, box->GetComponent<engine::Collider>());
       }},
      {"a collider without an entity",
       [](CharacterWorld& w) {
         GameObject* box = w.Box("Rock", 0, {3, 0.5f, 3}, {1, 1, 1});
         w.events().onTriggerEnter.Invoke(w.playerEntity, box->GetComponent<engine::Collider>());
       }},
      {"an enemy in someone else's trigger",
       [](CharacterWorld& w) {
         GameObject* a = w.Enemy({3, 0, 3});
         GameObject* b = w.Enemy({-3, 0, 3});
         w.events().onTriggerEnter.Invoke(
             a->GetComponent<RuvoUtility::EntityComponent>()->ToEntity(),
             b->GetComponent<engine::Collider>());
       }},
  };
  for (const Case& c : cases) {
    CharacterWorld world;
    world.Build();
    world.Begin();
    c.touch(world);
    EXPECT_TRUE(world.system->isReady) << c.what;
    EXPECT_EQ(world.animator->currentState(), Define::Animation::Run) << c.what;
    EXPECT_TRUE(world.cutterBody->isKinematicNow()) << c.what;
    EXPECT_EQ(world.ListenerCounts(), (std::vector<int>(7, 1))) << c.what;
  }
}

TEST_F(CharacterTest, AnEnemyWalkingIntoTheTriggerCatchesTheCharacter) {
  Build();
  Begin();
  GameObject* enemy = Enemy({0, 0, 3});
  Frames(3);
  EXPECT_TRUE(system->isReady);
  // Here the enemy is moved into reach and physics raises the trigger event, the path that the
  // hand-raised events of the other tests skip.
  enemy->transform().SetPosition({0, 0, 0.5f});
  Frames(3);
  EXPECT_FALSE(system->isReady);
  EXPECT_EQ(animator->currentState(), Define::Animation::Death);
}

// ---- hand IK ------------------------------------------------------------------------------

TEST_F(CharacterTest, HandsFollowTheirAnchorsUntilTheCharacterIsCaught) {
  Build();
  Frames(1);
  const engine::RigBinding* rig = animator->rig();
  ASSERT_NE(rig, nullptr);
  const int left = rig->FindBone("LeftHand");
  const int right = rig->FindBone("RightHand");
  ExpectNear(animator->BoneWorldPosition(left), leftAnchor->transform().position(), 1e-3f);
  ExpectNear(animator->BoneWorldPosition(right), rightAnchor->transform().position(), 1e-3f);

  // Catching the character also ends the hand IK, so the left hand goes with the death animation
  // and leaves its anchor.
  events().onTriggerEnter.Invoke(playerEntity, Enemy({5, 0, 5})->GetComponent<engine::Collider>());
  Frames(30);  // past the cross-fade to "Death", which starts from the reaching pose
  EXPECT_GT(engine::Distance(animator->BoneWorldPosition(left), leftAnchor->transform().position()),
            0.1f);
}

TEST_F(CharacterTest, IKRequestsOfOtherEntitiesAreIgnored) {
  Build();
  ik->SetEnabled(false);  // the player asks for nothing itself
  // An enemy whose animation asks for IK every frame, after the player's pass.
  GameObject* enemy = Enemy({4, 0, 4});
  // Inactive while it is put together, so the controller, the IK component and the entity's
  // component list are in place before it becomes active and ToEntity runs.
  enemy->SetActive(false);
  enemy->AddComponent<engine::Animator>()->controller = &controller;
  auto* enemyIk = enemy->AddComponent<IKComponent>();
  enemy->GetComponent<RuvoUtility::EntityComponent>()->monoBehaviorComponents = {enemyIk};
  enemy->SetActive(true);
  enemy->GetComponent<RuvoUtility::EntityComponent>()->ToEntity();
  Frames(3);
  const int left = animator->rig()->FindBone("LeftHand");
  // Had the system answered the enemy's request, the player's left hand would lie on its anchor.
  EXPECT_GT(engine::Distance(animator->BoneWorldPosition(left), leftAnchor->transform().position()),
            0.1f);
}

}  // namespace
}  // namespace character_test
