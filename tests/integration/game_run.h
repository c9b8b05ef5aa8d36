#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace integration {

// A fresh data folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exitStatus = -1;
  std::vector<nlohmann::json> events;  // the run's event stream, one object per line
  std::string standardError;

  // Events of one type, in order.
  std::vector<nlohmann::json> OfType(const std::string& type) const;
  // Whether a log line with exactly this text was written.
  bool Logged(const std::string& text) const;
};

// Runs `looptrap --headless --data-dir DATA --events FILE <extra...>` and collects its stream.
RunResult RunHeadless(const std::filesystem::path& dataDir, const std::vector<std::string>& extra);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace integration
