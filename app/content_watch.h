#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class ContentStore;
class GameObject;
class Text;
}  // namespace engine

namespace app {

class GameSession;

// --watch: looks at the content files a few times a second. When one changes it reads the whole
// content again in a new store; if the loader takes it, "MainScene" is reloaded from it, so the
// stored level is placed again from the new files; if not (a broken edit), the old level keeps
// playing and the loader's message stays on screen and in the log until a later save fixes it.
// What modules check as the level is placed (a mesh renderer's mesh, an agent's radius) shows
// only once it is placed: a reload stays on trial for the start-up frames, and an error logged
// in them puts the previous content back, with the message on the banner. The store a reload
// replaces is freed once the trial is over.
class ContentWatch {
 public:
  ContentWatch(GameSession& session, std::filesystem::path contentRoot);
  ~ContentWatch();
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  // Once per frame, outside the frame. Looks at the files when the last look is older than the
  // poll interval, and reloads or reports when they changed.
  void Poll();

  // The message shown for the last broken edit; empty while the content is good.
  const std::string& error() const { return error_; }
  // A reload is on trial: the level it placed has not yet run its start-up frames.
  bool onTrial() const { return previous_ != nullptr; }

  // Frames a reloaded level runs before its placement counts as clean: the game binds what it
  // places within its first ten frames.
  static constexpr int64_t kTrialFrames = 10;

  // Seconds between two looks at the files: a save shows within about this long plus a load.
  static constexpr std::chrono::milliseconds kPollInterval{250};

 private:
  // Modification time and size of every content file, by path under the content root.
  using Snapshot = std::map<std::string, std::pair<std::filesystem::file_time_type, uintmax_t>>;

  Snapshot Look() const;
  void Reload();
  void JudgeTrial();
  void Show(const std::string& message);

  GameSession& session_;
  std::filesystem::path root_;
  Snapshot files_;
  std::chrono::steady_clock::time_point lastLook_;
  std::string error_;
  engine::GameObject* banner_ = nullptr;  // the error banner, in the scene that survives loads
  engine::Text* bannerText_ = nullptr;
  std::shared_ptr<engine::ContentStore> previous_;  // the good content, while a reload is on trial
  int64_t trialStart_ = 0;                          // frame count when the trial began
  std::string trialError_;                          // the first error logged during the trial
  int logSink_ = 0;
};

// Breaks `text` at spaces (or inside words longer than a line) into lines of at most `width`
// characters, for a text box that does not wrap by itself.
std::string WrapLines(const std::string& text, size_t width);

}  // namespace app
