#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace engine::test {

// A content root in a fresh temporary folder, removed with everything in it.
class ContentFolder {
 public:
  ContentFolder() = default;
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& root() const { return folder_.path(); }

  // Writes `text` to root/relativePath, making the folders on the way.
  void Write(const std::string& relativePath, std::string_view text) const {
    test_support::WriteFile(root() / relativePath, text);
  }

 private:
  test_support::TempDir folder_;
};

}  // namespace engine::test
