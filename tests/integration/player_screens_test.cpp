// The player's screens in whole levels: the pause button freezes the level until resume, the
// pause screen restarts the level and keeps settings across restarts, hold-free running plays
// with taps, the clear card comes in after the last drop, and level 1's hand hint goes once the
// first loop closes.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/render/draw2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/definitions/player_settings.h"
#include "game/feedback/game_feedback.h"
#include "level_harness.h"
#include "test_scripts.h"

namespace integration {
namespace {

bool Finished(const LevelHarness& game) {
  return !game.log().Analytics("level_finish").empty();
}

engine::GameObject* Find(LevelHarness& game, const std::string& path) {
  engine::GameObject* found = game.runtime().activeScene().Find("Screens/" + path);
  EXPECT_NE(found, nullptr) << path;
  return found;
}

bool Shown(LevelHarness& game, const std::string& path) {
  engine::GameObject* object = Find(game, path);
  return object != nullptr && object->activeInHierarchy();
}

// Presses and releases the finger on the middle of a screen element over the next two frames.
void TapOn(LevelHarness& game, const std::string& path) {
  engine::Rect2D rect = engine::ScreenRectOf(*Find(game, path));
  const float x = rect.x + rect.width / 2, y = rect.y + rect.height / 2;
  game.Down(x, y);
  game.Step();
  game.Up(x, y);
  game.Step();
}

constexpr const char* kPauseButton = "PlayCanvas/SafeArea/PauseButton";
constexpr const char* kPauseScreen = "PauseCanvas";
constexpr const char* kPausePanel = "PauseCanvas/SafeArea/PausePanel/";
constexpr const char* kSettingsPanel = "PauseCanvas/SafeArea/SettingsPanel/";

// Keeps the process-wide settings of one test from leaking into the next.
class PlayerScreens : public ::testing::Test {
 protected:
  ~PlayerScreens() override { PlayerSettings::Current() = PlayerSettings(); }
};

TEST_F(PlayerScreens, PauseHoldsTheLevelStillUntilResume) {
  int64_t failedAt = 0;
  {
    LevelHarness game;
    game.PlayScript(kRunNorthThenStand);
    ASSERT_TRUE(game.StepUntil([&] { return Finished(game); }, 900));
    failedAt = game.frame();
  }
  LevelHarness game;
  game.PlayScript(kRunNorthThenStand);
  game.Step(150);
  ASSERT_FALSE(Finished(game));
  ASSERT_FALSE(Shown(game, kPauseScreen));
  TapOn(game, kPauseButton);  // released on frame 152: paused from frame 153
  const int64_t pausedFrom = game.frame() + 1;
  game.Step();
  ASSERT_TRUE(game.runtime().paused());
  EXPECT_TRUE(Shown(game, kPauseScreen));
  EXPECT_TRUE(Shown(game, std::string(kPausePanel) + "ResumeButton"));
  const engine::Vec3 standing = game.playerPosition();
  game.Step(200);
  EXPECT_EQ(game.playerPosition(), standing);
  TapOn(game, std::string(kPausePanel) + "ResumeButton");
  const int64_t resumedAt = game.frame() + 1;
  game.Step();
  EXPECT_FALSE(game.runtime().paused());
  EXPECT_FALSE(Shown(game, kPauseScreen));

  // Every frame in between stood still: the failure comes exactly that much later.
  ASSERT_TRUE(game.StepUntil([&] { return Finished(game); }, 900));
  EXPECT_EQ(game.frame(), failedAt + (resumedAt - pausedFrom));
}

TEST_F(PlayerScreens, TheHostsPauseShowsThePauseScreenToo) {
  LevelHarness game;
  ASSERT_TRUE(game.StepUntil([&] { return game.ready(); }, 60));
  // What the window does when it loses the focus.
  game.runtime().SetPaused(true);
  game.Step();
  EXPECT_TRUE(Shown(game, kPauseScreen));
  EXPECT_EQ(game.screensShown(), "start");  // the level's own screen stays under it
}

TEST_F(PlayerScreens, RestartPlaysTheSameLevelAgainAndSettingsSurviveIt) {
  LevelHarness game;
  game.PlayScript(kRunNorthThenStand);
  game.Step(120);
  TapOn(game, kPauseButton);
  game.Step();
  TapOn(game, std::string(kPausePanel) + "SettingsButton");
  EXPECT_TRUE(Shown(game, std::string(kSettingsPanel) + "SoundToggle"));
  EXPECT_FALSE(Shown(game, std::string(kPausePanel) + "ResumeButton"));
  TapOn(game, std::string(kSettingsPanel) + "SoundToggle");
  auto* label =
      Find(game, std::string(kSettingsPanel) + "SoundToggle/Label")->GetComponent<engine::Text>();
  EXPECT_EQ(label->text, "SOUND: OFF");
  EXPECT_FALSE(PlayerSettings::Current().sound);
  TapOn(game, std::string(kSettingsPanel) + "BackButton");
  TapOn(game, std::string(kPausePanel) + "RestartButton");
  ASSERT_TRUE(game.StepUntil([&] { return game.log().OfType("scene").size() == 2; }, 5));
  ASSERT_TRUE(game.StepUntil([&] { return game.ready(); }, 60));
  EXPECT_FALSE(game.runtime().paused());
  EXPECT_FALSE(Shown(game, kPauseScreen));
  EXPECT_EQ(game.screensShown(), "start");
  auto levels = game.log().OfType("level");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1]["level"], 1);
  EXPECT_EQ(game.storedSave(), R"({"level":1})");
  // The setting was read again from its own key by the new scene's screens.
  EXPECT_FALSE(PlayerSettings::Current().sound);
  label =
      Find(game, std::string(kSettingsPanel) + "SoundToggle/Label")->GetComponent<engine::Text>();
  EXPECT_EQ(label->text, "SOUND: OFF");
  bool written = false;
  for (const auto& line : game.log().OfType("prefs")) {
    written = written || (line["key"] == "SoundKey" && line["value"] == "false");
  }
  EXPECT_TRUE(written) << "no prefs line for SoundKey";
}

