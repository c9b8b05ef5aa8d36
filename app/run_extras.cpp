/*
 * Puts the bot and the recorder around the run's pointer input, decides when an autoplay run is
 * over, and writes the recording and the summary line at the end. Calls go in the order
 * constructor, Pointer, Start, AfterFrame for the frames, Finish. Pointer gives the sources away
 * and keeps raw pointers to them, which Finish reads, so the returned source must still exist
 * then. ApplyRecordingHeader works the other way round: it reads a recording's header back into
 * the options before a replay.
 */
#include "app/run_extras.h"

#include <cstdio>

#include "app/game_session.h"
#include "bot/autoplay_source.h"
#include "bot/level_outcomes.h"
#include "bot/recording.h"
#include "engine/core/printable.h"
#include "engine/input/input_source.h"
#include "engine/input/scripted_input_source.h"
#include "engine/render/screen.h"

namespace app {

RunExtras::RunExtras(const Options& options) : options_(options) {
  if (!options.recordFile.empty()) {
    if (std::string error = bot::CheckRecordingTarget(options.recordFile); !error.empty()) {
      throw InputError(error);
    }
  }
}

// Defined here because the header only forward-declares LevelOutcomes, and unique_ptr needs the
// complete type to delete it.
RunExtras::~RunExtras() = default;

std::unique_ptr<engine::InputSource> RunExtras::Pointer(
    std::unique_ptr<engine::InputSource> input) {
  if (options_.autoplay) {
    // A name that matches no persona gives null, and the bot then plays as the default one.
    const bot::Persona* persona = bot::FindPersona(options_.persona);
    auto player = std::make_unique<bot::AutoplaySource>(
        static_cast<uint32_t>(SeedFor(options_)), options_.levelsPlayed.value_or(1) > 1,
        persona != nullptr ? *persona : bot::DefaultPersona());
    autoplay_ = player.get();
    input = std::move(player);
  }
  if (!options_.recordFile.empty()) {
    // The recorder goes on last, around whatever source is in place by now, so with --autoplay and
    // --record together it is the bot's input that gets recorded.
    auto recorder = std::make_unique<bot::InputRecorder>(std::move(input));
    recorder_ = recorder.get();
    input = std::move(recorder);
  }
  return input;
}

void RunExtras::Start() {
  outcomes_ = std::make_unique<bot::LevelOutcomes>();
}

bool RunExtras::AfterFrame(int64_t frame) {
  if (!options_.autoplay || outcomes_ == nullptr) {
    return false;
  }
  // A changed count means a level ended since the last call, so the clock of the next attempt
  // starts at this frame. With --levels-played 3 the first two changes return false and the third
  // returns true. Tested before the timeout, so a level that ends on its last permitted frame
  // counts as finished.
  if (outcomes_->finished() != finishedSeen_) {
    finishedSeen_ = outcomes_->finished();
    attemptStart_ = frame;
    return finishedSeen_ >= options_.levelsPlayed.value_or(1);
  }
  if (frame - attemptStart_ >= kAttemptFrames) {
    ++timeouts_;
    return true;
  }
  return false;
}

int RunExtras::Finish(int64_t frames) {
  int status = 0;
  if (recorder_ != nullptr) {
    bot::RecordingHeader header;
    header.seed = SeedFor(options_);
    header.frames = frames;
    // The level asked for, else the first one the run saw, else 0. With 0 the header gets neither
    // a level nor a content digest, and a replay has nothing to compare.
    int level = options_.level.value_or(outcomes_ != nullptr ? outcomes_->firstLevel() : 0);
    if (level >= 1) {
      header.level = level;
      header.content = bot::LevelContentDigest(options_.contentDir, level);
    }
    header.screenWidth = engine::Screen::width();
    header.screenHeight = engine::Screen::height();
    if (std::string error = bot::WriteRecording(options_.recordFile, recorder_->Script(header));
        !error.empty()) {
      std::fprintf(stderr, "looptrap: %s\n", engine::ShowControlCharacters(error).c_str());
      status = 1;
    }
  }
  if (autoplay_ != nullptr && outcomes_ != nullptr) {
    autoplay_->Look();
    const bot::AutoplayStats stats = autoplay_->stats();
    int played = outcomes_->finished() + timeouts_;
    // With "-" as the events file the summary moves to standard error, which keeps it out of
    // standard output.
    std::FILE* out = options_.eventsFile == "-" ? stderr : stdout;
    auto plural = [](int count) { return count == 1 ? "" : "s"; };
    std::fprintf(out,
                 "autoplay: %d level%s played: %d cleared, %d failed, %d timeout%s; %d loop%s, "
                 "%d drop%s, %.2f s; loops dropped nothing for %.2f s at most\n",
                 played, plural(played), outcomes_->cleared(), outcomes_->failed(), timeouts_,
                 plural(timeouts_), stats.loops, plural(stats.loops), stats.drops,
                 plural(stats.drops), static_cast<double>(frames) / 60.0,
                 stats.longestBarrenSeconds);
    // Out now: a leak checker that finds something ends the process without flushing it.
    std::fflush(out);
  }
  // Ends the counting; AfterFrame returns false from here on until Start is called again.
  outcomes_.reset();
  return status;
}

Options ApplyRecordingHeader(const Options& given, bool headless) {
  Options options = given;
  if (options.inputFile.empty()) {
    return options;
  }
  const std::string& name = options.inputFile;
  bot::RecordingHeader header =
      bot::RecordingHeader::Parse(engine::ScriptedInputSource::ReadFile(name), name);
  if (header.seed) {
    // Giving the same seed again is accepted; a different one is refused, because the recorded
    // input would meet another game.
    if (options.seed && *options.seed != *header.seed) {
      throw InputError(name + ": recorded with seed " + std::to_string(*header.seed) +
                       ", replayed with --seed " + std::to_string(*options.seed));
    }
    options.seed = header.seed;
  }
  if (header.level) {
    if (options.level && *options.level != *header.level) {
      throw InputError(name + ": recorded on level " + std::to_string(*header.level) +
                       ", replayed with --level " + std::to_string(*options.level));
    }
    options.level = header.level;
  }
  // Unlike seed and level, a frame count that differs is no contradiction: the given one wins, so
  // a replay can be cut short or run on.
  if (header.frames && !options.frames) {
    options.frames = header.frames;
  }
  // Must follow the level step above, so that the digest is taken of the level about to be played,
  // whether it came from the header or from --level.
  if (!header.content.empty() && options.level) {
    std::string digest = bot::LevelContentDigest(options.contentDir, *options.level);
    if (digest != header.content) {
      throw InputError(name + ": header '# content " + header.content + "' does not match level " +
                       std::to_string(*options.level) + " of " + options.contentDir + " (" +
                       digest + "): the recording was made with other content; record it again");
    }
  }
  if (headless && header.screenWidth && header.screenHeight) {
    engine::Screen::SetSize(*header.screenWidth, *header.screenHeight);
  }
  return options;
}

}  // namespace app
