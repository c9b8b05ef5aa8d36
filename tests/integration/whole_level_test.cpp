// Whole levels played in this process: the shipped demo drag clears level 1, an enemy that
// reaches a standing character fails it, and the result screen's button starts the next
// attempt.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/scene/transform.h"
#include "framework/ecs/entity.h"
#include "game/components/enemy_component.h"
#include "game/components/level_component.h"
#include "game/main/game_main.h"
#include "level_harness.h"
#include "test_scripts.h"

namespace integration {
namespace {

// The same event is logged for a clear and for a failure, so a true result only says that the
// attempt ended; the tests read "completed" to learn how.
bool Finished(const LevelHarness& game) {
  return !game.log().Analytics("level_finish").empty();
}

TEST(LevelOne, TheDemoDragDropsTheEnemyAndClearsTheLevel) {
  LevelHarness game;
  game.PlayScript(DemoScript(), kDemoFile);
  // Stepping stops in the frame where the condition first holds, so game.frame() below is the
  // frame of the finish. That is what lets it be compared with the frame of "Cross".
  ASSERT_TRUE(game.StepUntil([&] { return Finished(game); }, 1200))
      << "no level_finish within 1200 frames";

  const int64_t crossFrame = game.log().FirstFrameLogged("Cross");
  ASSERT_GE(crossFrame, 0) << "the trail never closed a loop";
  EXPECT_EQ(game.frame(), crossFrame) << "the loop's hole drops the enemy in the frame it opens";

  // An assertion, not an expectation, because the next line indexes the first enemy.
  ASSERT_EQ(game.spawnedEnemies().size(), 1u);
  RuvoUtility::Entity& enemy = *game.spawnedEnemies()[0];
  EXPECT_TRUE(enemy.GetComponent<EnemyComponent>()->isFound) << "the enemy never chased";
  EXPECT_TRUE(enemy.GetComponent<EnemyComponent>()->isDrop);
  EXPECT_EQ(game.holes().size(), 1u);
  // The play bar stays up, its gauge full, until the clear card comes in.
  EXPECT_EQ(game.screensShown(), "play+clear");

  auto finishes = game.log().Analytics("level_finish");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["completed"], true);
  EXPECT_EQ(finishes[0]["score"], 1.0);
  EXPECT_EQ(finishes[0]["level"], "1");
  // Every write of the save in order: level 1 first, then level 2 once the level is cleared. The
  // values are compared as JSON strings, not as parsed objects.
  EXPECT_EQ(game.log().PrefsWritten("SaveKey"),
            (std::vector<nlohmann::json>{"{\"level\":1}", "{\"level\":2}"}));
  EXPECT_EQ(game.storedSave(), "{\"level\":2}");

