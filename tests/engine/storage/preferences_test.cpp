/*
 * Checks a store of string keys and values that is loaded from prefs.json when constructed,
 * changed in memory, and written back only by Save. Tests usually save with one object and read
 * with a second one on the same folder, so the second sees just what reached the disk. Many then
 * list the folder, because temporary files, kept copies and links planted there are part of the
 * behaviour. Failures are counted through the captured error lines, as the store reports a run of
 * them once rather than on each call.
 */
#include "engine/storage/preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/storage/temp_folder.h"
#include "tests/support/error_log.h"

namespace engine {
namespace {

using test::FileNames;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using test_support::ErrorLog;

// A fresh folder and error log for each test. File only builds the path; the file does not exist
// until something writes it.
class PreferencesTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder.path() / "prefs.json"; }
  TempFolder folder;
  ErrorLog errors;
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndAReload) {
  {
    // The inner scope ends before the reload, so nothing can be shared through this object.
    Preferences prefs(folder.path());
    EXPECT_FALSE(prefs.HasKey("SaveKey"));
    prefs.SetString("SaveKey", "{\"level\":2}");
    // Quotes, line breaks and UTF-8 bytes have to survive escaping in keys as well as in values.
    prefs.SetString("odd \"key\"\n", "line one\nline two \xC3\xA9");
    prefs.SetString("gone", "x");
    prefs.DeleteKey("gone");
    ASSERT_TRUE(prefs.Save());
  }
  Preferences again(folder.path());
  EXPECT_EQ(again.GetString("SaveKey"), "{\"level\":2}");
  EXPECT_EQ(again.GetString("odd \"key\"\n"), "line one\nline two \xC3\xA9");
  EXPECT_FALSE(again.HasKey("gone"));
  EXPECT_EQ(again.GetString("gone", "fallback"), "fallback");
  // The file is a JSON object of strings, readable by any JSON reader.
  auto json = nlohmann::json::parse(ReadFile(File()));
  ASSERT_TRUE(json.is_object());
  // "gone" was set and deleted before the save, so two keys are left.
  EXPECT_EQ(json.size(), 2u);
  EXPECT_EQ(json["SaveKey"], "{\"level\":2}");
  EXPECT_TRUE(errors.lines.empty());
}

TEST_F(PreferencesTest, UnsavedChangesAreNotOnDisk) {
  {
    Preferences prefs(folder.path());
    prefs.SetString("SaveKey", "1");
    ASSERT_TRUE(prefs.Save());
    // Dropped when the object goes out of scope: destruction does not save.
    prefs.SetString("SaveKey", "2");
  }
  EXPECT_EQ(Preferences(folder.path()).GetString("SaveKey"), "1");
}

TEST_F(PreferencesTest, ReplacingTheFileLeavesNoTemporaryFile) {
  // A temporary file left by a crash mid-write is replaced, not read.
  WriteFile(folder.path() / "prefs.json.tmp", "{\"half\":");
  Preferences prefs(folder.path());
  // The first save creates prefs.json and the next two replace it; neither way may leave another
  // name behind.
  for (int i = 0; i < 3; ++i) {
    prefs.SetString("SaveKey", std::to_string(i));
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"prefs.json"});
  }
  EXPECT_EQ(Preferences(folder.path()).GetString("SaveKey"), "2");
}

TEST_F(PreferencesTest, ATemporaryNameThatIsALinkIsNeverFollowed) {
  // Someone plants links under the temporary names a writer might use; their targets must not
  // change, and the save still lands in prefs.json.
  TempFolder elsewhere;
  const std::filesystem::path victim = elsewhere.path() / "victim";
  WriteFile(victim, "keep me");
  for (const char* name : {"prefs.json.tmp", "prefs.json.tmp.1", "prefs.json.tmpx"}) {
    std::filesystem::create_symlink(victim, folder.path() / name);
  }
  // The constructor removes regular files with temporary names, yet these links have to stay. The
  // cleanup must therefore tell a link from a file and not go by the name alone.
  Preferences prefs(folder.path());
  prefs.SetString("SaveKey", "{\"level\":2}");
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ReadFile(victim), "keep me");
  EXPECT_EQ(Preferences(folder.path()).GetString("SaveKey"), "{\"level\":2}");
  // The links are not ours to remove either.
  EXPECT_EQ(FileNames(folder.path()),
            (std::set<std::string>{"prefs.json", "prefs.json.tmp", "prefs.json.tmp.1",
                                   "prefs.json.tmpx"}));
}