TEST_F(PlayerScreens, HoldFreeRunningStartsWithATapAndStopsWithTheNext) {
  LevelHarness::Setup setup;
  setup.prefsJson = R"({"HoldFreeRunningKey": "true"})";
  LevelHarness game(setup);
  ASSERT_TRUE(game.StepUntil([&] { return game.ready(); }, 60));
  ASSERT_TRUE(PlayerSettings::Current().holdFreeRunning);
  game.PlayScript("70 down 375 500\n72 up 375 500\n130 down 375 500\n132 up 375 500\n");
  game.Step(static_cast<int>(90 - game.frame()));
  ASSERT_EQ(game.playerAnimation(), "Run");
  const engine::Vec3 afterTap = game.playerPosition();
  game.Step(30);
  EXPECT_EQ(game.playerAnimation(), "Run") << "the lift stopped the run";
  EXPECT_GT((game.playerPosition() - afterTap).Length(), 1.0f);
  game.Step(40);
  EXPECT_EQ(game.playerAnimation(), "Idle") << "the second tap did not stop the run";
}

TEST_F(PlayerScreens, TheStartHintNamesTheGestureTheSettingAsksFor) {
  constexpr const char* kHint = "StartCanvas/SafeArea/Hint/";
  for (const auto& [prefs, words] :
       {std::pair{"{}", "hold and drag to run"},
        std::pair{R"({"HoldFreeRunningKey": "true"})", "tap to run, drag to steer"}}) {
    LevelHarness::Setup setup;
    setup.prefsJson = prefs;
    LevelHarness game(setup);
    ASSERT_TRUE(game.StepUntil([&] { return game.ready(); }, 60));
    EXPECT_EQ(Find(game, std::string(kHint) + "Text")->GetComponent<engine::Text>()->text, words)
        << prefs;
    EXPECT_EQ(Find(game, std::string(kHint) + "TextShadow")->GetComponent<engine::Text>()->text,
              words)
        << prefs;
  }
}