  // Afterwards the enemy falls through the hole and the character stays where it stopped.
  const engine::Vec3 stopped = game.playerPosition();
  game.Step(60);
  EXPECT_LT(enemy.transform->position().y, -1.0f);
  EXPECT_EQ(game.playerPosition(), stopped);
  // The finish must not be logged again while the enemy falls.
  EXPECT_EQ(game.log().Analytics("level_finish").size(), 1u);
}

TEST(LevelOne, AnEnemyReachingTheStandingCharacterFailsTheLevelTwoSecondsLater) {
  LevelHarness game;
  game.PlayScript(kRunNorthThenStand);
  // By now the scripted finger has lifted. The position taken next is later compared exactly, so
  // it must be read after the run has ended.
  game.Step(115);
  ASSERT_FALSE(game.fingerHeld());
  const engine::Vec3 standing = game.playerPosition();
  EXPECT_GT(standing.z, -3.0f) << "the character should have run toward the enemy";

  // The "Death" animation marks the contact, from which the countdown to the failure is measured.
  ASSERT_TRUE(game.StepUntil([&] { return game.playerAnimation() == "Death"; }, 600))
      << "the enemy never reached the character";
  const int64_t contactFrame = game.frame();
  EXPECT_EQ(game.playerPosition(), standing) << "the character moved without a finger";
  RuvoUtility::Entity& enemy = *game.spawnedEnemies().at(0);
  EXPECT_TRUE(enemy.GetComponent<EnemyComponent>()->isFound);
  EXPECT_LT(engine::Distance(enemy.transform->position(), standing), 1.0f);
  EXPECT_FALSE(Finished(game)) << "the failure waits two seconds after the contact";

  ASSERT_TRUE(game.StepUntil([&] { return Finished(game); }, 200));
  // The countdown adds each frame's 1/60 s from the contact frame on and fails once 2.0 s have
  // added up: 120 frames, or 121 when the float sum falls just short.
  const int64_t framesCounted = game.frame() - contactFrame + 1;
  // With contact on frame 300, a finish on frame 419 gives 419 - 300 + 1 = 120; the contact frame
  // itself counts.
  EXPECT_GE(framesCounted, 120);
  EXPECT_LE(framesCounted, 121);

  auto finish = game.log().Analytics("level_finish").at(0);
  EXPECT_EQ(finish["completed"], false);
  EXPECT_EQ(finish["score"], 1.0);
  EXPECT_EQ(finish["level"], "1");
  EXPECT_EQ(game.screensShown(), "failure");
  // A failure writes level 1 again. The stored save alone would look the same without that second
  // write.
  EXPECT_EQ(game.log().PrefsWritten("SaveKey"),
            (std::vector<nlohmann::json>{"{\"level\":1}", "{\"level\":1}"}));
  EXPECT_EQ(game.storedSave(), "{\"level\":1}");
}

struct NextAttemptCase {
  const char* name;
  // A pointer, since kRunNorthThenStand is defined in another source file: its address can be
  // taken during static initialization, when its text may not be constructed yet.
  const std::string* script;  // plays the level to its end
  int64_t clickFrame;         // after the result screen is up
  int expectedLevel;          // stored and placed next
  size_t expectedEnemies;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// otherwise failures print the raw bytes of the case.
void PrintTo(const NextAttemptCase& c, std::ostream* out) {
  *out << c.name;
}

class NextAttempt : public ::testing::TestWithParam<NextAttemptCase> {};

TEST_P(NextAttempt, TheResultButtonReloadsTheSceneWithTheStoredLevel) {
  const NextAttemptCase& c = GetParam();
  LevelHarness game;
  game.PlayScript(*c.script + Tap(c.clickFrame, kResultButtonX, kResultButtonY));
  // Stops one frame before the press, on 279 for a click on 280, so the checks below see the
  // result screen still untouched.
  game.Step(static_cast<int>(c.clickFrame) - 1);
  ASSERT_TRUE(Finished(game)) << "the level had not ended before the click";
  // Both buttons are checked in both cases because the tap uses one shared spot, whichever result
  // screen is up.
  ASSERT_TRUE(game.OnNextButton(kResultButtonX, kResultButtonY)) << "the next button moved";
  ASSERT_TRUE(game.OnContinueButton(kResultButtonX, kResultButtonY)) << "the continue button moved";
  ASSERT_EQ(game.log().OfType("scene").size(), 1u);

  // The press comes on the next frame and the release two frames later, so ten frames cover the
  // whole tap and the reload.
  ASSERT_TRUE(game.StepUntil([&] { return game.log().OfType("scene").size() == 2; }, 10))
      << "the click did not reload the scene";
  ASSERT_TRUE(game.StepUntil([&] { return game.ready(); }, 30));

  // Records of both attempts stay in the log, so index 1 is the attempt that the button started.
  auto levels = game.log().OfType("level");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1]["level"], c.expectedLevel);
  EXPECT_EQ(levels[1]["template"], c.expectedLevel);
  auto starts = game.log().Analytics("level_start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1]["level"], std::to_string(c.expectedLevel));
  EXPECT_EQ(game.gameMain().currentLevelForTests()->GetComponent<LevelComponent>()->level,
            c.expectedLevel);
  EXPECT_EQ(game.spawnedEnemies().size(), c.expectedEnemies);
  EXPECT_EQ(game.enemies().size(), c.expectedEnemies);
  EXPECT_EQ(game.screensShown(), "start");
  EXPECT_EQ(game.storedSave(), "{\"level\":" + std::to_string(c.expectedLevel) + "}");
}

// The case keeps only a pointer, so the text needs a named string that outlives the tests.
const std::string kDemo = DemoScript();

// The clear moves on to level 2 with two enemies, while the failure repeats level 1 with one. The
// failure is clicked later, as its chase and two-second countdown must end first.
INSTANTIATE_TEST_SUITE_P(LevelOne, NextAttempt,
                         ::testing::Values(NextAttemptCase{"NextAfterTheClear", &kDemo, 280, 2, 2},
                                           NextAttemptCase{"ContinueAfterTheFailure",
                                                           &kRunNorthThenStand, 360, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace integration
