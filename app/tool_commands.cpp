#include "app/tool_commands.h"

#include <cstdio>
#include <filesystem>

#include "app/endless/authored_levels.h"
#include "app/services.h"
#include "app/tools/content_schema.h"
#include "app/tools/content_validator.h"
#include "engine/storage/atomic_file.h"
#include "game/generator/level_generator.h"

namespace app {

int RunValidate(const Options& options) {
  if (!std::filesystem::is_directory(options.contentDir)) {
    std::fprintf(stderr, "looptrap: --content %s: no such folder\n", options.contentDir.c_str());
    return kExitBadInput;
  }
  RegisterAllTypes();
  tools::ValidationReport report = tools::ValidateContent(options.contentDir);
  for (const tools::ContentProblem& problem : report.problems) {
    std::printf("%s\n", problem.Line().c_str());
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

int RunGenerateLevel(const Options& options) {
  LevelRequest request;
  request.band = *options.generateBand;
  request.seed = static_cast<uint32_t>(*options.seed);
  if (options.level) {
    request.levelNumber = *options.level;
  } else {
    std::string error;
    const int32_t lastAuthored = HighestAuthoredLevel(options.contentDir, error);
    if (!error.empty()) {
      std::fprintf(stderr, "looptrap: --generate-level: %s\n", error.c_str());
      return kExitBadInput;
    }
    request.levelNumber = FirstLevelOfBand(request.band, lastAuthored);
  }
  const std::string text = GenerateLevelJson(request);
  if (std::string error = engine::storage_detail::WriteFileAtomically(options.outFile, text);
      !error.empty()) {
    std::fprintf(stderr, "looptrap: --out %s: cannot write: %s\n", options.outFile.c_str(),
                 error.c_str());
    return kExitBadInput;
  }
  return 0;
}

}  // namespace app
