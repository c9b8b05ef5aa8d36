#include "app/run_command.h"

#include <cstdio>
#include <exception>

#include "app/game_session.h"
#include "app/tool_commands.h"
#include "engine/content/content_error.h"
#include "engine/input/scripted_input_source.h"

namespace app {

int ReportingFaults(const std::function<int()>& run) {
  try {
    return run();
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "looptrap: %s\n", e.what());
  } catch (const engine::InputScriptError& e) {
    std::fprintf(stderr, "looptrap: %s\n", e.what());
  } catch (const InputError& e) {
    std::fprintf(stderr, "looptrap: %s\n", e.what());
  } catch (const ContentFault& e) {
    std::fprintf(stderr, "looptrap: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "looptrap: internal error: %s\n", e.what());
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
    if (options.validate) {
      return RunValidate(options);
    }
    if (!options.printSchemaDir.empty()) {
      return RunPrintSchema(options);
    }
    return options.headless ? RunHeadless(options) : runWindow(options);
  });
}

}  // namespace app
