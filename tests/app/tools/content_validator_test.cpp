// The content validator on the shipped content and on broken copies of it: each broken copy
// gives exactly one problem, naming the file and the JSON path of the fault; several broken
// files give one problem each.

#include "app/tools/content_validator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/services.h"
#include "tests/support/temp_dir.h"

namespace {

using app::tools::ValidateContent;
using app::tools::ValidationReport;
using Json = nlohmann::json;

// Tests only read from here. Edits go to the copy in the fixture's folder.
const std::filesystem::path kShipped = LOOPTRAP_SOURCE_CONTENT;

// One line per problem, then the summary: the text shown when a test fails, and searched where the
// order of problems doesn't matter.
std::string Lines(const ValidationReport& report) {
  std::string text;
  for (const auto& problem : report.problems) {
    text += problem.Line() + "\n";
  }
  return text + report.Summary();
}

// The index of the child named `name` in a template object's "children".
size_t ChildIndex(const Json& object, const std::string& name) {
  const Json& children = object.at("children");
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].value("name", "") == name) {
      return i;
    }
  }
  // ADD_FAILURE marks the test as failed without leaving the function, which has to return a
  // value. The 0 only lets the caller carry on.
  ADD_FAILURE() << "no child " << name;
  return 0;
}

// Builds the path as the validator writes it, such as "root.children[2]" for the third child.
// Looking the index up by name keeps the expectations right when a level's children are reordered.
std::string ChildPath(const Json& root, const std::string& name) {
  return "root.children[" + std::to_string(ChildIndex(root, name)) + "]";
}

// The reference points into `object` and is good until the children array it lies in grows.
Json& Child(Json& object, const std::string& name) {
  return object["children"][ChildIndex(object, name)];
}

// Reaches the record by position, the same place that the expected paths spell as
// root.components[0].components[0].
Json& LevelRecord(Json& root) {
  return root["components"][0]["components"][0];
}

class ContentValidator : public ::testing::Test {
 protected:
  // Runs once before a suite's first test. BrokenCopy inherits it, so a process that runs both
  // suites registers the types twice.
  static void SetUpTestSuite() { app::RegisterAllTypes(); }

  // Each test gets a full copy, so one test's broken file can't add a problem to another's count.
  void SetUp() override {
    std::filesystem::copy(kShipped, dir_.path(), std::filesystem::copy_options::recursive);
  }

  // Loads prefabs/levels/level<n>.json of the copy, lets `edit` change its root and writes it
  // back; returns the file name the validator reports.
  std::string EditLevel(int n, const std::function<void(Json& root)>& edit) {
    // This relative path also begins the problem's line, which is why it is returned.
    std::string file = "prefabs/levels/level" + std::to_string(n) + ".json";
    Json doc = Json::parse(test_support::ReadFile(dir_.path() / file));
    edit(doc["root"]);
    test_support::WriteFile(dir_.path() / file, doc.dump(1));
    return file;
  }

  // Reads the shipped level, not the edited copy, so expected paths are worked out from the file
  // as it was before the edit.
  Json Level(int n) const {
    return Json::parse(test_support::ReadFile(
        kShipped / ("prefabs/levels/level" + std::to_string(n) + ".json")))["root"];
  }

  test_support::TempDir dir_;
};

TEST_F(ContentValidator, TheShippedContentPasses) {
  ValidationReport report = ValidateContent(kShipped);
  EXPECT_TRUE(report.ok()) << Lines(report);
  Json scene = Json::parse(test_support::ReadFile(kShipped / "scenes/MainScene.json"));
  // Counted from the scene's own list, so adding a level needs no change here. With no GameMain it
  // stays 0 and fails the lower bound below.
  size_t listed = 0;
  for (const Json& object : scene["objects"]) {
    for (const Json& component : object.value("components", Json::array())) {
      if (component.value("type", "") == "GameMain") {
        listed = component["levels"].size();
      }
    }
  }
  EXPECT_GE(listed, 30u);
  EXPECT_EQ(report.levelsChecked, static_cast<int>(listed));
  EXPECT_GT(report.filesChecked, report.levelsChecked);
  // The message is only evaluated when the check fails, so warnings[0] isn't touched while the
  // list is empty.
  EXPECT_TRUE(report.warnings.empty()) << report.warnings[0].Line();
}

