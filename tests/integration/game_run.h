#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "event_log.h"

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

// A finished run of the executable: its exit status, its event stream and its standard error.
struct RunResult : EventLog {
  int exitStatus = -1;
  std::string standardError;
};

// Runs `looptrap --headless --data-dir DATA --events FILE <extra...>` and collects its stream.
RunResult RunHeadless(const std::filesystem::path& dataDir, const std::vector<std::string>& extra);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace integration
