#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace engine::test {

// A content root in a fresh temporary folder, removed with everything in it.
class ContentFolder {
 public:
  ContentFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "looptrap-content-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    root_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
  }
  ~ContentFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Writes `text` to root/relativePath, making the folders on the way.
  void Write(const std::string& relativePath, std::string_view text) const {
    std::filesystem::path path = root_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace engine::test
