// The command-line parser on arbitrary argument lists (NUL separates the arguments). It either
// returns options that keep the documented rules between options or one error line.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\0', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  app::Environment env;
  env.home = "/home/fuzz";
  env.builtInContent = "/content";
  app::ParsedCommandLine parsed = app::ParseCommandLine(args, env);
  if (!parsed.options) {
    fuzz::Require(!parsed.error.empty(), "a refusal says why");
    fuzz::Require(parsed.error.find('\n') == std::string::npos, "a refusal is one line");
    return 0;
  }
  const app::Options& o = *parsed.options;
  // Help and the content tools run alone; the run's other options do not apply to them.
  if (o.help || o.validate || !o.printSchemaDir.empty()) {
    return 0;
  }
  // An autoplay run ends with its level (or its levels), so it needs neither.
  fuzz::Require(!o.headless || o.frames || !o.inputFile.empty() || o.autoplay,
                "a headless run has --frames, --input or --autoplay");
  fuzz::Require(o.screenshotFile.empty() || (!o.headless && o.frames && *o.frames >= 1),
                "--screenshot needs a window and --frames of at least 1");
  fuzz::Require(!o.frames || *o.frames >= 0, "--frames is not negative");
  return 0;
}