TEST_F(ContentValidator, ABrokenSoundEffectIsReportedWithItsFileAndField) {
  test_support::WriteFile(dir_.path() / "assets/audio/clear.json",
                          R"({"type": "SoundEffect", "wave": "whistle"})");
  ValidationReport report = ValidateContent(dir_.path());
  // An ASSERT, because the next line reads problems[0].
  ASSERT_EQ(report.problems.size(), 1u) << Lines(report);
  const std::string line = report.problems[0].Line();
  // rfind from position 0 can only match at the start, so this checks that the line begins with
  // the file and field.
  EXPECT_EQ(line.rfind("assets/audio/clear.json: wave: ", 0), 0u) << line;
  EXPECT_NE(line.find("\"whistle\""), std::string::npos) << line;
}

struct BrokenCase {
  const char* name;
  int level;
  std::function<void(Json& root)> edit;
  // A function, since the index of a child depends on the level file the row uses.
  std::function<std::string(const Json& root)> path;  // expected JSON path in the level's file
  const char* says;                                   // part of the message
};

// Found by GoogleTest when it prints a parameter. Without it the struct would be shown as raw
// bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) {
  *out << c.name;
}

class BrokenCopy : public ContentValidator, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenCopy, IsReportedOnceWithItsFileAndPath) {
  const BrokenCase& c = GetParam();
  const std::string file = EditLevel(c.level, c.edit);
  ValidationReport report = ValidateContent(dir_.path());
  ASSERT_EQ(report.problems.size(), 1u) << Lines(report);
  const std::string line = report.problems[0].Line();
  // For the MissingReference row the line must start with "prefabs/levels/level8.json:
  // root.components[0].components[0].enemiesParent.ref: ".
  EXPECT_EQ(line.rfind(file + ": " + c.path(Level(c.level)) + ": ", 0), 0u) << line;
  EXPECT_NE(line.find(c.says), std::string::npos) << line;
  EXPECT_NE(report.Summary().find("1 problem"), std::string::npos) << report.Summary();
}

std::string FirstSpawn(const Json& root) {
  return ChildPath(root, "Enemies") + ".children[0]";
}

// Four walls on the ground around the level's first spawn point.
void WallInFirstSpawn(Json& root) {
  Json& walls = Child(Child(root, "Ground"), "Walls")["children"];
  const Json& at = Child(root, "Enemies")["children"][0]["position"];
  const float x = at[0], z = at[2];
  // Each row is x offset, z offset, x size, z size. Walls 0.4 thick centred 1.5 from the spawn
  // reach from 1.3 to 1.7, and their length of 3.4 spans -1.7 to 1.7, so the corners close and a
  // 2.6 by 2.6 space is left inside.
  const float sides[4][4] = {
      {0, -1.5f, 3.4f, 0.4f}, {0, 1.5f, 3.4f, 0.4f}, {-1.5f, 0, 0.4f, 3.4f}, {1.5f, 0, 0.4f, 3.4f}};
  for (const auto& s : sides) {
    // The extra braces around the collider make "components" an array holding one object.
    walls.push_back({{"name", "Pen"},
                     {"layer", 8},
                     {"position", {x + s[0], 1, z + s[1]}},
                     {"components", {{{"type", "BoxCollider"}, {"size", {s[2], 1, s[3]}}}}}});
  }
}

