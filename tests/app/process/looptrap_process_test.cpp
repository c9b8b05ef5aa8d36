#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

class LooptrapProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "looptrap-run-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game with `args` (shell words), no standard input, and a data folder of the test.
  RunResult Looptrap(const std::string& args) {
    std::string command = std::string("'") + LOOPTRAP_EXE + "' --data-dir '" +
                          (dir / "data").string() + "' " + args + " </dev/null >'" +
                          (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    int raw = std::system(command.c_str());
    RunResult run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(dir / "out");
    run.err = ReadFile(dir / "err");
    return run;
  }

  static int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  fs::path dir;
};

TEST_F(LooptrapProcess, BadArgumentsExitWithStatusTwoAndOneLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"--frames ten", "--frames"},
      {"--headless", "--headless needs --frames"},
      {"--bogus", "unknown option --bogus"},
      {"--headless --frames 1 --content /nonexistent-content", "/nonexistent-content"},
      {"--headless --frames 1 --events /nonexistent-folder/e.jsonl", "/nonexistent-folder"},
      {"--headless --input /nonexistent.input", "/nonexistent.input"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    RunResult run = Looptrap(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(message));
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST_F(LooptrapProcess, HelpExitsNormally) {
  RunResult run = Looptrap("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, HasSubstr("--headless"));
}

TEST_F(LooptrapProcess, BadInputScriptNamesTheFileAndLine) {
  WriteFile(dir / "bad.input", "1 down 10 10\n2 jump 10 10\n");
  RunResult run = Looptrap("--headless --input '" + (dir / "bad.input").string() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("bad.input"));
  EXPECT_THAT(run.err, HasSubstr("2"));
}

TEST_F(LooptrapProcess, BadContentNamesTheFile) {
  WriteFile(dir / "content" / "scenes" / "MainScene.json", "{\"objects\": [{\"name\": 3}]}");
  RunResult run = Looptrap("--headless --frames 1 --content '" + (dir / "content").string() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("scenes/MainScene.json"));
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
}

TEST_F(LooptrapProcess, ValidateExitsTwoWithOneLinePerProblem) {
  RunResult good = Looptrap("--validate");
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_THAT(good.out, HasSubstr("content OK"));

  WriteFile(dir / "content" / "scenes" / "MainScene.json", "{\"objects\": [{\"name\": 3}]}");
  RunResult bad = Looptrap("--validate --content '" + (dir / "content").string() + "'");
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.out, HasSubstr("scenes/MainScene.json: objects[0].name: expected a string"));
  EXPECT_THAT(bad.out, HasSubstr("1 problem in the content"));
  EXPECT_EQ(LineCount(bad.out), 2) << bad.out;
}

TEST_F(LooptrapProcess, PrintSchemaWritesTheSchemaFiles) {
  RunResult run = Looptrap("--print-schema '" + (dir / "schemas").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  nlohmann::json scene = nlohmann::json::parse(ReadFile(dir / "schemas" / "scene.schema.json"));
  EXPECT_EQ(scene["required"], nlohmann::json::array({"objects"}));
}

// Every line of an event stream as JSON; fails the test on a line that is not an object with a
// frame and a type.
std::vector<nlohmann::json> EventLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(json.is_object() && json.contains("frame") && json.contains("type")) << line;
    lines.push_back(json);
  }
  return lines;
}

bool HasEvent(const std::vector<nlohmann::json>& lines, const nlohmann::json& wanted) {
  for (const auto& line : lines) {
    bool all = true;
    for (const auto& [key, value] : wanted.items()) {
      all = all && line.contains(key) && line[key] == value;
    }
    if (all) {
      return true;
    }
  }
  return false;
}

TEST_F(LooptrapProcess, HeadlessRunStartsLevelOneAndWritesTheSave) {
  RunResult run = Looptrap("--headless --frames 120 --events -");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<nlohmann::json> lines = EventLines(run.out);
  EXPECT_TRUE(HasEvent(lines, {{"frame", 0}, {"type", "scene"}, {"name", "MainScene"}}));
  EXPECT_TRUE(HasEvent(lines, {{"type", "prefs"}, {"key", "SaveKey"}, {"value", "{\"level\":1}"}}));
  EXPECT_TRUE(HasEvent(lines, {{"type", "analytics"}, {"event", "level_start"}, {"level", "1"}}));
  EXPECT_TRUE(HasEvent(lines, {{"type", "level"}, {"level", 1}}));
  auto prefs = nlohmann::json::parse(ReadFile(dir / "data" / "prefs.json"));
  EXPECT_EQ(prefs["SaveKey"], "{\"level\":1}");
}

TEST_F(LooptrapProcess, SameSeedGivesTheSameEventStream) {
  RunResult first = Looptrap("--headless --frames 90 --seed 7 --events -");
  fs::remove_all(dir / "data");
  RunResult second = Looptrap("--headless --frames 90 --seed 7 --events -");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_FALSE(first.out.empty());
  EXPECT_EQ(first.out, second.out);
}

TEST_F(LooptrapProcess, UnreadableSaveStartsANewRecordAndKeepsTheOldFile) {
  const std::string damaged = R"({"SaveKey": "{\"level\": \"three\"}"})";
  WriteFile(dir / "data" / "prefs.json", damaged);
  RunResult run = Looptrap("--headless --frames 5");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("prefs.json"));
  EXPECT_THAT(run.err, HasSubstr("SaveKey"));
  EXPECT_EQ(ReadFile(dir / "data" / "prefs.json.bad"), damaged);
  auto prefs = nlohmann::json::parse(ReadFile(dir / "data" / "prefs.json"));
  EXPECT_EQ(prefs["SaveKey"], "{\"level\":1}");
}

}  // namespace
