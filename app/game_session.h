#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/event_stream.h"

namespace engine {
class ContentStore;
class InputSource;
class RenderBackend;
class Runtime;
}  // namespace engine

namespace app {

// A problem with what the user handed the game (a folder, an output file): exit 2.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A content problem the engine logged instead of throwing (a module that checks its data when
// it first binds it) while the first scene loaded or ran its first frame: exit 2.
class ContentFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Log lines on standard error while it lives: every line, or only errors when the run also
// writes an event stream (which then has them all). While `watchingContent` is set, error lines
// are content faults: the first is kept for the ContentFault message instead of being printed,
// so the run ends with that one line. Lines about the preferences file (`prefsPath`) are save
// problems, which never stop a run.
class StderrLog {
 public:
  // `silent`: nothing is written (a tool collects the lines through a sink of its own).
  StderrLog(bool errorsOnly, std::string prefsPath, bool silent = false);
  ~StderrLog();
  StderrLog(const StderrLog&) = delete;
  StderrLog& operator=(const StderrLog&) = delete;

  bool watchingContent = false;
  const std::string& firstContentFault() const { return firstContentFault_; }

 private:
  int sink_;
  std::string prefsPath_;
  std::string firstContentFault_;
};

// One run of the game: the event stream, the preferences, the content, the runtime with its
// engine modules. Built in that order and torn down in reverse, so that the scenes go before
// the content they point into and every log line of the teardown still reaches the stream.
class GameSession {
 public:
  // Whether log lines reach standard error (as the options say) or nowhere (a tool that collects
  // them itself, such as the content validator).
  enum class LogEcho { AsOptionsSay, None };

  // Throws InputError for an event stream or content folder that cannot be used and
  // engine::ContentError for bad content. `input` may be null (no pointer at all).
  GameSession(const Options& options, std::unique_ptr<engine::RenderBackend> backend,
              std::unique_ptr<engine::InputSource> input, LogEcho echo = LogEcho::AsOptionsSay);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Runtime& runtime() { return *runtime_; }
  // The store scenes load from now.
  const std::shared_ptr<engine::ContentStore>& content() const { return content_; }

  // Loads "MainScene", the scene every attempt at a level starts from. Its content, and what
  // the start-up frames bind of it, is checked: RunFrame throws ContentFault at the end of a
  // start-up frame in which (or before which) a module logged a problem.
  void LoadFirstScene();
  void RunFrame(float seconds);
  // --watch: scenes load from `content` from now on, and "MainScene" is loaded again from it at
  // the end of the frame (at once outside one). Returns the store it replaces, which the caller
  // may hand back to undo the switch; once the caller lets it go it is freed, unless objects
  // that survive scene loads (the fade screen, the watch banner) were copied from it while it
  // was current, or the services were installed from it: the session then keeps it.
  std::shared_ptr<engine::ContentStore> ReplaceContent(
      std::shared_ptr<engine::ContentStore> content);
  // The first output of the run that could not be written (the event stream), or empty.
  std::string WriteError() const;

 private:
  // Levels past the authored ones, proven by the bot before they are played.
  void InstallLevelSupply(const Options& options);

  StderrLog stderrLog_;
  std::unique_ptr<EventStream> events_;
  std::shared_ptr<engine::ContentStore> content_;
  // Stores that objects of the persistent scene, or the services, still point into.
  std::vector<std::shared_ptr<engine::ContentStore>> pinnedContent_;
  size_t persistentObjectsSeen_ = 0;  // the persistent scene's size at the last switch
  std::unique_ptr<engine::Runtime> runtime_;
  int framesRun_ = 0;
};

// The seed of a run: --seed when given, else 1 headless (runs repeat exactly) and the clock in
// a window (levels past the authored ones vary).
int32_t SeedFor(const Options& options);

// Exit status for a failure while running: an output that cannot be written, no display.
constexpr int kExitRunFailure = 1;

// Frame time of headless runs and of scripted runs in a window, in seconds.
constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

int RunHeadless(const Options& options);
// `beforeFrame`, when set, is called with the number of the coming frame (1 for the first)
// before the window's events are read for it: a test's way to feed the window events of its own.
int RunWindow(const Options& options,
              const std::function<void(int64_t frame)>& beforeFrame = nullptr);

}  // namespace app
