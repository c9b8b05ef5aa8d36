// What the game does with files that are not what they seem, recording headers of the wrong
// shape or out of bounds, outputs that would land on a link or on another file of the run,
// control characters in what a message quotes, and content past the caps on children and on
// the objects of a template. Every run is bounded by `timeout`: a read that blocks or never
// ends shows as status 124.

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/process/looptrap_run.h"

namespace {

using test_process::LooptrapProcess;
using test_process::ReadFile;
using test_process::RunResult;
using test_process::WriteFile;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// The longest a healthy run of these cases takes is a few seconds under the sanitizers.
constexpr const char* kBounded = "timeout 120";

// One run of the game: setup fills an empty folder and gives the arguments, then the exit status,
// standard error and finally the files are checked, in that order.
struct Case {
  const char* name;
  // Prepares the test folder; returns the arguments after --data-dir.
  std::function<std::string(const fs::path& dir)> setup;
  // In this table 0 means that the run went through, even if a bad save was reported on the way,
  // and 2 that the input or the arguments were refused.
  int status;
  // Each part is searched for on its own, so their order in the output does not matter; with an
  // empty list the text is not compared.
  std::vector<std::string> errHas;  // substrings of standard error
  // Checks after the run (files left as they must be); may be empty.
  std::function<void(const fs::path& dir)> after;
};

// Works on a copy so that the edits leave the source content alone. Call it once per case:
// fs::copy with these options does not overwrite, and throws if the files are already there.
fs::path CopyContent(const fs::path& dir) {
  fs::copy(LOOPTRAP_SOURCE_CONTENT, dir / "content", fs::copy_options::recursive);
  return dir / "content";
}

// Rewrites the whole file from the parsed document. Control characters put in by an edit are
// written as JSON escapes, so the file stays valid JSON and the raw characters appear only once it
// is parsed again.
void EditJson(const fs::path& file, const std::function<void(Json&)>& edit) {
  Json doc = Json::parse(ReadFile(file));
  edit(doc);
  WriteFile(file, doc.dump(1));
}

// `file` is relative to the content folder and must exist there, since EditJson reads it before
// the edit. The arguments point --content at the edited copy.
std::string ContentWith(const fs::path& dir, const char* file,
                        const std::function<void(Json&)>& edit) {
  fs::path content = CopyContent(dir);
  EditJson(content / file, edit);
  return "--headless --frames 12 --content '" + content.string() + "'";
}

// A content file swapped for a special file: a named pipe, or a link to a device.
std::string ContentFileAs(const fs::path& dir, const char* file, const char* linkTarget) {
  fs::path content = CopyContent(dir);
  // The path must be free first: neither create_symlink nor mkfifo replaces an existing file.
  fs::remove(content / file);
  // A null target asks for the named pipe. Opening a pipe to read waits for a writer, and none
  // comes here; /dev/zero opens at once but has no end. So one kind tests for blocking and the
  // other for endless reading.
  if (linkTarget != nullptr) {
    fs::create_symlink(linkTarget, content / file);
  } else {
    ::mkfifo((content / file).c_str(), 0644);
  }
  return "--headless --frames 12 --content '" + content.string() + "'";
}

std::string SaveAs(const fs::path& dir, const char* linkTarget) {
  // The data folder is made here because the case starts from an empty folder and the link or pipe
  // needs a parent.
  fs::create_directories(dir / "data");
  if (linkTarget != nullptr) {
    fs::create_symlink(linkTarget, dir / "data" / "prefs.json");
  } else {
    ::mkfifo((dir / "data" / "prefs.json").c_str(), 0644);
  }
  return "--headless --frames 5";
}

std::string SaveHolding(const fs::path& dir, const std::string& record) {
  // The save is JSON within JSON: SaveKey holds the record as a string, not as an object. For
  // level 0 the file reads {"SaveKey":"{\"level\":0}"}, so the outer document is valid and only
  // the record inside is at fault.
  WriteFile(dir / "data" / "prefs.json", Json{{"SaveKey", record}}.dump());
  return "--headless --frames 5";
}

// A recording with `header` before two events of level 1.
std::string Recording(const fs::path& dir, const std::string& header) {
  // `header` may span several lines, and the numbers in the expected errors count from its first
  // one: with "# frames 60" ahead of a bad level line, the message names rec.input:2.
  // RecordingOverTheScriptItReplays repeats the two event lines, so change them together.
  WriteFile(dir / "rec.input", header + "\n20 down 375 400\n40 up 375 500\n");
  return "--headless --input '" + (dir / "rec.input").string() + "'";
}

// Puts the special file at the path where Recording would write its text. Nothing has to be
// removed first, as the case folder starts empty.
std::string ScriptAs(const fs::path& dir, const char* linkTarget) {
  if (linkTarget != nullptr) {
    fs::create_symlink(linkTarget, dir / "rec.input");
  } else {
    ::mkfifo((dir / "rec.input").c_str(), 0644);
  }
  return "--headless --input '" + (dir / "rec.input").string() + "'";
}

void SaveWasStartedAfresh(const fs::path& dir) {
  // symlink_status looks at the entry itself and not at what it points to, so a link that was
  // moved aside counts as kept whatever its target is.
  EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "data" / "prefs.json.bad")))
      << "the save as it was is kept aside";
  // Read only when it is a plain file: the test must not hang on what the game must not.
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "data" / "prefs.json")));
  // Compares the inner record as text, so its exact spelling counts, not only the level in it.
  EXPECT_EQ(Json::parse(ReadFile(dir / "data" / "prefs.json"))["SaveKey"], "{\"level\":1}");
}

