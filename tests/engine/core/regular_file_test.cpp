// ReadRegularFile reads plain files whole and refuses the rest without waiting on them; its cap
// counts the bytes it reads, whatever size the file reports.

#include "engine/core/regular_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::FileReadStatus;
using engine::ReadRegularFile;

TEST(ReadRegularFile, ReadsPlainFilesAndRefusesTheRestByKind) {
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "plain.json", "{\"a\": 1}");
  test_support::WriteFile(dir.path() / "empty.json", "");
  fs::create_symlink(dir.path() / "plain.json", dir.path() / "link.json");
  fs::create_symlink("/dev/zero", dir.path() / "zero.json");
  fs::create_symlink(dir.path() / "absent.json", dir.path() / "dangling.json");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.json").c_str(), 0644), 0);
  fs::create_directories(dir.path() / "folder.json");

  struct Case {
    const char* name;
    size_t cap;
    FileReadStatus status;
    std::string bytesOrReason;
  };
  const Case cases[] = {
      {"plain.json", 100, FileReadStatus::Ok, "{\"a\": 1}"},
      {"plain.json", 8, FileReadStatus::Ok, "{\"a\": 1}"},  // exactly the cap
      {"plain.json", 7, FileReadStatus::TooLarge, "larger than 7 bytes"},
      {"empty.json", 0, FileReadStatus::Ok, ""},
      {"link.json", 100, FileReadStatus::Ok, "{\"a\": 1}"},  // a link to a plain file is read
      {"zero.json", 100, FileReadStatus::NotRegular,
       "expected a regular file, got a character device"},
      {"pipe.json", 100, FileReadStatus::NotRegular, "expected a regular file, got a named pipe"},
      {"folder.json", 100, FileReadStatus::NotRegular, "expected a regular file, got a folder"},
      {"dangling.json", 100, FileReadStatus::Missing, "not found"},
      {"absent.json", 100, FileReadStatus::Missing, "not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " cap " + std::to_string(c.cap));
    engine::FileReadResult read = ReadRegularFile(dir.path() / c.name, c.cap);
    EXPECT_EQ(read.status, c.status) << read.reason;
    EXPECT_EQ(c.status == FileReadStatus::Ok ? read.bytes : read.reason, c.bytesOrReason);
  }
}

// /proc files report size 0 and have bytes: the cap holds on what is read.
TEST(ReadRegularFile, TheCapCountsTheBytesReadNotTheReportedSize) {
  const fs::path reportsZero = "/proc/self/status";
  ASSERT_EQ(fs::file_size(reportsZero), 0u);
  EXPECT_EQ(ReadRegularFile(reportsZero, 16).status, FileReadStatus::TooLarge);
  engine::FileReadResult whole = ReadRegularFile(reportsZero, 1 << 20);
  ASSERT_EQ(whole.status, FileReadStatus::Ok) << whole.reason;
  EXPECT_NE(whole.bytes.find("VmRSS"), std::string::npos);
}

}  // namespace
