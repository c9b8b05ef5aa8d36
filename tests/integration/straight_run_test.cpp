// A character that runs in a straight line never closes a loop: on an open field, for every
// first finger move of up to 12 pixels each way, 1200 frames of running log no "Cross". Points
// of a straight trail are collinear up to rounding, which once let the loop test see crossings
// of parallel segments with a crossing point that was not finite.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "../support/temp_dir.h"
#include "level_harness.h"

namespace integration {
namespace {

constexpr int kMaxStep = 12;  // pixels, each way, of the first finger move
constexpr int kFrames = 1200;

nlohmann::json ReadJson(const std::filesystem::path& path) {
  return nlohmann::json::parse(test_support::ReadFile(path));
}

void WriteJson(const std::filesystem::path& path, const nlohmann::json& json) {
  test_support::WriteFile(path, json.dump(1));
}

nlohmann::json& Child(nlohmann::json& object, const std::string& name) {
  for (nlohmann::json& child : object["children"]) {
    if (child["name"] == name) {
      return child;
    }
  }
  throw std::runtime_error("level 1 has no child named " + name);
}

// The shipped content with level 1 turned into an open 40 x 40 field without walls: the
// character starts at the origin and one enemy stands at (7.7, 0, -4.8), blind, so that nothing
// but the trail can end the run.
class OpenField : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    content_ = std::make_unique<test_support::TempDir>();
    const std::filesystem::path root = content_->path();
    std::filesystem::copy(LOOPTRAP_SOURCE_CONTENT, root, std::filesystem::copy_options::recursive);

    const std::filesystem::path levelFile = root / "prefabs/levels/level1.json";
    nlohmann::json level = ReadJson(levelFile);
    nlohmann::json& field = level["root"];
    nlohmann::json& ground = Child(field, "Ground");
    ground["components"][0]["size"] = {40, 1, 40};
    Child(ground, "Mesh")["scale"] = {40, 1, 40};
    Child(field, "Walls")["children"] = nlohmann::json::array();
    Child(field, "PlayerStart")["position"] = {0, 0, 0};
    Child(Child(field, "Enemies"), "Spawn0")["position"] = {7.7, 0, -4.8};
    WriteJson(levelFile, level);

    const std::filesystem::path settingsFile = root / "assets/settings/GameSettings.json";
    nlohmann::json settings = ReadJson(settingsFile);
    settings["eyeLen"] = 0.01;
    WriteJson(settingsFile, settings);
  }
  static void TearDownTestSuite() { content_.reset(); }

  static std::unique_ptr<test_support::TempDir> content_;
};

std::unique_ptr<test_support::TempDir> OpenField::content_;

// One test per horizontal step, so that the runs spread over the test runner's jobs.
TEST_P(OpenField, RunningStraightNeverClosesALoop) {
  const int dx = GetParam();
  for (int dy = -kMaxStep; dy <= kMaxStep; ++dy) {
    if (dx == 0 && dy == 0) {
      continue;  // no move: the character never turns to run
    }
    LevelHarness::Setup setup;
    setup.contentDir = content_->path();
    LevelHarness game(setup);
    game.PlayScript("45 down 375 600\n46 move " + std::to_string(375 + dx) + " " +
                    std::to_string(600 + dy) + "\n");
    game.Step(kFrames);
    EXPECT_LT(game.log().FirstFrameLogged("Cross"), 0)
        << "first move (" << dx << ", " << dy << "): \"Cross\" logged at frame "
        << game.log().FirstFrameLogged("Cross");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFirstMove, OpenField, testing::Range(-kMaxStep, kMaxStep + 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return (info.param < 0 ? "Left" : "Right") +
                                  std::to_string(std::abs(info.param));
                         });

}  // namespace
}  // namespace integration