// For a file that the run had to leave alone: it compares the whole text, so an emptied or
// extended file fails as well.
void Unchanged(const fs::path& file, const std::string& text) {
  EXPECT_EQ(ReadFile(file), text) << file << " was written through";
}

// These are std::string so that a row can write "rec.input:1: " + in front of them. They are
// matched as substrings, which is why kSeedShape can stop at "to" and kScreenShape at "from",
// ahead of the numbers that follow in the message.
const std::string kFramesShape = "expected '# frames N', N a number of frames from 0 to 216000";
const std::string kSeedShape = "expected '# seed N', N a whole number from -2147483648 to";
const std::string kLevelShape = "expected '# level N', N a level number from 1 to 2147483647";
const std::string kScreenShape = "expected '# screen W H', W and H whole numbers of pixels from";
const std::string kContentShape = "expected '# content D', D a digest of 16 hex digits";

// Each row gives name, setup, status, error parts and the check afterwards, where nullptr stands
// for no check. A bad save is reported but the run goes on with status 0, while bad content or a
// bad script ends with status 2.
std::vector<Case> Cases() {
  std::vector<Case> cases = {
      // The save as a special file: never read, kept aside, level 1.
      {"SaveIsALinkToDevZero",
       [](const fs::path& d) { return SaveAs(d, "/dev/zero"); },
       0,
       {"prefs.json: expected a regular file, got a character device"},
       SaveWasStartedAfresh},
      {"SaveIsALinkToDevUrandom",
       [](const fs::path& d) { return SaveAs(d, "/dev/urandom"); },
       0,
       {"prefs.json: expected a regular file, got a character device"},
       SaveWasStartedAfresh},
      {"SaveIsANamedPipe",
       [](const fs::path& d) { return SaveAs(d, nullptr); },
       0,
       {"prefs.json: expected a regular file, got a named pipe"},
       SaveWasStartedAfresh},
      {"SaveHoldsLevelZero",
       [](const fs::path& d) { return SaveHolding(d, R"({"level":0})"); },
       0,
       {"level: expected a level number from 1 to 2147483647, got 0"},
       SaveWasStartedAfresh},
      {"SaveHoldsANegativeLevel",
       [](const fs::path& d) { return SaveHolding(d, R"({"level":-5})"); },
       0,
       {"level: expected a level number from 1 to 2147483647, got -5"},
       SaveWasStartedAfresh},
      // Content, scripts and recordings as special files: refused, never waited on.
      {"ContentFileIsANamedPipe",
       [](const fs::path& d) { return ContentFileAs(d, "prefabs/enemy.json", nullptr); },
       2,
       {"prefabs/enemy.json: expected a regular file, got a named pipe"},
       nullptr},
      {"ContentFileIsALinkToDevZero",
       [](const fs::path& d) { return ContentFileAs(d, "prefabs/enemy.json", "/dev/zero"); },
       2,
       {"prefabs/enemy.json: expected a regular file, got a character device"},
       nullptr},
      {"ScriptIsANamedPipe",
       [](const fs::path& d) { return ScriptAs(d, nullptr); },
       2,
       {"rec.input: cannot read the input script: expected a regular file, got a named pipe"},
       nullptr},
      {"ScriptIsALinkToDevZero",
       [](const fs::path& d) { return ScriptAs(d, "/dev/zero"); },
       2,
       {"rec.input: cannot read the input script: expected a regular file, got a character"},
       nullptr},
      // Header numbers, bounded as the options and the event lines are.
      {"HeaderFramesPastAnHour",
       [](const fs::path& d) { return Recording(d, "# frames 9223372036854775807"); },
       2,
       {"rec.input:1: " + kFramesShape},
       nullptr},
      {"HeaderFramesOneTooMany",
       [](const fs::path& d) { return Recording(d, "# frames 216001"); },
       2,
       {"rec.input:1: " + kFramesShape},
       nullptr},
      {"HeaderLevelZero",
       [](const fs::path& d) { return Recording(d, "# level 0"); },
       2,
       {"rec.input:1: " + kLevelShape},
       nullptr},
      {"HeaderLevelPastInt",
       [](const fs::path& d) { return Recording(d, "# level 2147483648"); },
       2,
       {"rec.input:1: " + kLevelShape},
       nullptr},
      {"HeaderSeedPastInt",
       [](const fs::path& d) { return Recording(d, "# seed 2147483648"); },
       2,
       {"rec.input:1: " + kSeedShape},
       nullptr},
      {"HeaderScreenZero",
       [](const fs::path& d) { return Recording(d, "# screen 0 1335"); },
       2,
       {"rec.input:1: " + kScreenShape},
       nullptr},
      {"HeaderScreenTooWide",
       [](const fs::path& d) { return Recording(d, "# screen 16385 10"); },
       2,
       {"rec.input:1: " + kScreenShape},
       nullptr},
      // Header shapes: a comment led by a header key is a header line, exactly.
      {"HeaderSeedWithAnExtraWord",
       [](const fs::path& d) { return Recording(d, "# seed 7 x"); },
       2,
       {"rec.input:1: " + kSeedShape, "got '# seed 7 x'"},
       nullptr},
      {"HeaderLevelWithAnExtraWord",
       [](const fs::path& d) { return Recording(d, "# level 2 x"); },
       2,
       {"rec.input:1: " + kLevelShape},
       nullptr},
      {"HeaderWithTwoSpacesBeforeTheKey",
       [](const fs::path& d) { return Recording(d, "#  seed 7"); },
       2,
       {"rec.input:1: " + kSeedShape},
       nullptr},
      {"HeaderWithoutASpaceAfterTheHash",
       [](const fs::path& d) { return Recording(d, "#seed 7"); },
       2,
       {"rec.input:1: " + kSeedShape},
       nullptr},
      {"HeaderLevelFollowedByBinaryJunk",
       [](const fs::path& d) { return Recording(d, "# frames 60\n# level \x01\x7f\x1b[2J"); },
       2,
       {"rec.input:2: " + kLevelShape, "got '# level \\x01\\x7f\\x1b[2J'"},
       nullptr},
      {"HeaderContentWithAnExtraWord",
       [](const fs::path& d) { return Recording(d, "# content 0000000000000000 x"); },
       2,
       {"rec.input:1: " + kContentShape},
       nullptr},
      {"HeaderContentNotADigest",
       [](const fs::path& d) { return Recording(d, "# content zz"); },
       2,
       {"rec.input:1: " + kContentShape},
       nullptr},
      {"HeaderSeedTwice",
       [](const fs::path& d) { return Recording(d, "# seed 1\n# level 1\n# seed 2"); },
       2,
       {"rec.input:3: '# seed' is given twice in the header"},
       nullptr},
      {"OtherCommentsStayComments",
       [](const fs::path& d) {
         // A header key counts only as a whole word: "levels" is not "level", and "seed:" with its
         // colon is not "seed". These lines and the bare "#" are therefore skipped, and the
         // recording plays with status 0.
         return Recording(d, "# played by hand\n# levels are hard\n#\n# seed: later");
       },
       0,
       {},
       nullptr},
      // Links in the schema folder: replaced, never followed.
      {"SchemaFolderWithLinks",
       [](const fs::path& d) {
         fs::create_directories(d / "schema");
         fs::create_directories(d / "outside");
         WriteFile(d / "outside" / "target.txt", "keep");
         // Two kinds of link are tried. Writing through this one would overwrite "keep" in the
         // target; writing through the next, whose target does not exist, would create a file in
         // the outside folder.
         fs::create_symlink(d / "outside" / "target.txt", d / "schema" / "prefab.schema.json");
         fs::create_symlink(d / "outside" / "created.json", d / "schema" / "scene.schema.json");
         return "--print-schema '" + (d / "schema").string() + "'";
       },
       0,
       {},
       [](const fs::path& d) {
         Unchanged(d / "outside" / "target.txt", "keep");
         EXPECT_FALSE(fs::exists(d / "outside" / "created.json")) << "a dangling link was followed";
         // Asked of the entry itself: a link left in place would fail here even if its target were
         // a regular file.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "schema" / "prefab.schema.json")));
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "schema" / "scene.schema.json")));
       }},
      // Outputs on one path with another output, the script or the save: refused before the run.
      {"EventsAndRecordingOnOnePath",
       [](const fs::path& d) {
         // The old text shows whether the refusal came in time: opening the file for either output
         // before comparing the paths would have emptied it.
         WriteFile(d / "run.out", "old");
         return "--headless --frames 5 --events '" + (d / "run.out").string() + "' --record '" +
                (d / "run.out").string() + "'";
       },
       2,
       {"--events", "--record", "are one file"},
       [](const fs::path& d) { Unchanged(d / "run.out", "old"); }},
      {"RecordingOverTheScriptItReplays",
       [](const fs::path& d) {
         std::string args = Recording(d, "# seed 1");
         // The extra "." spells the same file another way, dir/./rec.input against dir/rec.input,
         // so comparing the two paths as plain text would not find the clash.
         return args + " --record '" + (d / "." / "rec.input").string() + "'";
       },
       2,
       {"--input", "--record", "are one file"},
       [](const fs::path& d) {
         Unchanged(d / "rec.input", "# seed 1\n20 down 375 400\n40 up 375 500\n");
       }},
      {"EventsOverTheSave",
       [](const fs::path& d) {
         // The setup writes no save, so the refusal does not depend on one being there beforehand.
         return "--headless --frames 5 --events '" + (d / "data" / "prefs.json").string() + "'";
       },
       2,
       {"--events", "the save in --data-dir", "are one file"},
       nullptr},
      {"EventsAtALink",
       [](const fs::path& d) {
         // An events file at a link is refused with status 2, unlike a recording at a link, which
         // the next case expects to succeed by replacing the link.
         WriteFile(d / "target.txt", "keep");
         fs::create_symlink(d / "target.txt", d / "events.jsonl");
         return "--headless --frames 5 --events '" + (d / "events.jsonl").string() + "'";
       },
       2,
       {"events.jsonl: cannot open for writing: it is a symbolic link, which is not followed"},
       [](const fs::path& d) { Unchanged(d / "target.txt", "keep"); }},
      {"RecordingAtALinkReplacesTheLink",
       [](const fs::path& d) {
         WriteFile(d / "target.txt", "keep");
         fs::create_symlink(d / "target.txt", d / "run.input");
         return "--headless --frames 5 --record '" + (d / "run.input").string() + "'";
       },
       0,
       {},
       [](const fs::path& d) {
         Unchanged(d / "target.txt", "keep");
         // The link has to be gone, with a regular file in its place; together with the unchanged
         // target this shows that the recording was not written through it.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "run.input")));
         EXPECT_THAT(ReadFile(d / "run.input"), HasSubstr("# frames 5"));
       }},
      // Control characters in what a message quotes are shown, not sent to the terminal.
      {"ControlCharactersInAContentKey",
       [](const fs::path& d) {
         // The key holds an escape, a bell and a carriage return. The message must show them as
         // \x1b, \x07 and \x0d, with the carriage return in hex like the others.
         return ContentWith(d, "assets/settings/GameSettings.json",
                            [](Json& j) { j["\x1b]0;owned\x07\rX"] = 1; });
       },
       2,
       {"assets/settings/GameSettings.json", "\\x1b]0;owned\\x07\\x0dX"},
       nullptr},
      {"ControlCharactersInAScriptLine",
       [](const fs::path& d) {
         // The escape character sits inside the event word, so the error has to quote the broken
         // word to be of use, and must do so in escaped form.
         WriteFile(d / "rec.input", "1 d\x1bwn 1 2\n");
         return "--headless --input '" + (d / "rec.input").string() + "'";
       },
       2,
       {"rec.input:1: ", "d\\x1bwn"},
       nullptr},
      // Caps on children and on the objects of a template.
      {"TooManyChildrenOnOneObject",
       [](const fs::path& d) {
         return ContentWith(d, "prefabs/player.json", [](Json& j) {
           // A reference, so that the children pushed below land in the document itself and not in
           // a copy.
           Json& children = j["root"]["children"][0]["children"];
           // Tops up whatever the file already has to exactly 4097, one more than the cap, which
           // is the count that the message must give.
           while (children.size() < 4097) {
             children.push_back({{"name", "Extra"}});
           }
         });
       },
       2,
       {"prefabs/player.json: root.children[0].children: expected at most 4096 children on one "
        "object, got 4097"},
       nullptr},
      {"TooManyObjectsInATemplate",
       [](const fs::path& d) {
         return ContentWith(d, "prefabs/enemy.json", [](Json& j) {
           // Two groups of 2600 stay below the 4096 children allowed on one object, but their 5200
           // objects together exceed the 5000 of a template, so only the second cap can be hit. It
           // is reached within the second group, whose index is the 2 in the expected path; the
           // index inside the group is left open, as it depends on what the template already
           // holds.
           for (int group = 0; group < 2; ++group) {
             Json holder = {{"name", "Group"}, {"children", Json::array()}};
             for (int i = 0; i < 2600; ++i) {
               holder["children"].push_back({{"name", "Extra"}});
             }
             // push_back stores a copy of the holder, so the group must be filled before this
             // line.
             j["root"]["children"].push_back(holder);
           }
         });
       },
       2,
       {"prefabs/enemy.json: root.children[2].children[",
        "expected at most 5000 objects in one "
        "template"},
       nullptr},
      // Messages give both bounds; the help names every exit status.
      {"LevelOptionPastInt",
       [](const fs::path&) { return std::string("--headless --frames 1 --level 2147483648"); },
       2,
       {"--level: expected a level number from 1 to 2147483647, got \"2147483648\""},
       nullptr},
  };
  return cases;
}

