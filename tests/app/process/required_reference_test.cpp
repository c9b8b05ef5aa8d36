// The shipped content with one required reference taken out: the game refuses it at load with
// exit status 2 and one line naming the file, the JSON path and the field.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first object of `type` in `j`, and its JSON path in the loader's notation
// ("objects[2].components[0]").
Json* FindTyped(Json& j, const std::string& type, const std::string& path, std::string& found) {
  // Depth first, testing an object before its children. The path is written only on a hit, and
  // stays empty when the document root itself matches. The returned pointer leads into the
  // caller's document, so it holds only while that document is alive and not restructured.
  if (j.is_object()) {
    if (j.value("type", "") == type) {
      found = path;
      return &j;
    }
    // nlohmann::json keeps object keys sorted, so "first" follows key order and not the order in
    // the file.
    for (auto& [key, value] : j.items()) {
      // The first key gets no dot in front: "objects" grows to "objects[2]" and then to
      // "objects[2].components".
      if (Json* hit = FindTyped(value, type, path.empty() ? key : path + "." + key, found)) {
        return hit;
      }
    }
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) {
      if (Json* hit = FindTyped(j[i], type, path + "[" + std::to_string(i) + "]", found)) {
        return hit;
      }
    }
  }
  return nullptr;
}

// One reference to remove. Type and field together form the test's name, as in GameMain_levels, so
// the pair must be unique in the table.
struct Case {
  const char* file;  // content-relative
  const char* type;
  const char* field;
  bool setNull;  // null instead of leaving the key out
};

class RequiredReference : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "looptrap-required-XXXXXX").string();
    // Fills in the X's in place, so dir may take the pattern only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::copy(LOOPTRAP_SOURCE_CONTENT, dir / "content", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_P(RequiredReference, LeftOutIsAContentErrorNamingFilePathAndField) {
  const Case& c = GetParam();
  const fs::path file = dir / "content" / c.file;
  Json doc = Json::parse(ReadFile(file));
  std::string path;
  Json* record = FindTyped(doc, c.type, "", path);
  ASSERT_NE(record, nullptr) << c.file << " has no " << c.type;
  // Erasing a key that is absent does nothing, and the game would then be blamed for accepting
  // intact content. This check makes an outdated table entry fail here instead.
  ASSERT_TRUE(record->contains(c.field)) << "the shipped " << c.type << " sets " << c.field;
  // A null and an absent key both count as not set and must give the same message.
  if (c.setNull) {
    (*record)[c.field] = nullptr;
  } else {
    record->erase(c.field);
  }
  // The unnamed stream is closed at the end of the statement, so the game reads a finished file.
  std::ofstream(file, std::ios::binary) << doc.dump(2);

  const std::string command = std::string("'") + LOOPTRAP_EXE + "' --headless --frames 5" +
                              " --data-dir '" + (dir / "data").string() + "' --content '" +
                              (dir / "content").string() + "' </dev/null >/dev/null 2>'" +
                              (dir / "err").string() + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  // For a record at the document root the path is just the field, as in "enemyEc"; otherwise it is
  // joined with a dot, as in "objects[2].components[0].levels".
  const std::string fieldPath = path.empty() ? c.field : path + "." + c.field;
  const std::string expected = std::string(c.file) + ": " + fieldPath + ": required reference " +
                               c.type + "." + c.field + " is not set";
  // Looks for the whole message, from file to reference name, but allows other text around it.
  EXPECT_NE(ReadFile(dir / "err").find(expected), std::string::npos)
      << "stderr: " << ReadFile(dir / "err") << "\nexpected: " << expected;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedContent, RequiredReference,
    ::testing::Values(Case{"scenes/MainScene.json", "GameMain", "playerCharaEc", false},
                      Case{"scenes/MainScene.json", "GameMain", "levels", false},
                      Case{"assets/settings/GameSettings.json", "GameSettings", "enemyEc", false},
                      Case{"prefabs/player.json", "PlayerComponent", "cutterMat", true},
                      Case{"prefabs/enemy.json", "EnemyComponent", "agent", false},
                      Case{"prefabs/levels/level1.json", "LevelComponent", "ObstacleParent",
                           false}),
    [](const auto& info) { return std::string(info.param.type) + "_" + info.param.field; });

}  // namespace
