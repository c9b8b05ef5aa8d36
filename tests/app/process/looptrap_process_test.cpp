/*
 * Runs the game executable as a shell command and judges it by exit status, standard output,
 * standard error and the files it leaves. The fixture gives each test a folder of its own, so a
 * script, content or an old save is written there before Looptrap is called, and that call returns
 * once the process has ended. Refused arguments, scripts and content give status 2, failures of
 * the run itself status 1. Content faults come from a table whose rows each edit one file in a
 * copy of the shipped content. Event streams are parsed line by line and searched by some of their
 * keys.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app/process/looptrap_run.h"

namespace {

using test_process::LooptrapProcess;
using test_process::ReadFile;
using test_process::RunResult;
using test_process::WriteFile;

using ::testing::HasSubstr;

namespace fs = std::filesystem;

TEST_F(LooptrapProcess, BadArgumentsExitWithStatusTwoAndOneLine) {
  // The arguments go into the shell command unquoted, so "--frames ten" reaches the game as two
  // words. Each message is a fragment that standard error must contain, not the full line.
  const std::pair<const char*, const char*> cases[] = {
      {"--frames ten", "--frames"},
      {"--headless", "--headless needs --frames"},
      {"--bogus", "unknown option --bogus"},
      {"--headless --frames 1 --content /nonexistent-content", "/nonexistent-content"},
      {"--headless --frames 1 --events /nonexistent-folder/e.jsonl", "/nonexistent-folder"},
      {"--headless --input /nonexistent.input", "/nonexistent.input"},
  };
  for (const auto& [args, message] : cases) {
    // The rows share the same assertions, so the trace is what tells which row failed.
    SCOPED_TRACE(args);
    RunResult run = Looptrap(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(message));
    // LineCount counts newline characters: a message without a final newline counts as 0 and fails
    // just as two lines do.
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST_F(LooptrapProcess, FailuresWhileRunningExitWithStatusOneAndOneLine) {
  // `environment` is put before the executable in the command. An empty one changes nothing, while
  // "env -u ..." starts the game through env with those variables removed.
  struct Case {
    const char* environment;
    const char* args;
    const char* message;
  };
  // /dev/full can be opened but refuses writes for lack of space, so this fails while running,
  // with status 1, unlike an events file in a missing folder, which gives 2. The second row
  // removes both display variables so that it also holds on a desktop machine.
  const Case cases[] = {
      {"", "--headless --frames 3 --events /dev/full",
       "--events /dev/full: cannot write: No space left on device"},
      {"env -u DISPLAY -u WAYLAND_DISPLAY", "--frames 3",
       "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); --headless "
       "runs without one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult run = Looptrap(c.args, c.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
  }
}

TEST_F(LooptrapProcess, AScriptFrameFarInTheFutureIsRefusedBeforeTheRun) {
  // 2000000000 still fits a signed 32-bit integer (at most 2147483647), so the script is refused
  // for the frame's distance and not for an unreadable number. The valid first line makes 2 the
  // line to report.
  WriteFile(dir / "long.input", "1 down 10 10\n2000000000 up 10 10\n");
  // The path is in single quotes because the shell splits the arguments: a temporary folder with a
  // space in its name stays one word.
  RunResult run = Looptrap("--headless --input '" + (dir / "long.input").string() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("long.input:2: frame 2000000000 is past the last frame"));
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
}

TEST_F(LooptrapProcess, HelpExitsNormally) {
  RunResult run = Looptrap("--help");
  EXPECT_EQ(run.status, 0);
  // The help text belongs on standard output, while complaints about arguments go to standard
  // error.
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
  // WriteFile creates the missing folders, so this content root holds nothing but one scene, whose
  // object has a number for a name. The run must still end with a single line.
  WriteFile(dir / "content" / "scenes" / "MainScene.json", "{\"objects\": [{\"name\": 3}]}");
  RunResult run = Looptrap("--headless --frames 1 --content '" + (dir / "content").string() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("scenes/MainScene.json"));
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
}

TEST_F(LooptrapProcess, ValidateExitsTwoWithOneLinePerProblem) {
  // Without --content the game checks the content it finds by itself, which has to pass.
  RunResult good = Looptrap("--validate");
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_THAT(good.out, HasSubstr("content OK"));

  WriteFile(dir / "content" / "scenes" / "MainScene.json", "{\"objects\": [{\"name\": 3}]}");
  RunResult bad = Looptrap("--validate --content '" + (dir / "content").string() + "'");
  EXPECT_EQ(bad.status, 2);
  // Validation reports on standard output, whereas a run that meets the same fault writes to
  // standard error.
  EXPECT_THAT(bad.out, HasSubstr("scenes/MainScene.json: objects[0].name: expected a string"));
  EXPECT_THAT(bad.out, HasSubstr("1 problem in the content"));
  // Two lines: one for the single problem and one for the closing count.
  EXPECT_EQ(LineCount(bad.out), 2) << bad.out;
}

TEST_F(LooptrapProcess, PrintSchemaWritesTheSchemaFiles) {
  // The test doesn't create the schemas folder, so the game has to. If the file were missing,
  // ReadFile would return an empty string and the parse below would throw, failing the test.
  RunResult run = Looptrap("--print-schema '" + (dir / "schemas").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  nlohmann::json scene = nlohmann::json::parse(ReadFile(dir / "schemas" / "scene.schema.json"));
  EXPECT_EQ(scene["required"], nlohmann::json::array({"objects"}));
}

// A copy of the shipped content under the test folder, edited by `edit` in one file.
struct ContentEdit {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  const char* file;  // relative to the content root
  // Gets the whole parsed document by reference and changes it in place.
  std::function<void(nlohmann::json&)> edit;
  const char* message;  // what standard error must say
};

// Returns a reference into `scene`, so assignments through it edit the document. It holds only
// until the objects array grows, as push_back may move the elements.
nlohmann::json& ObjectNamed(nlohmann::json& scene, const std::string& name) {
  for (auto& object : scene["objects"]) {
    // The default "" lets objects without a name be passed over instead of throwing.
    if (object.value("name", "") == name) {
      return object;
    }
  }
  throw std::runtime_error("the shipped scene has no object " + name);
}

// An edit that writes `value` at the JSON pointer `pointer` ("/root/components/2/radius").
std::function<void(nlohmann::json&)> Set(const char* pointer, const nlohmann::json& value) {
  // `value` is copied into the closure, but `pointer` is kept as a bare pointer, so it must
  // outlive the table, as string literals do. Numbers in the path index arrays, and an object key
  // that is absent is created, so a field the file leaves out can be set too.
  return [pointer, value](nlohmann::json& j) { j[nlohmann::json::json_pointer(pointer)] = value; };
}

// Each row breaks one thing in content that is otherwise as shipped, so the expected message can
// be exact. Indices inside the messages follow the order of the shipped files: reordering objects
// or components there means updating them here.
const ContentEdit kContentFaults[] = {
    {"NoGameMain", "scenes/MainScene.json",
     [](nlohmann::json& j) { ObjectNamed(j, "GameMain")["components"] = nlohmann::json::array(); },
     "scenes/MainScene.json: objects: expected an object with a GameMain component, got none"},
    {"ManyGameMains", "scenes/MainScene.json",
     [](nlohmann::json& j) {
       // Copied by value, since the pushes below may move the array's elements and leave a
       // reference dangling.
       nlohmann::json copy = ObjectNamed(j, "GameMain");
       // A hundred extra copies must still give one line, about the second GameMain, and not one
       // line for each copy.
       for (int i = 0; i < 100; ++i) {
         j["objects"].push_back(copy);
       }
     },
     "expected one GameMain in a scene, got a second one"},
    {"FadeCanvasWithoutItsManager", "resources/CanvasFade.json",
     [](nlohmann::json& j) {
       auto& components = j["root"]["components"];
       for (size_t i = 0; i < components.size(); ++i) {
         if (components[i]["type"] == "FadeManager") {
           // The erase shifts later components down and shrinks the array, so the loop ends here
           // instead of going on with a stale index.
           components.erase(i);
           break;
         }
       }
     },
     "resources/CanvasFade.json: root.components: expected a FadeManager component, got none"},
    {"SettingsWithoutHoleTemplate", "assets/settings/GameSettings.json",
     [](nlohmann::json& j) { j.erase("holeEc"); },
     "assets/settings/GameSettings.json: holeEc: required reference GameSettings.holeEc is not "
     "set"},
    {"EnemyTemplateIsALevel", "assets/settings/GameSettings.json",
     [](nlohmann::json& j) {
       // The reference itself resolves: the prefab exists and has an EntityComponent. Only the
       // kind of template is wrong, which is what the message has to explain.
       j["enemyEc"] = {{"prefab", "levels/level1"}, {"component", "EntityComponent"}};
     },
     "assets/settings/GameSettings.json: enemyEc: expected an enemy template (an EntityComponent "
     "whose components include a CharacterComponent and an EnemyComponent), got the one at "
     "prefabs/levels/level1.json: root.components[0], without a CharacterComponent"},
    {"UnknownShader", "assets/materials/ground.json",
     [](nlohmann::json& j) { j["shader"] = "nosuch"; },
     "assets/materials/ground.json: shader: expected a shader (lit, unlit, gauge, line, hole or "
     "particle), got \"nosuch\""},
    // What the modules check as the level is placed and its parts start, named where written.
    // The enemies are copies of their template, made by the pool.
    {"EnemyAgentRadius", "prefabs/enemy.json", Set("/root/components/2/radius", -1),
     "prefabs/enemy.json: root.components[2].radius: expected a number from 0.01 to 2, got -1"},
    {"WallColliderSize", "prefabs/levels/level1.json",
     [](nlohmann::json& j) {
       nlohmann::json& north = j["root"]["children"][1]["children"][0];
       north["scale"] = {2, 1, 1};
       // 3e38 fits a float, whose largest value is about 3.4e38, but times the scale of 2 it
       // becomes 6e38 and overflows. Neither number is out of range alone.
       north["components"][0]["size"] = {3e38, 1, 0.6};
     },
     "prefabs/levels/level1.json: root.children[1].children[0].components[0]: expected a size "
     "that stays a finite number at the object's scale (2, 1, 1), got one past the range of "
     "float"},
    {"GroundNavMeshCellSize", "prefabs/levels/level1.json",
     Set("/root/children/0/components/1/cellSize", -1),
     "prefabs/levels/level1.json: root.children[0].components[1].cellSize: expected a number "
     "greater than 0, got -1"},
    // The screens are an instance in the scene: their components name the prefab.
    {"CanvasRenderMode", "prefabs/ui/screens.json",
     Set("/root/children/0/components/1/renderMode", 1),
     "prefabs/ui/screens.json: root.children[0].components[1].renderMode: expected 0 "
     "(ScreenSpaceOverlay), got 1; drawn as an overlay"},
    {"LabelFontSize", "prefabs/ui/screens.json",
     Set("/root/children/0/children/0/children/0/children/0/components/1/fontSize", 0),
     "prefabs/ui/screens.json: root.children[0].children[0].children[0].children[0]."
     "components[1].fontSize: expected a size greater than 0, got 0; not drawn"},
    {"GameMainLevelIsNoLevel", "scenes/MainScene.json",
     [](nlohmann::json& j) {
       // enemy.json does have an EntityComponent, at index 3, so the lookup succeeds and the
       // missing LevelComponent is the fault.
       ObjectNamed(j, "GameMain")["components"][0]["levels"][0] = {
           {"prefab", "enemy"}, {"component", "EntityComponent"}};
     },
     "scenes/MainScene.json: objects[5].components[0].levels[0]: expected a level template (an "
     "EntityComponent whose components include a LevelComponent), got the one at "
     "prefabs/enemy.json: root.components[3], without a LevelComponent"},
    {"StateWithoutName", "assets/animation/character_controller.json",
     [](nlohmann::json& j) { j["states"][0].erase("name"); },
     "assets/animation/character_controller.json: states[0].name"},
};

// Adds a table row as parameter to the fixture, which brings the temporary folder and Looptrap.
class ContentFaults : public LooptrapProcess, public ::testing::WithParamInterface<ContentEdit> {};

TEST_P(ContentFaults, EndTheRunWithStatusTwoAndOneLineNamingTheFile) {
  const ContentEdit& c = GetParam();
  const char* shipped = std::getenv("LOOPTRAP_CONTENT");
  // ASSERT leaves the test here, before the null pointer could be turned into a path.
  ASSERT_NE(shipped, nullptr) << "the tests run with LOOPTRAP_CONTENT set";
  fs::copy(shipped, dir / "content", fs::copy_options::recursive);
  const fs::path file = dir / "content" / c.file;
  nlohmann::json json = nlohmann::json::parse(ReadFile(file));
  c.edit(json);
  WriteFile(file, json.dump());
  // 30 frames give the level time to be placed and its parts to start, where some rows are first
  // noticed. Those also end with status 2, because the cause is still the content.
  RunResult run = Looptrap("--headless --frames 30 --content '" + (dir / "content").string() + "'");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_THAT(run.err, HasSubstr(c.message));
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Table, ContentFaults, ::testing::ValuesIn(kContentFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Every line of an event stream as JSON; fails the test on a line that is not an object with a
// frame and a type.
std::vector<nlohmann::json> EventLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The last argument turns off exceptions: a bad line gives a discarded value, which is no
    // object, and the check below reports it with its text.
    nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(json.is_object() && json.contains("frame") && json.contains("type")) << line;
    lines.push_back(json);
  }
  return lines;
}

// True if one line has all the keys of `wanted` with equal values. Other keys are ignored, so
// {"type": "level", "level": 1} matches at whatever frame it happens.
bool HasEvent(const std::vector<nlohmann::json>& lines, const nlohmann::json& wanted) {
  for (const auto& line : lines) {
    bool all = true;
    for (const auto& [key, value] : wanted.items()) {
      // The && keeps line[key] from being read when the key is absent, which a const object
      // doesn't allow.
      all = all && line.contains(key) && line[key] == value;
    }
    if (all) {
      return true;
    }
  }
  return false;
}

TEST_F(LooptrapProcess, HeadlessRunStartsLevelOneAndWritesTheSave) {
  // "--events -" sends the stream to standard output, where Looptrap captures it.
  RunResult run = Looptrap("--headless --frames 120 --events -");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<nlohmann::json> lines = EventLines(run.out);
  EXPECT_TRUE(HasEvent(lines, {{"frame", 0}, {"type", "scene"}, {"name", "MainScene"}}));
  // The save is JSON text inside a string, so it is compared as a string, braces and quotes
  // included.
  EXPECT_TRUE(HasEvent(lines, {{"type", "prefs"}, {"key", "SaveKey"}, {"value", "{\"level\":1}"}}));
  // Analytics carries the level as the string "1" and the level event as the number 1. JSON
  // comparison tells them apart.
  EXPECT_TRUE(HasEvent(lines, {{"type", "analytics"}, {"event", "level_start"}, {"level", "1"}}));
  EXPECT_TRUE(HasEvent(lines, {{"type", "level"}, {"level", 1}}));
  auto prefs = nlohmann::json::parse(ReadFile(dir / "data" / "prefs.json"));
  EXPECT_EQ(prefs["SaveKey"], "{\"level\":1}");
}

TEST_F(LooptrapProcess, SameSeedGivesTheSameEventStream) {
  RunResult first = Looptrap("--headless --frames 90 --seed 7 --events -");
  // The first run leaves a save behind. Without removing it the second run would start from a
  // different state and the streams could differ for that reason alone.
  fs::remove_all(dir / "data");
  RunResult second = Looptrap("--headless --frames 90 --seed 7 --events -");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  // Two empty streams would be equal as well.
  EXPECT_FALSE(first.out.empty());
  EXPECT_EQ(first.out, second.out);
}

TEST_F(LooptrapProcess, UnreadableSaveStartsANewRecordAndKeepsTheOldFile) {
  // Both the file and the string inside it are valid JSON. Only the type of `level` is wrong, so
  // the damage shows when the record is read, not when the file is parsed.
  const std::string damaged = R"({"SaveKey": "{\"level\": \"three\"}"})";
  WriteFile(dir / "data" / "prefs.json", damaged);
  RunResult run = Looptrap("--headless --frames 5");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("prefs.json"));
  EXPECT_THAT(run.err, HasSubstr("SaveKey"));
  // The old file must survive byte for byte, while prefs.json gets the new record.
  EXPECT_EQ(ReadFile(dir / "data" / "prefs.json.bad"), damaged);
  auto prefs = nlohmann::json::parse(ReadFile(dir / "data" / "prefs.json"));
  EXPECT_EQ(prefs["SaveKey"], "{\"level\":1}");
}

}  // namespace
