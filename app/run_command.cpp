/*
 * Picks what a parsed command line runs and translates the exceptions thrown on the way into one
 * line on standard error and an exit status.
 */
#include "app/run_command.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/game_session.h"
#include "app/tool_commands.h"
#include "engine/content/content_error.h"
#include "engine/core/printable.h"
#include "engine/input/scripted_input_source.h"

namespace app {
namespace {

// Messages quote files, keys and values: their control characters are shown, not sent.
void Report(std::string_view what) {
  std::fprintf(stderr, "looptrap: %s\n", engine::ShowControlCharacters(what).c_str());
}

}  // namespace

int ReportingFaults(const std::function<int()>& run) {
  try {
    return run();
  } catch (const engine::ContentError& e) {
    Report(e.what());
  } catch (const engine::InputScriptError& e) {
    Report(e.what());
  } catch (const InputError& e) {
    Report(e.what());
  } catch (const ContentFault& e) {
    Report(e.what());
  } catch (const std::exception& e) {
    // Handlers are tried from the top, so this general one has to stay last: placed higher, it
    // would catch whichever of the types above derive from std::exception and report bad input as
    // an internal error with status 1.
    Report(std::string("internal error: ") + e.what());
    return 1;
  }
  return kExitBadInput;
}

int RunOptions(const Options& options, const std::function<int(const Options&)>& runWindow) {
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  return ReportingFaults([&] {
    // The first match wins: with both validate and printSchemaDir set, the content is validated
    // and no schema is written.
    if (options.validate) {
      return RunValidate(options);
    }
    if (!options.printSchemaDir.empty()) {
      return RunPrintSchema(options);
    }
    if (options.generateBand) {
      return RunGenerateLevel(options);
    }
    return options.headless ? RunHeadless(options) : runWindow(options);
  });
}

}  // namespace app
