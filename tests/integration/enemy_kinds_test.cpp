// The enemy kinds as content: a level whose spawn points name the default enemy, the runner and
// the jumper (tests/integration/fixtures/level_kinds.json, installed as level 31 of a copy of
// the shipped content).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "framework/ecs/entity.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/definitions/game_settings.h"
#include "game/main/game_main.h"
#include "level_harness.h"

namespace integration {
namespace {

constexpr int kKindsLevel = 31;

// Lists the kinds level in the GameMain found anywhere in `node`.
void AddKindsLevel(nlohmann::json& node) {
  if (node.is_array()) {
    for (auto& item : node) {
      AddKindsLevel(item);
    }
  } else if (node.is_object()) {
    if (node.value("type", "") == "GameMain") {
      node["levels"].push_back({{"prefab", "levels/level31"}, {"component", "EntityComponent"}});
      return;
    }
    for (auto& [key, value] : node.items()) {
      AddKindsLevel(value);
    }
  }
}

// A copy of the shipped content with the kinds level listed after the authored ones.
std::filesystem::path KindsContent(const TempDir& temp) {
  const auto content = temp.path() / "content";
  std::filesystem::copy(LOOPTRAP_SOURCE_CONTENT, content, std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(std::filesystem::path(LOOPTRAP_SOURCE_CONTENT).parent_path() /
                                 "tests/integration/fixtures/level_kinds.json",
                             content / "prefabs/levels/level31.json");
  auto scene = nlohmann::json::parse(ReadFile(content / "scenes/MainScene.json"));
  AddKindsLevel(scene);
  WriteFile(content / "scenes/MainScene.json", scene.dump(1));
  return content;
}

class KindsLevel : public ::testing::Test {
 protected:
  KindsLevel()
      : game({.seed = 1,
              .prefsJson = R"({"SaveKey":"{\"level\":31}"})",
              .contentDir = KindsContent(temp)}) {
    EXPECT_TRUE(game.StepUntil([&] { return game.ready(); }, 60));
  }

  static const EnemyKind* KindOf(RuvoUtility::Entity* enemy) {
    return enemy->GetComponent<EnemyKind>();
  }

  TempDir temp;
  LevelHarness game;
};

TEST_F(KindsLevel, EachSpawnPointPlacesTheKindItNamesWithItsOwnLookAndRules) {
  const std::vector<RuvoUtility::Entity*> spawned = game.spawnedEnemies();
  ASSERT_EQ(spawned.size(), 3u);
  EXPECT_EQ(game.enemies().size(), 3u) << "every kind joins the enemy group";
  const GameSettings& settings = *game.gameMain().gameSettings;
  auto body = [](RuvoUtility::Entity* e) {
    return e->GetComponent<CharacterComponent>()->meshRenderer->material;
  };
  auto speed = [](RuvoUtility::Entity* e) {
    return e->GetComponent<EnemyComponent>()->agent->speed;
  };

  EXPECT_EQ(KindOf(spawned[0]), nullptr) << "a spawn point naming nothing spawns the default";
  EXPECT_EQ(body(spawned[0]), settings.enemyMat);

  ASSERT_NE(KindOf(spawned[1]), nullptr);
  EXPECT_GT(speed(spawned[1]), speed(spawned[0])) << "the runner is faster";
  EXPECT_GT(KindOf(spawned[1])->eyeLen, 0);
  EXPECT_LT(KindOf(spawned[1])->eyeLen, settings.eyeLen) << "and sees less far";
  EXPECT_EQ(body(spawned[1]), KindOf(spawned[1])->bodyMat);

  ASSERT_NE(KindOf(spawned[2]), nullptr);
  EXPECT_GT(KindOf(spawned[2])->hopEvery, 0) << "the jumper hops";
  EXPECT_EQ(body(spawned[2]), KindOf(spawned[2])->bodyMat);
  EXPECT_NE(body(spawned[1]), body(spawned[2]));
  EXPECT_NE(body(spawned[0]), body(spawned[2]));
}

// A square outline around `centre`, half a side `half` wide, on the ground.
std::vector<engine::Vec3> SquareAround(engine::Vec3 centre, float half) {
  return {{centre.x - half, 0, centre.z - half},
          {centre.x + half, 0, centre.z - half},
          {centre.x + half, 0, centre.z + half},
          {centre.x - half, 0, centre.z + half}};
}

TEST_F(KindsLevel, AJumperInTheAirCrossesAHoleAndFallsInOnlyWhenItLandsInsideItOpen) {
  RuvoUtility::Entity* jumper = game.spawnedEnemies()[2];
  const EnemyKind& kind = *KindOf(jumper);
  EnemyComponent& state = *jumper->GetComponent<EnemyComponent>();
  // The first touch, once the fade has opened, starts the level; the jumper is sent after the
  // character at once.
  game.Step(40);
  game.Down(375, 660);
  game.Step(2);
  game.Up(375, 660);
  game.Step(1);
  ASSERT_EQ(game.screensShown(), "play");
  state.isFound = true;
  ASSERT_TRUE(game.StepUntil([&] { return kind.airborne(); }, 600))
      << "it never hopped: " << game.screensShown() << " found " << state.isFound << " drop "
      << state.isDrop << " clock " << kind.hopClock << " every " << kind.hopEvery;
  // A hole opens under it while it is in the air: it is not taken then.
  RuvoUtility::Singleton::instance->gameEvent->onGenerateHole.Invoke(
      SquareAround(jumper->transform->position(), 3.0f));
  int airborneFrames = 0;
  while (kind.airborne() && airborneFrames < 120) {
    game.Step();
    ++airborneFrames;
    if (kind.airborne()) {
      ASSERT_FALSE(state.isDrop) << "taken in the air, frame " << airborneFrames;
    }
  }
  ASSERT_FALSE(kind.airborne());
  // Landed inside the hole while it is still open: the hole test applies on the ground.
  game.Step(2);
  EXPECT_TRUE(state.isDrop);
}

TEST(EnemyKinds, TheBotClearsALevelOfAllThreeKinds) {
  TempDir temp;
  const auto content = KindsContent(temp);
  RunResult run =
      RunHeadless(temp.path() / "data", {"--content", content.string(), "--autoplay", "--level",
                                         std::to_string(kKindsLevel), "--seed", "1"});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  auto finishes = run.Analytics("level_finish");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["completed"], true) << run.standardError;
}

}  // namespace
}  // namespace integration

namespace integration {
namespace {

TEST(EnemyKinds, AKindWhoseCryIsNoFileStopsTheStartNamingTheKind) {
  TempDir temp;
  const auto content = KindsContent(temp);
  const auto runner = content / "prefabs/enemies/runner.json";
  std::string text = ReadFile(runner);
  text.replace(text.find("\"audio/runner\""), 14, "\"audio/nope\"");
  WriteFile(runner, text);
  RunResult run = RunHeadless(
      temp.path() / "data",
      {"--content", content.string(), "--level", std::to_string(kKindsLevel), "--frames", "10"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.standardError.find("prefabs/enemies/runner.json: root.components[3].components: "
                                   "EnemyKind.sound \"audio/nope\""),
            std::string::npos)
      << run.standardError;
}

}  // namespace
}  // namespace integration
