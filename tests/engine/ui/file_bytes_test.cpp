// File bytes for a font bake or a sprite decode: the file's exact bytes, a readable pointer
// even for an empty file, nothing for a file that is not there, and nothing kept once released.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ui/file_bytes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("looptrap-file-bytes-" +
           std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir;
};

TEST_F(FileBytesTest, HoldsTheFileExactlyUntilReleased) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"binary", std::string("\0\1\2\xff tail", 9)},
      {"larger", std::string(70000, 'x') + "end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileBytes bytes;
    ASSERT_TRUE(bytes.Open(Write(c.name, c.bytes)));
    ASSERT_NE(bytes.data(), nullptr);
    ASSERT_EQ(bytes.size(), c.bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), c.bytes);
    bytes.Release();
    EXPECT_EQ(bytes.size(), 0u);
  }
}

TEST_F(FileBytesTest, AMissingFileOrAFolderGivesNothing) {
  FileBytes bytes;
  ASSERT_TRUE(bytes.Open(Write("first", "abc")));
  EXPECT_FALSE(bytes.Open((dir / "missing").string()));
  EXPECT_EQ(bytes.size(), 0u) << "a failed open still let go of the last file";
  EXPECT_FALSE(bytes.Open(dir.string()));
}

}  // namespace
}  // namespace engine
