/*
 * Runs a short headless game session on one level and gathers what goes wrong as text lines. A
 * scratch folder is made first and stands in for the save folder, then a log sink starts
 * collecting error lines, and only then is the session built and stepped. Logged errors and the
 * caught exception end up in one list, without repeats. Scope undoes this in reverse: session,
 * sink, folder.
 */
#include "app/tools/level_placement.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "app/game_session.h"
#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/input/input_source.h"
#include "engine/render/null_backend.h"
#include "engine/render/screen.h"

namespace app::tools {
namespace {

// Every error line logged while it lives, each once.
class ErrorLines {
 public:
  explicit ErrorLines(std::vector<std::string>& lines) : lines_(lines) {
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) {
        Add(std::string(text));
      }
    });
  }
  ~ErrorLines() { engine::Log::RemoveSink(sink_); }
  // The sink's lambda holds `this`, so the object must stay at one address until the destructor
  // removes the sink.
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;

  void Add(std::string line) {
    // A linear search keeps the order of arrival, which a set would lose: A, B, A gives A, B.
    if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) {
      lines_.push_back(std::move(line));
    }
  }

 private:
  std::vector<std::string>& lines_;
  int sink_;
};

// A data folder of its own, so that the check never touches the player's save.
class ScratchDataDir {
 public:
  ScratchDataDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "looptrap-check-XXXXXX").string();
    // mkdtemp writes the final name over the X's in `pattern`; on failure path_ stays empty, which
    // the caller tests.
    if (::mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~ScratchDataDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Start-up frames, as GameSession counts them: by the last one every module has bound its data.
constexpr int kStartUpFrames = 10;

}  // namespace

std::vector<std::string> PlaceLevelAsTheGameDoes(const std::filesystem::path& contentRoot,
                                                 int32_t level) {
  std::vector<std::string> lines;
  ScratchDataDir data;
  if (data.path().empty()) {
    lines.push_back("cannot make a scratch data folder under " +
                    std::filesystem::temp_directory_path().string());
    return lines;
  }
  Options options;
  options.headless = true;
  options.contentDir = contentRoot.string();
  options.dataDir = data.path().string();
  options.level = level;
  options.seed = 1;
  options.feedback = false;
  options.frames = kStartUpFrames;

  // Declared outside the try, so errors logged while the session is torn down are still collected,
  // ahead of the exception's own line.
  ErrorLines errors(lines);
  try {
    engine::Screen::Reset();
    GameSession session(options,
                        std::make_unique<engine::NullBackend>(engine::NullBackend::Scene::Skipped),
                        nullptr, GameSession::LogEcho::None);
    session.LoadFirstScene();
    for (int frame = 0; frame < kStartUpFrames; ++frame) {
      session.RunFrame(kFixedFrameSeconds);
    }
  } catch (const engine::ContentError& e) {
    errors.Add(e.what());
  } catch (const ContentFault& e) {
    errors.Add(e.what());
  } catch (const InputError& e) {
    errors.Add(e.what());
  }
  return lines;
}

}  // namespace app::tools
