// looptrap: the game in a window, or headless for tests and tools (see --help).

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "app/tool_commands.h"
#include "engine/content/content_error.h"
#include "engine/input/scripted_input_source.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  app::ParsedCommandLine parsed = app::ParseCommandLine(args, app::Environment::FromProcess());
  if (!parsed.options) {
    std::fprintf(stderr, "looptrap: %s\n", parsed.error.c_str());
    return app::kExitBadInput;
  }
  const app::Options& options = *parsed.options;
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  try {
    if (options.validate) {
      return app::RunValidate(options);
    }
    if (!options.printSchemaDir.empty()) {
      return app::RunPrintSchema(options);
    }
    if (options.generateBand) {
      return app::RunGenerateLevel(options);
    }
    return options.headless ? app::RunHeadless(options) : app::RunWindow(options);
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "looptrap: %s\n", e.what());
  } catch (const engine::InputScriptError& e) {
    std::fprintf(stderr, "looptrap: %s\n", e.what());
  } catch (const app::InputError& e) {
    std::fprintf(stderr, "looptrap: %s\n", e.what());
  } catch (const app::ContentFault& e) {
    std::fprintf(stderr, "looptrap: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "looptrap: internal error: %s\n", e.what());
    return 1;
  }
  return app::kExitBadInput;
}
