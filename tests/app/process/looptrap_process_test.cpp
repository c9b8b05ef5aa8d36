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

}  // namespace
