/*
 * Gives the storage tests short names for the shared temporary folder and file helpers.
 */
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace engine::test {

using TempFolder = test_support::TempDir;
using test_support::ReadFile;
using test_support::WriteFile;

// Not recursive. A set makes comparisons independent of listing order.
inline std::set<std::string> FileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace engine::test
