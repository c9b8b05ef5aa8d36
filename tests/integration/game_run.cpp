/*
 * Runs the game executable through the shell, waits for it to end and gathers its exit status,
 * events and error output into one result. The two output files are read back and then deleted.
 */
#include "game_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace integration {

namespace {
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) {
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}
}  // namespace

RunResult RunHeadless(const std::filesystem::path& dataDir, const std::vector<std::string>& extra) {
  // Named after the data directory and placed beside it, so runs with different directories do not
  // share files.
  std::filesystem::path eventsFile =
      dataDir.parent_path() / (dataDir.filename().string() + ".events");
  std::filesystem::path stderrFile =
      dataDir.parent_path() / (dataDir.filename().string() + ".stderr");
  std::string command = Quote(LOOPTRAP_BINARY) + " --headless --content " +
                        Quote(LOOPTRAP_SOURCE_CONTENT) + " --data-dir " + Quote(dataDir.string()) +
                        " --events " + Quote(eventsFile.string());
  for (auto& arg : extra) {
    command += " " + Quote(arg);
  }
  command += " 2>" + Quote(stderrFile.string());
  RunResult result;
  int status = std::system(command.c_str());
  // A shell that did not exit normally gives -1.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(ReadFile(eventsFile));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      result.lines.push_back(line);
      result.events.push_back(nlohmann::json::parse(line));
    }
  }
  result.standardError = ReadFile(stderrFile);
  std::error_code ignored;
  std::filesystem::remove(eventsFile, ignored);
  std::filesystem::remove(stderrFile, ignored);
  return result;
}

}  // namespace integration
