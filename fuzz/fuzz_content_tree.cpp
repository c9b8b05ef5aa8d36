// The whole game on a content tree that differs from the shipped one in one file. The input is
// "<path>\n<bytes>": the file at <path> (relative to the content root, e.g.
// "assets/settings/GameSettings.json") is replaced by <bytes>; the others are the shipped ones.
// The game then loads and plays a dozen headless frames. Bad content must end in a content
// error (exit 2 in the game); a crash, a hang, a sanitizer report or any other exception (the
// game's "internal error", exit 1) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/game_session.h"
#include "engine/content/content_error.h"
#include "engine/input/scripted_input_source.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

// Links every shipped file into `tree` except `replaced`, which gets `bytes`.
bool BuildTree(const fs::path& tree, const std::string& replaced, std::string_view bytes) {
  const fs::path shipped = LOOPTRAP_SOURCE_CONTENT;
  bool found = false;
  for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
    if (!entry.is_regular_file()) {
      continue;
    }
    const fs::path relative = fs::relative(entry.path(), shipped);
    fs::create_directories((tree / relative).parent_path());
    if (relative.generic_string() == replaced) {
      std::ofstream(tree / relative, std::ios::binary) << bytes;
      found = true;
    } else {
      fs::create_symlink(entry.path(), tree / relative);
    }
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::QuietLog quiet;
  static const fuzz::ScratchFolder scratch("content-tree");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string_view::npos) {
    return 0;
  }
  const std::string replaced(input.substr(0, newline));
  if (replaced.find("..") != std::string::npos || replaced.rfind(".json") + 5 != replaced.size() ||
      replaced.size() < 5) {
    return 0;
  }
  scratch.Clear();
  const fs::path tree = scratch.path() / "content";
  if (!BuildTree(tree, replaced, input.substr(newline + 1))) {
    return 0;
  }

  app::Options options;
  options.headless = true;
  options.contentDir = tree.string();
  options.dataDir = (scratch.path() / "data").string();
  options.frames = 12;
  try {
    app::RunHeadless(options);
  } catch (const engine::ContentError&) {
  } catch (const app::ContentFault&) {
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz: internal error on %s: %s\n", replaced.c_str(), e.what());
    std::abort();
  }
  return 0;
}
