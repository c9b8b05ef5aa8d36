/*
 * Runs the game through the shell and reports how it ended. FindDisplay settles where a window can
 * open, and its prefix starts the command that RunLooptrap builds. The child's stderr goes through
 * a file in the caller's folder, read back to tell a missing display from another failure.
 */
#include "window_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace window_test {
namespace fs = std::filesystem;

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) {
    return false;
  }
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool DisplaySet() {
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

DisplayAccess FindDisplay() {
  DisplayAccess access;
  if (DisplaySet()) {
    access.available = true;
    return access;
  }
  if (OnPath("xvfb-run")) {
    // A portrait screen that holds the 750 x 1335 window whole; Mesa's software GL.
    access.available = true;
    // The trailing space matters, as the quoted program path is appended directly; -a picks a free
    // server number, so parallel runs do not collide.
    access.prefix = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 800x1400x24' ";
    return access;
  }
  access.reason =
      "no display: neither DISPLAY nor WAYLAND_DISPLAY is set and xvfb-run is not "
      "installed";
  return access;
}

RunResult RunLooptrap(const DisplayAccess& display, const fs::path& dir, const std::string& args) {
  const fs::path err = dir / "stderr.txt";
  // Quotes keep paths with spaces whole, but a path must not hold a single quote itself. `args` is
  // pasted in as it is, so callers quote their own paths.
  std::string command = display.prefix + "'" + LOOPTRAP_EXE + "' --data-dir '" +
                        (dir / "data").string() + "' " + args + " </dev/null >/dev/null 2>'" +
                        err.string() + "'";
  int raw = std::system(command.c_str());
  RunResult run;
  // -1 means that the shell could not be run or was ended by a signal.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = ReadFile(err);
  // The game says so when SDL finds no display; xvfb-run says so when its server does not start.
  run.noWindow = run.status != 0 && (run.err.find("cannot open a window") != std::string::npos ||
                                     run.err.find("Xvfb failed to start") != std::string::npos);
  return run;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace window_test
