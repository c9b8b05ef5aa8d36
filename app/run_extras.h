#pragma once

#include <cstdint>
#include <memory>

#include "app/command_line.h"

namespace engine {
class InputSource;
}
namespace bot {
class AutoplaySource;
class InputRecorder;
class LevelOutcomes;
}  // namespace bot

namespace app {

// What a run adds around the game for the bot and for recordings: the autoplay pointer, the
// recorder of the pointer input, the end of an autoplay run (its first level ends, or
// --levels-played levels, or an attempt runs out of time) and the summary line.
class RunExtras {
 public:
  // Game time an autoplay attempt may last before it counts as a timeout: 3 minutes.
  static constexpr int64_t kAttemptFrames = 3 * 60 * 60;

  // Checks the recording's file before anything is played or saved; throws InputError.
  explicit RunExtras(const Options& options);
  ~RunExtras();
  RunExtras(const RunExtras&) = delete;
  RunExtras& operator=(const RunExtras&) = delete;

  // The run's pointer: the bot in place of `input` with --autoplay, wrapped by the recorder
  // with --record.
  std::unique_ptr<engine::InputSource> Pointer(std::unique_ptr<engine::InputSource> input);
  // Whether frames must last exactly 1/60 s (the bot plays or the input is recorded).
  bool fixedFrames() const { return options_.autoplay || !options_.recordFile.empty(); }

  // After the session exists, before the first scene: starts counting level ends.
  void Start();
  // After each frame (`frame` frames run so far); true when an autoplay run is over.
  bool AfterFrame(int64_t frame);
  // Writes the recording and prints the autoplay summary. Returns the exit status.
  int Finish(int64_t frames);

 private:
  Options options_;
  bot::AutoplaySource* autoplay_ = nullptr;  // owned by the runtime's input system
  bot::InputRecorder* recorder_ = nullptr;   // the same
  std::unique_ptr<bot::LevelOutcomes> outcomes_;
  int finishedSeen_ = 0;
  int64_t attemptStart_ = 0;
  int timeouts_ = 0;
};

// Reads the header lines of the --input script and applies them: the recorded seed and level
// when none is given, the recorded screen size to a headless run; a header that contradicts
// the options or the content throws InputError naming the file. Returns the options to run.
Options ApplyRecordingHeader(const Options& options, bool headless);

}  // namespace app
