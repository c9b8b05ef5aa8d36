#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "event_log.h"
#include "tests/support/temp_dir.h"

namespace integration {

using test_support::TempDir;

struct RunResult : EventLog {
  int exitStatus = -1;
  std::string standardError;
};

// Runs `looptrap --headless --data-dir DATA --events FILE <extra...>` and collects its stream.
RunResult RunHeadless(const std::filesystem::path& dataDir, const std::vector<std::string>& extra);

using test_support::ReadFile;
using test_support::WriteFile;

}  // namespace integration