TEST_F(LooptrapProcess, HardeningCases) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // All cases share the folder of this one test. A link, pipe or save left by the case before
    // would make the next setup fail or change what its run reads.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string args = c.setup(dir);
    RunResult run = Looptrap(args, kBounded);
    // An EXPECT, so that one failing case does not stop the rest. A run cut off by the time limit
    // shows here as 124, which no row expects.
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const std::string& part : c.errHas) {
      EXPECT_THAT(run.err, HasSubstr(part));
    }
    // Checked for every case, not only for those that quote control characters. The newline is not
    // in the list, since it ends the lines of a message.
    for (char control : {'\x1b', '\x07', '\r', '\x01'}) {
      EXPECT_THAT(run.err, Not(HasSubstr(std::string(1, control)))) << "a raw control character";
    }
    // An empty std::function tests as false; calling it would throw std::bad_function_call.
    if (c.after) {
      c.after(dir);
    }
  }
}

// The help is looked for on standard output, whereas the cases above look for their messages on
// standard error. The status comes first as an ASSERT, because the text means little if the run
// failed.
TEST_F(LooptrapProcess, HelpNamesEveryExitStatus) {
  RunResult run = Looptrap("--help");
  ASSERT_EQ(run.status, 0);
  EXPECT_THAT(run.out, HasSubstr("0 for a normal run"));
  EXPECT_THAT(run.out, HasSubstr("2 for bad arguments"));
  EXPECT_THAT(run.out, HasSubstr("1 for a failure while running"));
}

}  // namespace
