// looptrap: the game in a window, or headless for tests and tools (see --help).

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "app/run_command.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  app::ParsedCommandLine parsed = app::ParseCommandLine(args, app::Environment::FromProcess());
  if (!parsed.options) {
    std::fprintf(stderr, "looptrap: %s\n", parsed.error.c_str());
    return app::kExitBadInput;
  }
  return app::RunOptions(*parsed.options,
                         [](const app::Options& options) { return app::RunWindow(options); });
}
