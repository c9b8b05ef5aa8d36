// The shipped demo drag, played by the executable as a player would run it:
//   looptrap --headless --input content/demo/level1.input --frames 1200 --events FILE
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"
#include "test_scripts.h"

namespace integration {
namespace {

TEST(Demo, TheExecutableClearsLevelOneWithTheDemoDrag) {
  TempDir temp;
  const auto data = temp.path() / "data";
  RunResult run = RunHeadless(
      data,
      {"--input", std::string(LOOPTRAP_SOURCE_CONTENT) + "/" + kDemoFile, "--frames", "1200"});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;

  const int64_t cross = run.FirstFrameLogged("Cross");
  ASSERT_GE(cross, 0);
  auto finishes = run.Analytics("level_finish");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["frame"], cross);
  EXPECT_EQ(finishes[0]["completed"], true);
  EXPECT_EQ(finishes[0]["score"], 1.0);
  EXPECT_EQ(finishes[0]["level"], "1");
  EXPECT_EQ(run.PrefsWritten("SaveKey"),
            (std::vector<nlohmann::json>{"{\"level\":1}", "{\"level\":2}"}));
  nlohmann::json prefs = nlohmann::json::parse(ReadFile(data / "prefs.json"));
  EXPECT_EQ(prefs["SaveKey"], "{\"level\":2}");
  for (const auto& line : run.OfType("log")) {
    EXPECT_NE(line["level"], "error") << line;
  }
}

}  // namespace
}  // namespace integration
