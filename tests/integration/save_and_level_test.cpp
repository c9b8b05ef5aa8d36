// Start-up runs: which level template a stored save places, and what the save becomes.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "game_run.h"

namespace integration {
namespace {

// One stored save and its outcome. The expected template doubles as the expected level number,
// which holds because these saves name levels that have a template of their own.
struct StartCase {
  const char* name;
  const char* prefsBefore;  // null: no file
  int expectedTemplate;
  bool expectBadCopy;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the
// struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.name;
}

class StartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUp, PlacesTheStoredLevelAndRewritesTheSave) {
  const StartCase& c = GetParam();
  TempDir temp;
  // With no stored preferences the test leaves this subfolder uncreated, so the first run starts
  // without a data folder.
  auto data = temp.path() / "data";
  if (c.prefsBefore != nullptr) {
    WriteFile(data / "prefs.json", c.prefsBefore);
  }
  // Start-up takes six frames, so ten are enough to place the level and write the save.
  RunResult run = RunHeadless(data, {"--frames", "10"});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;

  auto scenes = run.OfType("scene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.front()["name"], "MainScene");

  auto levels = run.OfType("level");
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0]["template"], c.expectedTemplate);

  auto analytics = run.OfType("analytics");
  ASSERT_FALSE(analytics.empty());
  EXPECT_EQ(analytics[0]["event"], "level_start");
  // The analytics line carries the level as text, while the level line above carries its template
  // as a number.
  EXPECT_EQ(analytics[0]["level"], std::to_string(c.expectedTemplate));

  nlohmann::json prefs = nlohmann::json::parse(ReadFile(data / "prefs.json"));
  // The save is JSON held inside a JSON string: for template 3 the parsed value is the text
  // {"level":3}.
  EXPECT_EQ(prefs["SaveKey"], "{\"level\":" + std::to_string(c.expectedTemplate) + "}");
  EXPECT_EQ(std::filesystem::exists(data / "prefs.json.bad"), c.expectBadCopy);
  if (c.expectBadCopy) {
    EXPECT_EQ(ReadFile(data / "prefs.json.bad"), c.prefsBefore)
        << "the unreadable file is kept as it was";
    bool errorLogged = false;
    for (auto& log : run.OfType("log")) {
      errorLogged = errorLogged || log["level"] == "error";
    }
    EXPECT_TRUE(errorLogged);
  }
}

// The last three cases fail at different depths: a file cut off mid-string, a readable file whose
// inner record has a word for its level, and a value that is not a string. Each falls back to
// level 1.
INSTANTIATE_TEST_SUITE_P(
    Saves, StartUp,
    ::testing::Values(StartCase{"FirstRun", nullptr, 1, false},
                      StartCase{"StoredThree", R"({"SaveKey":"{\"level\":3}"})", 3, false},
                      StartCase{"DamagedFile", R"({"SaveKey": "{\"lev)", 1, true},
                      StartCase{"NotASaveRecord", R"({"SaveKey":"{\"level\":\"three\"}"})", 1,
                                true},
                      StartCase{"NotAnObjectOfStrings", R"({"SaveKey": 3})", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The number of level templates MainScene lists.
int AuthoredLevels() {
  nlohmann::json scene = nlohmann::json::parse(
      ReadFile(std::filesystem::path(LOOPTRAP_SOURCE_CONTENT) / "scenes/MainScene.json"));
  for (const auto& object : scene["objects"]) {
    for (const auto& component : object.value("components", nlohmann::json::array())) {
      if (component.value("type", "") == "GameMain") {
        return static_cast<int>(component["levels"].size());
      }
    }
  }
  // Zero means no GameMain was found, which the caller's assertion turns into a failure.
  return 0;
}

TEST(StartUpBeyondTheAuthoredLevels, PlacesSomeTemplateAndKeepsTheNumber) {
  TempDir temp;
  auto data = temp.path() / "data";
  const int authored = AuthoredLevels();
  ASSERT_GT(authored, 0);
  // Three past the end: with 10 templates the stored level is 13, and the placed template may be
  // anything from 1 to 10.
  const int stored = authored + 3;
  WriteFile(data / "prefs.json",
            "{\"SaveKey\":\"{\\\"level\\\":" + std::to_string(stored) + "}\"}");
  RunResult run = RunHeadless(data, {"--frames", "10", "--seed", "7"});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  auto levels = run.OfType("level");
  ASSERT_EQ(levels.size(), 1u);
  // Level and template part ways here: the stored number is kept in the level line, the analytics
  // and the save, while only the template is brought into range.
  EXPECT_EQ(levels[0]["level"], stored);
  int placed = levels[0]["template"];
  EXPECT_GE(placed, 1);
  EXPECT_LE(placed, authored);
  EXPECT_EQ(run.OfType("analytics")[0]["level"], std::to_string(stored));
  nlohmann::json prefs = nlohmann::json::parse(ReadFile(data / "prefs.json"));
  EXPECT_EQ(prefs["SaveKey"], "{\"level\":" + std::to_string(stored) + "}");
}

}  // namespace
}  // namespace integration
