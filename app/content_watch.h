#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace app {

class GameSession;

// --watch: looks at the content files a few times a second. When one changes it reads the whole
// content again in a new store; if the loader takes it, "MainScene" is reloaded from it, so the
// stored level is placed again from the new files; if not (a broken edit), the old level keeps
// playing and the loader's message stays on screen and in the log until a later save fixes it.
class ContentWatch {
 public:
  ContentWatch(GameSession& session, std::filesystem::path contentRoot);
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  // Once per frame, outside the frame. Looks at the files when the last look is older than the
  // poll interval, and reloads or reports when they changed.
  void Poll();

  // The message shown for the last broken edit; empty while the content is good.
  const std::string& error() const { return error_; }

  // Seconds between two looks at the files: a save shows within about this long plus a load.
  static constexpr std::chrono::milliseconds kPollInterval{250};

 private:
  // Modification time and size of every content file, by path under the content root.
  using Snapshot = std::map<std::string, std::pair<std::filesystem::file_time_type, uintmax_t>>;

  Snapshot Look() const;
  void Reload();
  void Show(const std::string& message);

  GameSession& session_;
  std::filesystem::path root_;
  Snapshot files_;
  std::chrono::steady_clock::time_point lastLook_;
  std::string error_;
  engine::GameObject* banner_ = nullptr;  // the error banner, in the scene that survives loads
  engine::Text* bannerText_ = nullptr;
};

// Breaks `text` at spaces (or inside words longer than a line) into lines of at most `width`
// characters, for a text box that does not wrap by itself.
std::string WrapLines(const std::string& text, size_t width);

}  // namespace app
