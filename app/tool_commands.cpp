/*
 * Carries out the content tools of the command line: checking a content folder, writing the
 * schemas and generating a level. Each takes the parsed options, leaves the work to the tools or
 * generator modules, and turns the outcome into printed lines and an exit status. Level generation
 * can first search for a seed the bot has proven, and the file is then written from that seed.
 */
#include "app/tool_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/endless/authored_levels.h"
#include "app/endless/bot_prover.h"
#include "app/endless/proving_supply.h"
#include "app/services.h"
#include "app/tools/content_schema.h"
#include "app/tools/content_validator.h"
#include "engine/core/printable.h"
#include "engine/storage/atomic_file.h"
#include "game/generator/level_generator.h"

namespace app {
namespace {
// Candidate seeds a level is given before the generator gives up on it.
constexpr int32_t kProofTries = 8;
}  // namespace

int RunValidate(const Options& options) {
  if (!std::filesystem::is_directory(options.contentDir)) {
    std::fprintf(stderr, "looptrap: --content %s: no such folder\n", options.contentDir.c_str());
    return kExitBadInput;
  }
  // The types have to be registered before the content is checked against them.
  RegisterAllTypes();
  tools::ValidationReport report = tools::ValidateContent(options.contentDir, options.level);
  for (const tools::ContentProblem& problem : report.problems) {
    std::printf("%s\n", engine::ShowControlCharacters(problem.Line()).c_str());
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
    std::fprintf(stderr, "looptrap: --print-schema: %s\n",
                 engine::ShowControlCharacters(error).c_str());
    return 1;
  }
  return 0;
}

int RunGenerateLevel(const Options& options) {
  LevelRequest request;
  // Band and seed are read without a test, so the caller must have set both. The cast keeps the
  // low 32 bits of the seed: 4294967297 becomes 1.
  request.band = *options.generateBand;
  request.seed = static_cast<uint32_t>(*options.seed);
  request.tweak = options.tweak;
  if (options.level) {
    request.levelNumber = *options.level;
  } else {
    std::string error;
    // Without --level the number depends on the band and on the highest authored level in the
    // content, so that list has to be readable in this case; with --level it is not read.
    const int32_t lastAuthored = HighestAuthoredLevel(options.contentDir, error);
    if (!error.empty()) {
      std::fprintf(stderr, "looptrap: --generate-level: %s\n", error.c_str());
      return kExitBadInput;
    }
    request.levelNumber = FirstLevelOfBand(request.band, lastAuthored);
  }
  if (options.prove) {
    ProverSetup setup;
    setup.game = ThisExecutable();
    setup.contentDir = options.contentDir;
    // hardware_concurrency() may return 0 when the count is unknown; max turns that into one
    // worker.
    setup.workers = options.workers.value_or(
        static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())));
    BotProver prover(setup);
    // The search starts from the requested seed and tweak and is limited to kProofTries
    // candidates. What it found comes back in found.level, which is empty when no candidate was
    // proven.
    const FoundLevel found = FindProvenLevel(prover, request.seed, request.levelNumber,
                                             request.band, kProofTries, options.tweak);
    const ProofResult& proof = found.lastProof;
    const std::string what = found.level ? "seed " + std::to_string(found.level->seed) + " tweak " +
                                               std::to_string(found.level->tweak) + " proven"
                                         : std::string("nothing proven");
    std::printf(
        "generate-level: level %d band %d: %s after %d %s (last proof %d/%d clears, "
        "%d failed, %d timeouts, %d errors, %.2f s); %.2f s in all\n",
        request.levelNumber, request.band, what.c_str(), found.tries,
        found.tries == 1 ? "try" : "tries", proof.clears, proof.attempts, proof.failures,
        proof.timeouts, proof.errors, proof.seconds, found.seconds);
    // Ends with status 1 before anything is written, so a file already at --out stays as it was.
    if (!found.level) {
      return 1;
    }
    // The proven seed and tweak may differ from those requested; without copying them the file
    // would hold a level nobody proved.
    request.seed = found.level->seed;
    request.tweak = found.level->tweak;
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
