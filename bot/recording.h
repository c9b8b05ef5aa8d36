#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/scripted_input_source.h"

namespace bot {

// The comment lines at the top of a recorded input script: what a replay needs to repeat the
// run ("# seed 7", "# level 3", "# frames 900", "# screen 750 1335", "# content 0f3c...").
struct RecordingHeader {
  std::optional<int32_t> seed;
  std::optional<int64_t> frames;  // the recorded run's length: a replay runs as long
  std::optional<int32_t> level;
  std::optional<int32_t> screenWidth, screenHeight;
  std::string content;  // LevelContentDigest of the recorded level; empty: not recorded

  std::string Format() const;
  // Reads the header lines of a script ("# KEY VALUE", "# screen W H"); other comments and the
  // events are skipped. A header line whose value does not parse throws
  // engine::InputScriptError naming `fileName` and the line.
  static RecordingHeader Parse(std::string_view text, const std::string& fileName);
};

// A digest of the content a level's run depends on: the level template of that number, the
// shared prefabs (player, enemy, obstacle, hole) and the settings assets. Other levels and the
// screens do not take part, so authoring one level leaves the other recordings valid.
std::string LevelContentDigest(const std::filesystem::path& contentRoot, int level);

// Wraps the pointer source of a run and keeps its input as script events: the primary button
// and the mouse position in mouse mode, touch 0 in touch mode, at most one event a frame (a
// press and lift within one frame keep the press; the lift follows on the next frame).
class InputRecorder : public engine::InputSource {
 public:
  using Event = engine::ScriptedInputSource::Event;

  explicit InputRecorder(std::unique_ptr<engine::InputSource> inner);

  void Sample(engine::InputState& state, int64_t frame) override;
  const std::vector<Event>& events() const { return events_; }

  // The header and one line per event, exactly as the script reader reads it back.
  std::string Script(const RecordingHeader& header) const;

 private:
  void Keep(int64_t frame, engine::ScriptedInputSource::Action action, engine::Vec3 at);

  std::unique_ptr<engine::InputSource> inner_;
  std::vector<Event> events_;
  bool held_ = false;
  bool liftPending_ = false;
  engine::Vec3 last_;
};

// Opens `path` for a recording at the start of a run, so that a folder that does not exist or
// cannot be written is found before anything is played or saved. Returns an error message
// naming the option and the file, or "" when the file was created.
std::string CheckRecordingTarget(const std::string& path);
// Replaces the file with `script`; "" or an error message naming the file.
std::string WriteRecording(const std::string& path, const std::string& script);

}  // namespace bot
