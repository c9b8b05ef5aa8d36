// A headless run repeats exactly: the same content, input script and seed give the same event
// stream, run after run, and the same stream whether the executable plays the script or the
// game is built in this process (so the in-process tests see what the executable does).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game_run.h"
#include "level_harness.h"
#include "test_scripts.h"

namespace integration {
namespace {

struct RepeatCase {
  const char* name;
  const char* prefsBefore;  // null: a first run
  int32_t seed;
  int frames;
  std::string script;
};

void PrintTo(const RepeatCase& c, std::ostream* out) {
  *out << c.name;
}

// Level 1 cleared by the demo drag, the next button, then a drag through level 2 that lures
// its enemies into a chase and closes loops among them.
RepeatCase LevelOneThenTwo() {
  return {"LevelOneThenTwo", nullptr, 5, 720,
          DemoScript() + Tap(280, kResultButtonX, kResultButtonY) +
              Drag(340, 375, 420).Straight(50, 90).Turn(150, 520).Straight(60, 0).Up()};
}

// Past the authored levels the seed picks the template (seed 7: level 3, a teaching level whose
// layout stays put when later levels are retuned); the drag loops round its enemy.
RepeatCase PastTheAuthoredLevels() {
  return {"PastTheAuthoredLevels", R"({"SaveKey":"{\"level\":99}"})", 7, 480,
          Drag(45, 375, 420).Straight(60, 90).Turn(120, -420).Straight(40, 180).Up()};
}

class Repeat : public ::testing::TestWithParam<RepeatCase> {
 protected:
  RunResult Run(const std::filesystem::path& dataDir, const std::filesystem::path& script,
                const std::vector<std::string>& more = {}) {
    const RepeatCase& c = GetParam();
    if (c.prefsBefore != nullptr) {
      WriteFile(dataDir / "prefs.json", c.prefsBefore);
    }
    std::vector<std::string> args = {"--input",  script.string(),
                                     "--frames", std::to_string(c.frames),
                                     "--seed",   std::to_string(c.seed)};
    args.insert(args.end(), more.begin(), more.end());
    return RunHeadless(dataDir, args);
  }
  TempDir temp;
};

TEST_P(Repeat, TheSameInputAndSeedGiveTheSameEventStream) {
  const RepeatCase& c = GetParam();
  const auto script = temp.path() / "run.input";
  WriteFile(script, c.script);
  RunResult first = Run(temp.path() / "first", script);
  RunResult second = Run(temp.path() / "second", script);
  ASSERT_EQ(first.exitStatus, 0) << first.standardError;
  ASSERT_EQ(second.exitStatus, 0) << second.standardError;
  // The stream has something to disagree about: the level was played, not just placed.
  ASSERT_FALSE(first.Analytics("level_start").empty());
  EXPECT_TRUE(first.Logged("Cross"));
  EXPECT_EQ(first.lines, second.lines);
}

TEST_P(Repeat, ThisProcessPlaysTheScriptAsTheExecutableDoes) {
  const RepeatCase& c = GetParam();
  const auto script = temp.path() / "run.input";
  WriteFile(script, c.script);
  RunResult run = Run(temp.path() / "executable", script);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;

  LevelHarness::Setup setup;
  setup.seed = c.seed;
  setup.prefsJson = c.prefsBefore != nullptr ? c.prefsBefore : "";
  {
    LevelHarness game(setup);
    game.PlayScript(c.script);
    game.Step(c.frames);
    EXPECT_EQ(game.log().lines, run.lines);
  }
}

TEST_P(Repeat, SoundVibrationAndEffectsChangeNothingInTheEventStream) {
  const RepeatCase& c = GetParam();
  const auto script = temp.path() / "run.input";
  WriteFile(script, c.script);
  RunResult with = Run(temp.path() / "with", script);
  RunResult without = Run(temp.path() / "without", script, {"--no-feedback"});
  ASSERT_EQ(with.exitStatus, 0) << with.standardError;
  ASSERT_EQ(without.exitStatus, 0) << without.standardError;
  // The stream has something to disagree about: the level was played, not just placed.
  ASSERT_FALSE(with.Analytics("level_start").empty());
  EXPECT_TRUE(with.Logged("Cross"));
  EXPECT_EQ(with.lines, without.lines);
}

INSTANTIATE_TEST_SUITE_P(Runs, Repeat,
                         ::testing::Values(LevelOneThenTwo(), PastTheAuthoredLevels()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace integration
