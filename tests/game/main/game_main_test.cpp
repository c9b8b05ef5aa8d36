#include "game/main/game_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/content/content_error.h"
#include "engine/core/random.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/events/game_event.h"
#include "framework/systems/master_system.h"
#include "framework/systems/singleton.h"
#include "game/components/level_component.h"
#include "game_main_fixture.h"

namespace game_main_test {
namespace {

using RuvoUtility::Singleton;

// The start-up routine runs one step a frame: Init on the first frame, the level on the third,
// the systems on the fourth, touch enabled on the sixth and ready on the seventh.
constexpr int kStartUpFrames = 7;

// Dereferences the current level without a check, so call it only once start-up has placed the
// level.
std::string PlacedTemplateName(GameMain& main) {
  // The copy keeps the template's name with the copy's own objects below it.
  return main.currentLevelForTests()->gameObject->name;
}

// The templates member holds level numbers in list order, and expectedTemplate names the winner by
// its zero-based index in that list.
struct ChoiceCase {
  const char* name;
  std::vector<int> templates;
  int stored;
  const char* expectedTemplate;
};

class LevelChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The stored number is matched against the templates' own numbers, not against their positions:
// with {5, 3, 1, 4, 2} and a stored 3 the match is at index 1, so Template1 is placed.
TEST_P(LevelChoice, PlacesACopyOfTheTemplateCarryingTheStoredNumber) {
  const ChoiceCase& c = GetParam();
  GameMainFixture game;
  // The save is a JSON string inside the preferences JSON, hence the escaped quotes. For a stored
  // 3 the file reads {"SaveKey":"{\"level\":3}"}.
  game.WriteSave(R"({"SaveKey":"{\"level\":)" + std::to_string(c.stored) + R"(}"})");
  game.UseTemplatesNumbered(c.templates);
  game.LoadMainScene();
  game.RunFrames(kStartUpFrames);
  GameMain& main = game.gameMain();
  EXPECT_EQ(PlacedTemplateName(main), c.expectedTemplate);
  EXPECT_EQ(main.currentLevelForTests()->GetComponent<LevelComponent>()->level, c.stored);
  // The templates sit in the fixture's own scene of that name, so a level found there would be the
  // template itself.
  EXPECT_NE(main.currentLevelForTests()->gameObject->scene().name(), "test templates")
      << "the copy, not the template, is played";
}

// In LastOfTwoWins the number 3 stands at index 1 and at index 3, and the later entry is the one
// placed.
INSTANTIATE_TEST_SUITE_P(
    Templates, LevelChoice,
    ::testing::Values(ChoiceCase{"AnyListOrder", {5, 3, 1, 4, 2}, 3, "Template1"},
                      ChoiceCase{"LastOfTwoWins", {1, 3, 2, 3}, 3, "Template3"},
                      ChoiceCase{"FirstOfList", {2, 1}, 2, "Template0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelChoiceBeyondTheTemplates, PlacesARandomTemplateAndReportsItsNumber) {
  // With no template numbered 6, the pick is drawn from the seeded generator: every seed places
  // one of the listed templates, and over a few seeds more than one of them comes up.
  std::set<std::string> placed;
  for (int seed = 1; seed <= 6; ++seed) {
    GameMainFixture game;
    game.WriteSave(R"({"SaveKey":"{\"level\":6}"})");
    game.UseTemplatesNumbered({1, 2, 3, 4, 5});
    // Seeded after the fixture is built and before the load, so the draw made during start-up
    // depends on this seed.
    engine::Random::InitState(seed);
    game.LoadMainScene();
    game.RunFrames(kStartUpFrames);
    GameMain& main = game.gameMain();
    std::string name = PlacedTemplateName(main);
    placed.insert(name);
    int templateLevel = main.currentLevelForTests()->GetComponent<LevelComponent>()->level;
    // An assertion that stops the test here, because the next line indexes the first placement.
    ASSERT_EQ(game.reports.placements.size(), 1u);
    // The report pairs the stored 6 with the number of the template drawn. The placed copy keeps
    // that template number, while the save stays at 6.
    EXPECT_EQ(game.reports.placements[0], std::make_pair(6, templateLevel));
    EXPECT_EQ(main.saveDataForTests().level, 6) << "the stored number keeps counting";
  }
  EXPECT_GT(placed.size(), 1u);
}

// Runs frames one to six singly and expects not ready after each, then expects the seventh to
// finish start-up. The master system must already exist after the sixth.
TEST(GameMainStartUp, FramesAndStepsDoNothingUntilTheLastStep) {
  GameMainFixture game;
  game.LoadMainScene();
  GameMain& main = game.gameMain();
  for (int frame = 1; frame < kStartUpFrames; ++frame) {
    game.RunFrames(1);
    EXPECT_FALSE(main.isReadyForTests()) << "frame " << frame;
  }
  ASSERT_NE(main.masterSystemForTests(), nullptr);
  game.RunFrames(1);
  EXPECT_TRUE(main.isReadyForTests());
}

// No frame is run here: the default record, its single flush and the start report all come out of
// the scene load itself.
TEST(GameMainStartUp, FirstRunWritesLevelOneAtOnceAndReportsTheStart) {
  GameMainFixture game;
  game.LoadMainScene();
  EXPECT_EQ(game.StoredSave(), R"({"level":1})");
  EXPECT_EQ(game.flushes, 1);
  ASSERT_EQ(game.reports.starts.size(), 1u);
  EXPECT_EQ(game.reports.starts[0], "1");
}

// A receiver that counts raises of a channel without payload.
struct Counter {
  int calls = 0;
  void Count() { ++calls; }
};

TEST(GameMainPlay, TheFirstTouchRaisesGamePlayedOnce) {
  GameMainFixture game;
  game.LoadMainScene();
  game.RunFrames(kStartUpFrames);
  Counter played;
  Singleton::instance->gameEvent->onGamePlayed.AddListener(&played, &Counter::Count);
  for (int touch = 0; touch < 3; ++touch) {
    Singleton::instance->gameEvent->onOneTouchBegin.Invoke({375, 600, 0});
  }
  EXPECT_EQ(played.calls, 1);
  // The channel was given the address of a local counter, so the listener is taken out before the
  // counter goes out of scope. It is destroyed before the fixture.
  Singleton::instance->gameEvent->onGamePlayed.RemoveListener(&played, &Counter::Count);
}

// The savedAfter text is compared character for character with the stored record, so it must match
// the writer's spacing.
struct EndCase {
  const char* name;
  int stored;
  bool cleared;
  const char* savedAfter;
};

class LevelEnd : public ::testing::TestWithParam<EndCase> {};

// Raises a result and then its opposite. Only the first may change the save, flush and report, so
// the flush count goes from 1 to 2 and a single finish is recorded.
TEST_P(LevelEnd, ReportsTheFinishAndSavesOnceMoreOnlyForTheFirstResult) {
  const EndCase& c = GetParam();
  GameMainFixture game;
  game.WriteSave(R"({"SaveKey":"{\"level\":)" + std::to_string(c.stored) + R"(}"})");
  game.LoadMainScene();
  game.RunFrames(kStartUpFrames);
  ASSERT_EQ(game.flushes, 1);

  Singleton::instance->gameEvent->onGameCleared.Invoke(c.cleared);
  // A second result of the same level (a failure after a clear) is not handled again.
  Singleton::instance->gameEvent->onGameCleared.Invoke(!c.cleared);

  EXPECT_EQ(game.StoredSave(), c.savedAfter);
  EXPECT_EQ(game.flushes, 2) << "the record is written on creation and at the first result";
  ASSERT_EQ(game.reports.finishes.size(), 1u);
  EXPECT_EQ(game.reports.finishes[0].completed, c.cleared);
  EXPECT_EQ(game.reports.finishes[0].level, std::to_string(c.stored));
  // The score is the number of the template that was placed, not the stored level. The two differ
  // for a stored 6, where a template with another number may be played.
  EXPECT_FLOAT_EQ(game.reports.finishes[0].score,
                  static_cast<float>(game.reports.placements.at(0).second));
}

// A clear stores the next number, so 2 becomes 3, and a failure leaves it alone. 2147483647 is the
// largest 32-bit int; adding one would overflow, so a clear keeps it.
INSTANTIATE_TEST_SUITE_P(
    Results, LevelEnd,
    ::testing::Values(EndCase{"ClearMovesOn", 2, true, R"({"level":3})"},
                      EndCase{"FailureKeepsTheNumber", 2, false, R"({"level":2})"},
                      EndCase{"ClearPastTheTemplates", 6, true, R"({"level":7})"},
                      EndCase{"ClearAtTheHighestNumberKeepsIt", 2147483647, true,
                              R"({"level":2147483647})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameMainNextLevel, ReloadsTheSceneWithAFreshGameMain) {
  GameMainFixture game;
  game.LoadMainScene();
  game.RunFrames(kStartUpFrames);
  Singleton::instance->gameEvent->onGameCleared.Invoke(true);
  // Kept only to compare addresses after the reload; it must not be dereferenced then.
  RuvoUtility::GameEvent* oldTable = Singleton::instance->gameEvent.get();
  Singleton::instance->gameEvent->onGameNextLevel.Invoke();
  game.RunFrames(1);  // the reload happens at the end of this frame
  // Looked up again because the reload replaced the earlier GameMain. The new one has read the
  // saved 2 before its own start-up frames run.
  GameMain& next = game.gameMain();
  EXPECT_EQ(next.saveDataForTests().level, 2);
  game.RunFrames(kStartUpFrames);
  EXPECT_NE(Singleton::instance->gameEvent.get(), oldTable) << "the new level has a new table";
  EXPECT_EQ(game.reports.placements.back(), std::make_pair(2, 2));
}

}  // namespace
}  // namespace game_main_test

namespace game_main_test {
namespace {

struct MissingCase {
  const char* name;
  std::function<void(GameMain&)> breakIt;
  const char* field;  // JSON path in scenes/MainScene.json
  const char* got;    // what the message says was found there
};

class MissingReference : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingReference, IsAContentErrorNamingTheSceneAndField) {
  const MissingCase& c = GetParam();
  GameMainFixture game;
  game.EditGameMain(c.breakIt);
  try {
    game.LoadMainScene();
    FAIL() << "loading went on without " << c.field;
  } catch (const engine::ContentError& error) {
    EXPECT_EQ(error.file(), "scenes/MainScene.json");
    EXPECT_EQ(error.jsonPath(), c.field);
    EXPECT_THAT(error.problem(), ::testing::HasSubstr(c.got));
  }
}

// The references themselves are required fields, refused when the scene is read (see
// tests/app/process/required_reference_test.cpp); what GameMain checks is what they lead to.
INSTANTIATE_TEST_SUITE_P(Authoring, MissingReference,
                         ::testing::Values(MissingCase{
                             "TemplateWithoutLevel",
                             [](GameMain& m) { m.levels[1] = m.playerCharaEc; },
                             "objects[5].components[0].levels[1]",
                             "got the one at prefabs/player.json: root.components["}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_main_test