TEST_F(PreferencesTest, StartRemovesTemporaryFilesAKilledWriterLeft) {
  WriteFile(File(), R"({"SaveKey": "old"})");
  // Covers the plain temporary name and names with numbers added.
  for (const char* name : {"prefs.json.tmp", "prefs.json.tmp.4242.0", "prefs.json.tmp.1.17"}) {
    WriteFile(folder.path() / name, "{\"half\":");
  }
  // Has the same kind of ending but belongs to another file, so the cleanup must match the whole
  // prefs.json.tmp prefix.
  WriteFile(folder.path() / "other.json.tmp.1.0", "not ours");
  // No save follows: loading alone does the cleanup, and it still reads the finished prefs.json.
  Preferences prefs(folder.path());
  EXPECT_EQ(prefs.GetString("SaveKey"), "old");
  EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"prefs.json", "other.json.tmp.1.0"}));
}

TEST_F(PreferencesTest, UnreadableFileStartsEmptyAndIsKeptAsBad) {
  // Balanced brackets, so the text is well-formed and differs from the first case, where the
  // closing brace is missing.
  std::string deep = std::string(200, '[') + std::string(200, ']');
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{\"SaveKey\": \"{\\\"level\\\":3}\""},
      {"empty file", ""},
      {"array", "[\"SaveKey\"]"},
      {"string", "\"SaveKey\""},
      {"number value", "{\"SaveKey\": 3}"},
      {"null value", "{\"a\": \"b\", \"SaveKey\": null}"},
      {"object value", "{\"SaveKey\": {\"level\": 3}}"},
      {"trailing text", "{\"SaveKey\": \"x\"} {}"},
      {"deep nesting", "{\"a\": " + deep + "}"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Each case has its own folder and log; otherwise the copies would get numbered names and the
    // line counts would add up.
    TempFolder dir;
    ErrorLog log;
    WriteFile(dir.path() / "prefs.json", bytes);
    Preferences prefs(dir.path());
    EXPECT_FALSE(prefs.HasKey("SaveKey"));
    // In the null case "a" has a good value, but one bad entry rejects the whole file rather than
    // loading part of it.
    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr((dir.path() / "prefs.json").string()));
    EXPECT_THAT(log.lines[0], HasSubstr("prefs.json.bad"));
    // The copy is byte for byte, so the user's data can still be recovered by hand.
    EXPECT_EQ(ReadFile(dir.path() / "prefs.json.bad"), bytes);

    prefs.SetString("SaveKey", "{\"level\":1}");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(ReadFile(dir.path() / "prefs.json.bad"), bytes);
    EXPECT_EQ(Preferences(dir.path()).GetString("SaveKey"), "{\"level\":1}");
    // The reload just above found a good file and had nothing to report.
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

TEST_F(PreferencesTest, MessageSaysWhatWasWrong) {
  WriteFile(File(), "{\"SaveKey\": 3}");
  Preferences prefs(folder.path());
  ASSERT_EQ(errors.lines.size(), 1u);
  // The message names the key, the kind of value found and the kind expected.
  EXPECT_THAT(errors.lines[0], HasSubstr("\"SaveKey\" is a number, expected a string"));
}

TEST_F(PreferencesTest, EarlierCopiesAreNeverOverwritten) {
  WriteFile(folder.path() / "prefs.json.bad", "first");
  WriteFile(folder.path() / "prefs.json.bad.1", "second");
  WriteFile(File(), "third");
  // The first two names are taken, so the copy gets the next free number, 2, and the log line has
  // to give that name.
  Preferences prefs(folder.path());
  EXPECT_EQ(ReadFile(folder.path() / "prefs.json.bad"), "first");
  EXPECT_EQ(ReadFile(folder.path() / "prefs.json.bad.1"), "second");
  EXPECT_EQ(ReadFile(folder.path() / "prefs.json.bad.2"), "third");
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_THAT(errors.lines[0], HasSubstr("prefs.json.bad.2"));
}

TEST_F(PreferencesTest, ValueTheCallerCannotUseKeepsTheFileBeforeItIsReplaced) {
  // The file itself is a good object of strings. Only SaveKey's text is broken JSON, which the
  // store cannot notice and the caller has to report.
  const std::string original = "{\"SaveKey\": \"{level: 3\", \"other\": \"kept\"}";
  WriteFile(File(), original);
  Preferences prefs(folder.path());
  ASSERT_TRUE(errors.lines.empty());
  EXPECT_EQ(prefs.GetString("other"), "kept");

  prefs.PreserveUnreadableFile("SaveKey: not valid JSON");
  // Each call logs its reason, giving two lines, but the second makes no prefs.json.bad.1.
  prefs.PreserveUnreadableFile("SaveKey: not valid JSON");  // the same file is kept once
  ASSERT_EQ(errors.lines.size(), 2u);
  EXPECT_THAT(errors.lines[0], HasSubstr("SaveKey: not valid JSON"));
  EXPECT_THAT(errors.lines[0], HasSubstr("prefs.json.bad"));
  EXPECT_EQ(ReadFile(folder.path() / "prefs.json.bad"), original);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "prefs.json.bad.1"));

  // The copy has to be made before this save, which replaces the original bytes. Loaded values
  // stay in use, so "other" is written again.
  prefs.SetString("SaveKey", "{\"level\":1}");
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ReadFile(folder.path() / "prefs.json.bad"), original);
  EXPECT_EQ(Preferences(folder.path()).GetString("other"), "kept");
}

