#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace app {

// Exit status for bad arguments, a bad input script or bad content.
constexpr int kExitBadInput = 2;

// Who plays the finger: by default the window's mouse does and a headless run reads touches
// from the input script; --touch and --mouse force one of the two touch-source modes.
enum class PointerMode { Default, Touch, Mouse };

struct Options {
  bool headless = false;
  std::string contentDir;
  std::string dataDir;
  std::string inputFile;          // empty: no script
  std::optional<int64_t> frames;  // stop after this many frames
  std::optional<int32_t> seed;    // absent: see SeedFor in the hosts
  std::string eventsFile;         // empty: no event stream; "-": standard output
  std::string screenshotFile;     // window mode: PNG of frame `frames`
  // Window mode: the window's size in screen points before it is fitted to the display;
  // absent: portrait 750 x 1335.
  std::optional<std::pair<int, int>> windowSize;
  PointerMode pointerMode = PointerMode::Default;
  bool watch = false;                   // window mode: reload the level when its files change
  bool validate = false;                // check all content and exit
  std::string printSchemaDir;           // write the content schemas there and exit
  std::optional<int32_t> generateBand;  // write one generated level of this band and exit
  std::string outFile;                  // --generate-level: where the level goes
  // Headless: prove the levels past the authored ones and play them (a window always does).
  bool proveLevels = false;
  bool prove = false;              // --generate-level: write the first proven candidate
  std::optional<int32_t> workers;  // --prove: attempts at once (default: every core)
  int32_t tweak = 0;  // --generate-level: the crowd's nudge (with --prove: the first candidate's)
  std::optional<int32_t> level;         // start as if the save held this level (1 or more)
  bool autoplay = false;                // the bot plays the finger
  std::optional<int32_t> levelsPlayed;  // with autoplay: levels to play in one process
  std::string persona;                  // with autoplay: the player the bot plays as; empty: expert
  std::string recordFile;               // empty: no recording of the pointer input
  bool feedback = true;  // sound, vibration and effects; --no-feedback turns them off
  bool help = false;
};

// What the defaults come from; FromProcess reads the real environment.
struct Environment {
  std::string home;             // $HOME
  std::string xdgDataHome;      // $XDG_DATA_HOME
  std::string contentOverride;  // $LOOPTRAP_CONTENT
  std::string builtInContent;   // the content folder this build was made with

  static Environment FromProcess();
};

struct ParsedCommandLine {
  std::optional<Options> options;  // absent when the arguments are bad
  std::string error;               // one line naming the option and what was wrong
};

// Parses the arguments after the program name. Options take their value as the next argument
// or after '=' (--frames=600). The rules between options:
//   --headless needs --frames N or --input FILE; with only a script, the run ends on the
//   script's last frame.
//   --screenshot needs --frames N >= 1 and a window (not --headless).
//   --touch and --mouse exclude each other.
//   --validate, --print-schema DIR and --generate-level BAND are tools: they run alone,
//   without a window; --generate-level needs --seed N and --out FILE (--level L sets the
//   number the level carries).
//   --watch needs a window.
//   --autoplay and --input exclude each other; a headless --autoplay run needs neither
//   --frames nor --input (it ends with its level); --levels-played and --persona need
//   --autoplay.
//   --window-size needs a window.
// --help wins over everything else.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args, const Environment& env);

// The --help text.
std::string UsageText();

}  // namespace app