TEST_F(PlayerScreens, TheClearCardComesInAfterTheLastDrop) {
  LevelHarness game;
  game.PlayScript(DemoScript(), kDemoFile);
  ASSERT_TRUE(game.StepUntil([&] { return Finished(game); }, 1200));
  const std::string card = "ClearCanvas/SafeArea/Panel";
  // The canvas comes on with the clear; its card waits 0.8 s (48 frames, give or take the
  // frame the clear fell in). Till then the play bar stays up with its gauge full.
  EXPECT_EQ(game.screensShown(), "play+clear");
  EXPECT_EQ(
      Find(game, "PlayCanvas/SafeArea/Progress/Gauge")->GetComponent<engine::Image>()->fillAmount,
      1.0f);
  EXPECT_FALSE(Shown(game, card));
  game.Step(46);
  EXPECT_FALSE(Shown(game, card));
  EXPECT_EQ(game.screensShown(), "play+clear");
  game.Step(4);
  EXPECT_TRUE(Shown(game, card));
  EXPECT_EQ(game.screensShown(), "clear");
  auto* rect = Find(game, card + "/Card")->GetComponent<engine::RectTransform>();
  auto* panel = Find(game, card)->GetComponent<engine::RectTransform>();
  // It slides in at its full size, so its words keep their room from the first frame.
  EXPECT_NEAR(rect->sizeDelta().x, 620, 1e-3f);
  const float entering = panel->anchoredPosition().y;
  game.Step(30);
  EXPECT_NEAR(rect->sizeDelta().x, 620, 1e-3f);
  // Its authored place: offsets -64 to 464 about its anchor.
  EXPECT_NEAR(panel->anchoredPosition().y, 200, 1e-3f) << "the card did not settle in place";
  EXPECT_LT(entering, 100.0f) << "the card came from below";
}

TEST_F(PlayerScreens, TheHandHintShowsOnLevelOneUntilTheFirstLoop) {
  {
    LevelHarness game;
    game.PlayScript(DemoScript(), kDemoFile);
    game.Step(60);
    EXPECT_TRUE(Shown(game, "AlwaysCanvas/HintHand"));
    game.Step(100);  // the play screen is up; the loop has not closed yet
    EXPECT_TRUE(Shown(game, "AlwaysCanvas/HintHand"));
    ASSERT_TRUE(game.StepUntil([&] { return game.log().FirstFrameLogged("Cross") >= 0; }, 600));
    EXPECT_FALSE(Shown(game, "AlwaysCanvas/HintHand"));
  }
  LevelHarness::Setup levelTwo;
  levelTwo.prefsJson = R"({"SaveKey": "{\"level\":2}"})";
  LevelHarness game(levelTwo);
  game.Step(60);
  EXPECT_FALSE(Shown(game, "AlwaysCanvas/HintHand"));
}

TEST_F(PlayerScreens, SettingsReachTheFeedbackWhenTheGameGoesOn) {
  LevelHarness::Setup setup;
  setup.prefsJson = R"({"ReducedMotionKey": "true"})";
  LevelHarness game(setup);
  auto* feedback = game.runtime().GetService<GameFeedback>();
  ASSERT_NE(feedback, nullptr);
  game.PlayScript(kRunNorthThenStand);
  game.Step(120);
  // Read from the preferences when the scene started.
  EXPECT_TRUE(feedback->switches().reducedMotion);
  EXPECT_TRUE(feedback->switches().sound);
  TapOn(game, kPauseButton);
  game.Step();
  TapOn(game, std::string(kPausePanel) + "SettingsButton");
  TapOn(game, std::string(kSettingsPanel) + "SoundToggle");
  TapOn(game, std::string(kSettingsPanel) + "HapticsToggle");
  TapOn(game, std::string(kSettingsPanel) + "BackButton");
  TapOn(game, std::string(kPausePanel) + "ResumeButton");
  game.Step(2);
  EXPECT_FALSE(feedback->switches().sound);
  EXPECT_FALSE(feedback->switches().haptics);
  EXPECT_TRUE(feedback->switches().reducedMotion);
}

}  // namespace
}  // namespace integration