// Each edit has to cause exactly one problem: a change that also upsets a second check fails the
// test, even if the expected message is there.
const BrokenCase kBroken[] = {
    {"SpawnOffTheMesh", 4,
     [](Json& root) {
       Child(root, "Enemies")["children"][0]["position"] = {7.9, 0, 3};
     },
     FirstSpawn, "off the navigation mesh"},
    {"SpawnWalledIn", 6, WallInFirstSpawn, FirstSpawn, "no path on the navigation mesh"},
    {"SpawnInsideAWall", 4,
     [](Json& root) {
       // Takes the wall's x and z but height 0, which puts the spawn on the ground in the wall's
       // middle.
       const Json& wall = Child(Child(root, "Ground"), "Walls")["children"][0]["position"];
       Child(root, "Enemies")["children"][0]["position"] = {wall[0], 0, wall[2]};
     },
     FirstSpawn, "stands inside wall 'North'"},
    {"TwoSpawnsInOnePlace", 6,
     [](Json& root) {
       Json& spawns = Child(root, "Enemies")["children"];
       // The later of the two spawns is reported, and the message names the earlier one.
       spawns[1]["position"] = spawns[0]["position"];
     },
     [](const Json& root) { return ChildPath(root, "Enemies") + ".children[1]"; },
     "units from spawn point 'Spawn0'"},
    {"StartInsideAnObstacle", 6,
     [](Json& root) {
       // The block is added where the player starts, yet the problem is expected at PlayerStart,
       // with the obstacle only named in the message.
       Child(root, "Obstacles")["children"].push_back(
           {{"instance", "obstacle"},
            {"name", "Block"},
            {"position", Child(root, "PlayerStart")["position"]}});
     },
     [](const Json& root) { return ChildPath(root, "PlayerStart"); },
     "stands inside obstacle 'Block'"},
    {"MissingReference", 8,
     [](Json& root) {
       // A name that matches nothing is reported at the reference's "ref" key, while a null
       // reference, as in the next row, is reported at the field itself.
       LevelRecord(root)["enemiesParent"] = {{"ref", "Enemiez"}};
     },
     [](const Json&) { return std::string("root.components[0].components[0].enemiesParent.ref"); },
     "no object \"Enemiez\""},
    {"NullReference", 9, [](Json& root) { LevelRecord(root)["ObstacleParent"] = nullptr; },
     [](const Json&) { return std::string("root.components[0].components[0].ObstacleParent"); },
     "required reference LevelComponent.ObstacleParent is not set"},
};

TEST_F(ContentValidator, EveryBrokenFileIsReportedAndAnUnlistedLevelIsAWarning) {
  // The misspelt keys are added beside the correct ones, so nothing is missing and the unknown key
  // is the only fault in each file.
  EditLevel(3, [](Json& root) { root["nmae"] = "Level3"; });
  EditLevel(7, [](Json& root) { LevelRecord(root)["levle"] = 7; });
  test_support::WriteFile(dir_.path() / "assets/audio/drop.json",
                          R"({"type": "SoundEffect", "wave": "sinus"})");
  // A valid level that no GameMain lists, so it gives a warning and leaves the problem count at
  // three.
  test_support::WriteFile(dir_.path() / "prefabs/levels/level99.json",
                          test_support::ReadFile(kShipped / "prefabs/levels/level1.json"));
  ValidationReport report = ValidateContent(dir_.path());
  const std::string text = Lines(report);
  ASSERT_EQ(report.problems.size(), 3u) << text;
  EXPECT_NE(text.find("assets/audio/drop.json: wave: "), std::string::npos) << text;
  EXPECT_NE(text.find("prefabs/levels/level3.json: root.nmae: "), std::string::npos) << text;
  EXPECT_NE(text.find("prefabs/levels/level7.json: root.components[0].components[0].levle: "),
            std::string::npos)
      << text;
  ASSERT_EQ(report.warnings.size(), 1u) << text;
  EXPECT_EQ(report.warnings[0].file, "prefabs/levels/level99.json");
  EXPECT_NE(report.Summary().find("3 problems"), std::string::npos) << report.Summary();
}

// The game places the last template carrying the stored number: the content plays, but one
// level is never seen.
TEST_F(ContentValidator, TwoLevelsWithOneNumberAreAWarning) {
  // Levels 6 and 7 now both carry 6. The report stays ok, and the one warning is filed under
  // level6.json, the level that would never be seen.
  EditLevel(7, [](Json& root) { LevelRecord(root)["level"] = 6; });
  ValidationReport report = ValidateContent(dir_.path());
  EXPECT_TRUE(report.ok()) << Lines(report);
  ASSERT_EQ(report.warnings.size(), 1u) << Lines(report);
  EXPECT_EQ(report.warnings[0].file, "prefabs/levels/level6.json");
  EXPECT_NE(report.warnings[0].what.find("also carried by prefabs/levels/level7.json"),
            std::string::npos)
      << report.warnings[0].what;
}

INSTANTIATE_TEST_SUITE_P(Levels, BrokenCopy, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
