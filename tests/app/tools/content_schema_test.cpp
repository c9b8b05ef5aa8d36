// The committed schemas are the ones the reflected types give, and every content file names the
// schema of its kind.

#include "app/tools/content_schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/services.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const fs::path kContent = LOOPTRAP_SOURCE_CONTENT;

class ContentSchemas : public ::testing::Test {
 protected:
  // The schemas are built from the registered types, so registration has to come before the first
  // test; once for the suite is enough.
  static void SetUpTestSuite() { app::RegisterAllTypes(); }
};

TEST_F(ContentSchemas, TheCommittedSchemasAreTheGeneratedOnes) {
  const auto generated = app::tools::ContentSchemas();
  std::set<std::string> committed;
  for (const auto& entry : fs::directory_iterator(kContent / "schema")) {
    committed.insert(entry.path().filename().string());
  }
  for (const auto& [name, schema] : generated) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(committed.count(name)) << "missing; run looptrap --print-schema content/schema";
    // Compares parsed JSON, so spacing and key order in the committed file do not matter.
    EXPECT_EQ(Json::parse(test_support::ReadFile(kContent / "schema" / name)), schema)
        << "out of date; run looptrap --print-schema content/schema";
    // Crossing off the matched names leaves the committed files that no generated schema accounts
    // for.
    committed.erase(name);
  }
  // The message is evaluated only on failure, when the set has an element, so begin() is never
  // dereferenced on an empty set.
  EXPECT_TRUE(committed.empty()) << "no content kind has the schema " << *committed.begin();
}

TEST_F(ContentSchemas, PrintSchemaWritesWhatItGenerates) {
  test_support::TempDir dir;
  std::string error;
  // Writes to a subfolder the test has not created, so the function must make it.
  ASSERT_TRUE(app::tools::WriteContentSchemas(dir.path() / "new", error)) << error;
  for (const auto& [name, schema] : app::tools::ContentSchemas()) {
    EXPECT_EQ(Json::parse(test_support::ReadFile(dir.path() / "new" / name)), schema) << name;
  }
}

TEST_F(ContentSchemas, EveryContentFileNamesTheSchemaOfItsKind) {
  int files = 0;
  for (const char* folder : {"scenes", "prefabs", "resources", "assets"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kContent / folder)) {
      if (entry.path().extension() != ".json") {
        continue;
      }
      const std::string rel = fs::relative(entry.path(), kContent).string();
      SCOPED_TRACE(rel);
      Json doc = Json::parse(test_support::ReadFile(entry.path()));
      ASSERT_TRUE(doc.contains("$schema") && doc["$schema"].is_string());
      // The schema follows from the file's place in the content and, where it has one, its type.
      const std::string wanted = app::tools::SchemaFileFor(rel, doc.value("type", ""));
      ASSERT_FALSE(wanted.empty());
      // "$schema" is relative to the file that holds it, not to the content root.
      const fs::path named = entry.path().parent_path() / doc["$schema"].get<std::string>();
      // Asks whether both paths lead to the same file on disk, so the number of "../" steps may
      // vary with the folder depth.
      EXPECT_TRUE(fs::equivalent(named, kContent / "schema" / wanted)) << doc["$schema"];
      ++files;
    }
  }
  // Guards against a pass in which the loops found no files.
  EXPECT_GT(files, 0);
}

}  // namespace
