/*
 * Runs the built game as a separate process through the shell and judges it by its exit status,
 * its two output streams and the files it leaves behind. Each test has its own temporary folder
 * for the captured output, the event and input files and the data folder with the save. A second
 * run in one test finds the save the first one left, unless the test removes the data folder.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace fs = std::filesystem;

struct RunResult {
  // Stays -1 for a game that did not exit by itself, a value no exit code can have, so a crash
  // matches neither the 0 nor the 2 the tests expect.
  int status = -1;
  std::string out;
  std::string err;
};

class AutoplayProcess : public ::testing::Test {
 protected:
  // Runs the game headless with `args` (shell words) and a data folder of the test.
  RunResult Looptrap(const std::string& args) {
    // The paths stand in single quotes, but args goes in bare so that the shell splits it into
    // words. Input comes from /dev/null, so the run cannot wait on a terminal.
    std::string command = std::string("'") + LOOPTRAP_EXE + "' --headless --data-dir '" +
                          data().string() + "' " + args + " </dev/null >'" +
                          (dir.path() / "out").string() + "' 2>'" + (dir.path() / "err").string() +
                          "'";
    int raw = std::system(command.c_str());
    RunResult run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(dir.path() / "out");
    run.err = ReadFile(dir.path() / "err");
    return run;
  }

  fs::path data() const { return dir.path() / "data"; }
  std::string file(const std::string& name) const {
    return "'" + (dir.path() / name).string() + "'";
  }
  bool saveTouched() const { return fs::exists(data() / "prefs.json"); }

  TempDir dir;
};

TEST_F(AutoplayProcess, AutoplayRecordingReplaysToTheSameEventStream) {
  RunResult played = Looptrap("--autoplay --level 2 --seed 4 --events " + file("played.jsonl") +
                              " --record " + file("run.input"));
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_THAT(played.out, StartsWith("autoplay: 1 level played: "));
  std::string recording = ReadFile(dir.path() / "run.input");
  EXPECT_THAT(recording, HasSubstr("# seed 4\n"));
  EXPECT_THAT(recording, HasSubstr("# level 2\n"));

  // A fresh save, the recording alone: its header brings the seed, level and length.
  fs::remove_all(data());
  RunResult replayed =
      Looptrap("--input " + file("run.input") + " --events " + file("replayed.jsonl"));
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  std::string expected = ReadFile(dir.path() / "played.jsonl");
  EXPECT_THAT(expected, HasSubstr("\"event\":\"level_finish\""));
  EXPECT_EQ(ReadFile(dir.path() / "replayed.jsonl"), expected);
}

TEST_F(AutoplayProcess, SoakPlaysLevelsOneAfterAnotherAndSumsThemUp) {
  RunResult run = Looptrap("--autoplay --levels-played 3 --seed 2 --events " + file("e.jsonl"));
  ASSERT_EQ(run.status, 0) << run.err;
  int cleared = -1, failed = -1, timeouts = -1;
  // sscanf counts conversions, so 3 means that the fixed text up to the third number matched, the
  // level count and the plural included.
  ASSERT_EQ(
      std::sscanf(run.out.c_str(), "autoplay: 3 levels played: %d cleared, %d failed, %d timeouts",
                  &cleared, &failed, &timeouts),
      3)
      << run.out;
  EXPECT_EQ(cleared + failed + timeouts, 3);
  std::string events = ReadFile(dir.path() / "e.jsonl");
  // Every level end is followed by the next attempt's scene, until the third.
  size_t finishes = 0;
  for (size_t at = events.find("level_finish"); at != std::string::npos;
       at = events.find("level_finish", at + 1)) {
    ++finishes;
  }
  EXPECT_EQ(finishes, 3u);
}

TEST_F(AutoplayProcess, BadOptionsNameTheOptionAndLeaveTheSaveAlone) {
  const std::pair<std::string, std::string> cases[] = {
      {"--autoplay --level 0", "--level: expected a level number from 1 to 2147483647"},
      {"--autoplay --level x3", "--level: expected a level number"},
      {"--autoplay --record /nonexistent-folder/run.input", "/nonexistent-folder"},
      {"--autoplay --record " + file("read-only/run.input"), "read-only/run.input"},
  };
  fs::create_directories(dir.path() / "read-only");
  // Read and search rights without write let the game reach the folder but not create a file in
  // it.
  fs::permissions(dir.path() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  bool canStillWrite = ::access((dir.path() / "read-only").c_str(), W_OK) == 0;  // root
  for (const auto& [args, message] : cases) {
    // Permission bits do not hold root back, so there the recording could be opened and the
    // expected error would not come.
    if (canStillWrite && args.find("read-only") != std::string::npos) {
      continue;
    }
    SCOPED_TRACE(args);
    RunResult run = Looptrap(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(message));
    // One newline in the whole error output means a single line of message, with no usage text or
    // second error after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(saveTouched());
  }
}

TEST_F(AutoplayProcess, RecordingMadeForOtherContentIsRefused) {
  WriteFile(dir.path() / "old.input",
            "# seed 1\n# level 1\n# content 0123456789abcdef\n45 down 375 420\n46 up 375 430\n");
  RunResult run = Looptrap("--input " + file("old.input"));
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("old.input"));
  EXPECT_THAT(run.err, HasSubstr("# content 0123456789abcdef"));
  EXPECT_FALSE(saveTouched());

  // There is no content line here, so the refusal must come from the clash between the header's
  // seed and the one on the command line.
  WriteFile(dir.path() / "seeded.input", "# seed 5\n45 down 375 420\n46 up 375 430\n");
  run = Looptrap("--seed 6 --input " + file("seeded.input"));
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("seeded.input: recorded with seed 5, replayed with --seed 6"));
  EXPECT_FALSE(saveTouched());
}

TEST_F(AutoplayProcess, LevelOptionStartsThatLevelAndTheSaveGoesOnFromIt) {
  RunResult run = Looptrap("--level 2 --frames 10 --events -");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out,
              HasSubstr(R"({"frame":0,"type":"analytics","event":"level_start","level":"2"})"));
  // The raw string matches real backslashes: the level sits in JSON text that is itself stored as
  // a string in prefs.json.
  EXPECT_THAT(ReadFile(data() / "prefs.json"), HasSubstr(R"(\"level\":2)"));
}

}  // namespace