TEST_F(PreferencesTest, MissingDataFolderIsCreatedWithItsParents) {
  auto dir = folder.path() / "a" / "b" / "looptrap";
  Preferences prefs(dir);
  // Checked before any save: the constructor makes the folders.
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  prefs.SetString("k", "v");
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Preferences(dir).GetString("k"), "v");
  EXPECT_TRUE(errors.lines.empty());
}

TEST_F(PreferencesTest, DataFolderThatCannotBeMadeIsLoggedOnceAndNothingCrashes) {
  // A regular file where a folder should be stops even a privileged process.
  WriteFile(folder.path() / "file", "x");
  auto dir = folder.path() / "file" / "looptrap";
  Preferences prefs(dir);
  prefs.SetString("k", "v");
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  // Values still work in memory when nothing can be written.
  EXPECT_EQ(prefs.GetString("k"), "v");
  // The failed start and both failed saves count as one run of failures.
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_THAT(errors.lines[0], HasSubstr(dir.string()));
}

TEST_F(PreferencesTest, FailedFlushIsLoggedOnceWithThePathAndLaterFlushesRecover) {
  Preferences prefs(folder.path());
  // The new file cannot be renamed over a folder that took the file's name after the start.
  auto block = [&] { WriteFile(File() / "inside", "x"); };
  // Called after the constructor, so the store starts normally and only the saves fail.
  block();
  std::vector<std::string> flushed;
  prefs.onFlush = [&](const std::string& key, const std::string*) { flushed.push_back(key); };
  prefs.SetString("SaveKey", "1");
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_THAT(errors.lines[0], HasSubstr(File().string()));
  // A failed save reports no keys, since nothing was stored.
  EXPECT_TRUE(flushed.empty());

  std::filesystem::remove_all(File());
  EXPECT_TRUE(prefs.Save());
  EXPECT_THAT(flushed, ElementsAre("SaveKey"));  // held back until it reached the disk
  EXPECT_EQ(Preferences(folder.path()).GetString("SaveKey"), "1");

  // The successful save left a regular file here, which must go before a folder can take its name.
  std::filesystem::remove(File());
  block();
  // Nothing changed since the last save, yet this still fails: Save writes the file even without
  // new values.
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(errors.lines.size(), 2u);  // a new run of failures is reported again
}

TEST_F(PreferencesTest, PreferencesPathThatIsAFolderIsLeftAlone) {
  std::filesystem::create_directory(File());
  WriteFile(File() / "inside", "data");
  Preferences prefs(folder.path());
  prefs.SetString("k", "v");
  EXPECT_FALSE(prefs.Save());
  // The folder is neither replaced nor moved aside as an unreadable file would be.
  EXPECT_EQ(ReadFile(File() / "inside"), "data");
  EXPECT_EQ(errors.lines.size(), 1u);
}

TEST_F(PreferencesTest, FlushReportsEachKeyChangedSinceTheLastFlush) {
  Preferences prefs(folder.path());
  std::vector<std::pair<std::string, std::optional<std::string>>> flushed;
  prefs.onFlush = [&](const std::string& key, const std::string* value) {
    // A deleted key arrives with a null pointer, recorded here as nullopt.
    flushed.emplace_back(key, value ? std::optional<std::string>(*value) : std::nullopt);
  };
  prefs.SetString("b", "1");
  prefs.SetString("a", "2");
  prefs.SetString("b", "3");
  prefs.SetString("c", "4");
  ASSERT_TRUE(prefs.Save());
  using Entry = std::pair<std::string, std::optional<std::string>>;
  // Keys come in the order of their first change, each once with its latest value: "b" was set to
  // 1 and then 3, so it is first, with 3.
  EXPECT_THAT(flushed, ElementsAre(Entry{"b", "3"}, Entry{"a", "2"}, Entry{"c", "4"}));

  flushed.clear();
  prefs.SetString("a", "2");  // rewriting the same value still counts as a write
  prefs.DeleteKey("c");
  // Deleting a key that does not exist is no change and is not reported.
  prefs.DeleteKey("never-there");
  ASSERT_TRUE(prefs.Save());
  EXPECT_THAT(flushed, ElementsAre(Entry{"a", "2"}, Entry{"c", std::nullopt}));

  flushed.clear();
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(flushed.empty());
}

}  // namespace
}  // namespace engine
