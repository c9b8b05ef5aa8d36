#include "app/tool_commands.h"

#include <cstdio>
#include <filesystem>

#include "app/services.h"
#include "app/tools/content_schema.h"
#include "app/tools/content_validator.h"

namespace app {

int RunValidate(const Options& options) {
  if (!std::filesystem::is_directory(options.contentDir)) {
    std::fprintf(stderr, "looptrap: --content %s: no such folder\n", options.contentDir.c_str());
    return kExitBadInput;
  }
  RegisterAllTypes();
  tools::ValidationReport report = tools::ValidateContent(options.contentDir, options.level);
  for (const tools::ContentProblem& problem : report.problems) {
    std::printf("%s\n", problem.Line().c_str());
  }
  for (const tools::ContentProblem& warning : report.warnings) {
    std::printf("%s\n", warning.Line().c_str());
  }
  std::printf("%s\n", report.Summary().c_str());
  return report.ok() ? 0 : kExitBadInput;
}

int RunPrintSchema(const Options& options) {
  RegisterAllTypes();
  std::string error;
  if (!tools::WriteContentSchemas(options.printSchemaDir, error)) {
    std::fprintf(stderr, "looptrap: --print-schema: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace app
