#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace window_test {

// Where a window can be opened: the display the tests run on (DISPLAY or WAYLAND_DISPLAY), else
// a virtual X server started by xvfb-run for each run, else nowhere.
struct DisplayAccess {
  bool available = false;
  std::string prefix;  // put before the command: empty, or the xvfb-run call
  std::string reason;  // why no window can be opened, when not available
};
DisplayAccess FindDisplay();

// Whether this process itself runs on a display (DISPLAY or WAYLAND_DISPLAY is set), as the tests
// that open a window in process need.
bool DisplaySet();

using test_support::TempDir;

struct RunResult {
  int status = -1;
  std::string err;
  // The run could not get a window at all (no X server, no usable display): the caller skips.
  bool noWindow = false;
};

// Runs `looptrap --data-dir DIR/data <args>` in a window on `display`; standard error is kept.
RunResult RunLooptrap(const DisplayAccess& display, const std::filesystem::path& dir,
                      const std::string& args);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace window_test
