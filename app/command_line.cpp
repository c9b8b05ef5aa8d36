/*
 * Turns the arguments and a few environment variables into an Options value, or into a one-line
 * error saying what was wrong. Parser::Run walks the arguments once and looks each one up in the
 * kOptions table, whose row reads and checks the value. After the walk, ApplyDefaults fills in the
 * folders and CheckCombination applies the rules between options. The readers and checks share the
 * parser's index_, inlineValue_, name_ and error_; they report a problem by leaving a message in
 * error_ and returning false, which ends the parse at the first one.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "bot/persona.h"
#include "game/generator/level_request.h"

namespace app {
namespace {

// An unset variable and one set to nothing both come back as an empty string, so ApplyDefaults
// treats them alike.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// Succeeds only if the whole text is one decimal number that fits Int: for "12x" from_chars stops
// at the x, short of the end, and the result is false. Empty text, spaces and overflow are refused
// too. `out` may already have been written when the result is false (12 in that example), so
// callers must not use it then.
template <class Int>
bool ParseInt(std::string_view text, Int& out) {
  // from_chars takes a leading minus but no plus, so "+5" would be refused without this.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc{} && end == text.data() + text.size();
}

// One parse of one argument list. It holds views and a reference, not copies, so the arguments and
// the Environment must outlive it; ParseCommandLine uses it as a temporary within a single call.
class Parser {
 public:
  Parser(std::span<const std::string_view> args, const Environment& env) : args_(args), env_(env) {}

  ParsedCommandLine Run() {
    Options options;
    // index_ is a member and not a local because Value moves it on when it takes the next argument
    // as a value; the loop then skips that argument.
    for (index_ = 0; index_ < args_.size(); ++index_) {
      std::string_view arg = args_[index_];
      // Without the reset a value given with '=' would stick to the options after it: in `--seed=7
      // --watch`, --watch would be refused for having a value.
      inlineValue_.reset();
      // Only the first '=' splits, so --out=a=b names the file a=b.
      if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
        inlineValue_ = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
      name_ = arg;
      // Ends the parse where it stands: later arguments are not read and no defaults are filled
      // in, so the folders in these options may be empty.
      if (arg == "--help" || arg == "-h") {
        options.help = true;
        return {options, ""};
      }
      if (!Option(arg, options)) {
        return {std::nullopt, error_};
      }
    }
    // ApplyDefaults must come first: CheckDistinctFiles builds the path of the save from dataDir,
    // which is still empty here when --data-dir was not given.
    if (!ApplyDefaults(options) || !CheckCombination(options)) {
      return {std::nullopt, error_};
    }
    return {options, ""};
  }

 private:
  // One row per option: its name and how its value is read into the options.
  struct OptionRow {
    std::string_view name;
    bool (*read)(Parser& parser, Options& o);
  };
  static const OptionRow kOptions[];

  bool Option(std::string_view arg, Options& o);

  // An option that takes no value (--validate=yes is refused).
  bool NoValue() { return !inlineValue_ || Fail(name_ + " takes no value"); }

  // `value` is what the option's presence means, which lets --no-feedback store false in a field
  // that starts as true.
  bool Flag(bool& out, bool value) {
    if (!NoValue()) {
      return false;
    }
    out = value;
    return true;
  }

  bool Pointer(PointerMode mode, Options& o) {
    if (!NoValue()) {
      return false;
    }
    // Giving the same mode twice passes; only a change from one to the other is refused. Options
    // with a value have no such check: of `--seed 1 --seed 2` the later one stands.
    if (o.pointerMode != PointerMode::Default && o.pointerMode != mode) {
      return Fail("--touch and --mouse exclude each other");
    }
    o.pointerMode = mode;
    return true;
  }

  bool WindowSize(std::optional<std::pair<int, int>>& out) {
    std::string_view value;
    if (!Value(value)) {
      return false;
    }
    // In 750x1335 the x is at index 3, so "750" and "1335" are parsed apart. A second x falls into
    // the height part and makes ParseInt refuse it, as a missing number does.
    const size_t x = value.find('x');
    int32_t width = 0, height = 0;
    if (x == std::string_view::npos || !ParseInt(value.substr(0, x), width) ||
        !ParseInt(value.substr(x + 1), height) || width < 1 || height < 1 || width > 16384 ||
        height > 16384) {
      return Fail("--window-size: expected WIDTHxHEIGHT in screen points, each 1 to 16384, got " +
                  Quoted(value));
    }
    out = std::pair{static_cast<int>(width), static_cast<int>(height)};
    return true;
  }

  bool Frames(std::optional<int64_t>& out) {
    std::string_view value;
    int64_t n = 0;
    if (!Value(value)) {
      return false;
    }
    // Zero is let through here; --screenshot, which needs a frame to capture, asks for 1 or more
    // in CheckCombination.
    if (!ParseInt(value, n) || n < 0) {
      return Fail("--frames: expected a whole number of frames, 0 or more, got " + Quoted(value));
    }
    out = n;
    return true;
  }

  bool Seed(std::optional<int32_t>& out) {
    std::string_view value;
    int32_t n = 0;
    if (!Value(value)) {
      return false;
    }
    // Every int32_t is a valid seed, zero and negatives included, so ParseInt's overflow check is
    // the only range test needed. "Not given" is told by the empty optional, not by a special
    // number.
    if (!ParseInt(value, n)) {
      return Fail("--seed: expected a whole number from " +
                  std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                  std::to_string(std::numeric_limits<int32_t>::max()) + ", got " + Quoted(value));
    }
    out = n;
    return true;
  }

  // The option's value: after '=' or the next argument.
  bool Value(std::string_view& out) {
    // An inline value counts even when it is empty, as in `--out=`; refusing that is left to the
    // reader.
    if (inlineValue_) {
      out = *inlineValue_;
    } else if (index_ + 1 < args_.size()) {
      // The next argument is taken whatever it looks like, which is what makes `--tweak -2` work.
      // By the same rule `--content --watch` reads --watch as the folder.
      out = args_[++index_];
    } else {
      return Fail(name_ + " needs a value");
    }
    return true;
  }

  bool Band(std::optional<int32_t>& out) {
    std::string_view value;
    int32_t band = 0;
    if (!Value(value)) {
      return false;
    }
    if (!ParseInt(value, band) || band < 1 || band > kBandCount) {
      return Fail(name_ + ": expected a band from 1 to " + std::to_string(kBandCount) + ", got " +
                  Quoted(value));
    }
    out = band;
    return true;
  }

  bool Tweak(int32_t& out) {
    std::string_view value;
    if (!Value(value)) {
      return false;
    }
    // This parses straight into the options, so a number out of range is already stored when the
    // test fails. Run then returns no options at all, only the error.
    if (!ParseInt(value, out) || out < -kMaxTweak || out > kMaxTweak) {
      return Fail(name_ + ": expected a whole number from " + std::to_string(-kMaxTweak) + " to " +
                  std::to_string(kMaxTweak) + ", got " + Quoted(value));
    }
    return true;
  }

  // `what` completes the message, as in "--level: expected a level number from 1 to 2147483647".
  // Only the lower bound is tested here, because a larger number does not fit int32_t and already
  // fails in ParseInt.
  bool Positive(const char* what, std::optional<int32_t>& out) {
    std::string_view value;
    int32_t n = 0;
    if (!Value(value)) {
      return false;
    }
    if (!ParseInt(value, n) || n < 1) {
      return Fail(name_ + ": expected " + what + " from 1 to " +
                  std::to_string(std::numeric_limits<int32_t>::max()) + ", got " + Quoted(value));
    }
    out = n;
    return true;
  }

  bool Persona(std::string& out) {
    if (!Text("a persona name", out)) {
      return false;
    }
    if (bot::FindPersona(out) == nullptr) {
      return Fail("--persona: expected one of " + bot::PersonaNames() + ", got " + Quoted(out));
    }
    return true;
  }

  bool Text(const char* what, std::string& out) {
    std::string_view value;
    if (!Value(value)) {
      return false;
    }
    // Empty must be refused because the string options use it for "not given": an accepted
    // `--record=` would silently mean no recording.
    if (value.empty()) {
      return Fail(name_ + ": expected " + what + ", got an empty value");
    }
    out = value;
    return true;
  }

  // Fills only what the arguments left empty, so an option beats the environment. With
  // XDG_DATA_HOME=data and HOME=/home/me the relative path is passed over and the data folder
  // becomes /home/me/.local/share/looptrap. The content folder falls back on the build's own; the
  // data folder has no such last resort, which is the one way this fails.
  bool ApplyDefaults(Options& o) {
    if (o.contentDir.empty()) {
      o.contentDir = !env_.contentOverride.empty() ? env_.contentOverride : env_.builtInContent;
    }
    if (o.dataDir.empty()) {
      // Relative XDG paths are to be ignored, as the base-directory convention says.
      if (!env_.xdgDataHome.empty() && env_.xdgDataHome.front() == '/') {
        o.dataDir = env_.xdgDataHome + "/looptrap";
      } else if (!env_.home.empty()) {
        o.dataDir = env_.home + "/.local/share/looptrap";
      } else {
        name_ = "--data-dir";
        return Fail("--data-dir: not given, and neither XDG_DATA_HOME nor HOME is set");
      }
    }
    return true;
  }

  // The order of the checks matters. The tools are sorted out first and return early, so the rules
  // for playing further down are not applied to a tool's run. With several conflicts, only the
  // first in this order is reported.
  bool CheckCombination(const Options& o) {
    if (o.validate && !o.printSchemaDir.empty()) {
      return Fail("--validate and --print-schema are two tools; give one of them");
    }
    if (o.generateBand) {
      if (o.validate || !o.printSchemaDir.empty()) {
        return Fail(
            "--generate-level is a tool of its own; give it without --validate or "
            "--print-schema");
      }
      if (!o.seed) {
        return Fail("--generate-level needs --seed N: the level's seed");
      }
      if (o.outFile.empty()) {
        return Fail("--generate-level needs --out FILE: where the level is written");
      }
      return true;
    }
    // Reached only without --generate-level, as the branch above returns. The first element spells
    // out std::pair so that the list's type can be deduced; the others can then be bare braces.
    // `--tweak 0` equals the default and passes as if not given.
    for (auto [given, name] : {std::pair{!o.outFile.empty(), "--out"},
                               {o.prove, "--prove"},
                               {o.workers.has_value(), "--workers"},
                               {o.tweak != 0, "--tweak"}}) {
      if (given) {
        return Fail(std::string(name) + " needs --generate-level");
      }
    }
    if (o.validate || !o.printSchemaDir.empty()) {
      return true;
    }
    if (o.watch && o.headless) {
      return Fail("--watch needs a window; it cannot be used with --headless");
    }
    if (o.autoplay && !o.inputFile.empty()) {
      return Fail("--autoplay and --input exclude each other: the bot plays the finger");
    }
    if (o.levelsPlayed && !o.autoplay) {
      return Fail("--levels-played needs --autoplay");
    }
    if (!o.persona.empty() && !o.autoplay) {
      return Fail("--persona needs --autoplay: the persona is the player the bot plays as");
    }
    // A headless run needs something that ends it: a frame count, the script's last frame or the
    // bot's attempt. `--frames 0` counts as given, since the optional is tested and not its
    // number.
    if (o.headless && !o.frames && o.inputFile.empty() && !o.autoplay) {
      return Fail(
          "--headless needs --frames N, or --input FILE to end the run with the script, or "
          "--autoplay");
    }
    if (o.windowSize && o.headless) {
      return Fail("--window-size needs a window; it cannot be used with --headless");
    }
    if (!CheckDistinctFiles(o)) {
      return false;
    }
    if (!o.screenshotFile.empty()) {
      if (o.headless) {
        return Fail("--screenshot needs a window; it cannot be used with --headless");
      }
      if (!o.frames || *o.frames < 1) {
        return Fail("--screenshot needs --frames N (1 or more): the frame to capture");
      }
    }
    return true;
  }

  // Every file a run writes, and the script it reads, on paths of their own: an output on the
  // path of another would replace it (the recording over the events, or over the script being
  // replayed) without a word.
  bool CheckDistinctFiles(const Options& o) {
    struct File {
      const char* option;
      std::string path;
    };
    std::vector<File> files;
    if (!o.inputFile.empty()) {
      files.push_back({"--input", o.inputFile});
    }
    // For --events a lone "-" is standard output, which has no path to collide with.
    if (!o.eventsFile.empty() && o.eventsFile != "-") {
      files.push_back({"--events", o.eventsFile});
    }
    if (!o.recordFile.empty()) {
      files.push_back({"--record", o.recordFile});
    }
    if (!o.screenshotFile.empty()) {
      files.push_back({"--screenshot", o.screenshotFile});
    }
    // The save is listed only when there is another file that could collide with it.
    if (!files.empty()) {
      files.push_back(
          {"the save in --data-dir", (std::filesystem::path(o.dataDir) / "prefs.json")});
    }
    // Starting j at i + 1 compares each pair once and no file with itself. For `--input a.txt
    // --record ./a.txt` the list is input, recording, save, and the first pair already matches.
    for (size_t i = 0; i < files.size(); ++i) {
      for (size_t j = i + 1; j < files.size(); ++j) {
        if (SameFile(files[i].path, files[j].path)) {
          return Fail(std::string(files[i].option) + " " + files[i].path + " and " +
                      files[j].option + " " + files[j].path +
                      " are one file: give each its own path");
        }
      }
    }
    return true;
  }

  static bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec) {
      return true;  // one file under two names (a link, a second hard link)
    }
    // equivalent can match only files that exist, and an output often does not exist yet. So the
    // paths themselves are compared, made absolute and normalised: run.txt and ./run.txt both
    // become the current folder plus run.txt. weakly_canonical resolves links in the part that
    // exists and accepts a missing rest.
    const std::filesystem::path left =
        std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
    std::error_code ec2;
    const std::filesystem::path right =
        std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec2), ec2);
    return !ec && !ec2 && left == right;
  }

  // Always returns false, so that a caller can report and give up in one `return Fail(...)`.
  bool Fail(const std::string& message) {
    // Arguments are quoted into the message: a control character in one must not break the
    // message over lines or drive the terminal.
    error_.clear();
    // The unsigned type matters: where char is signed, UTF-8 bytes from 0x80 up would be negative,
    // count as below 0x20 and be escaped. Here they are copied unchanged. An escape character,
    // 0x1b, becomes \x1b from kHex[1] and kHex[11].
    for (unsigned char c : message) {
      if (c < 0x20 || c == 0x7f) {
        static constexpr char kHex[] = "0123456789abcdef";
        error_ += c == '\n' ? std::string("\\n") : std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
      } else {
        error_ += static_cast<char>(c);
      }
    }
    return false;
  }

  std::span<const std::string_view> args_;
  const Environment& env_;
  // The argument being read, or its value once Value has taken that from the next argument.
  size_t index_ = 0;
  std::optional<std::string_view> inlineValue_;
  // The option being read, without any '=' part. The shared readers put it in their messages, so
  // Positive can serve --level and --workers alike.
  std::string name_;
  std::string error_;
};

// A new option needs a row here, and its line in UsageText by hand. The lambdas capture nothing,
// so they convert to plain function pointers, and as part of a member's initializer they may call
// the parser's private readers.
const Parser::OptionRow Parser::kOptions[] = {
    {"--headless", [](Parser& p, Options& o) { return p.Flag(o.headless, true); }},
    {"--content", [](Parser& p, Options& o) { return p.Text("a folder", o.contentDir); }},
    {"--data-dir", [](Parser& p, Options& o) { return p.Text("a folder", o.dataDir); }},
    {"--input", [](Parser& p, Options& o) { return p.Text("a file", o.inputFile); }},
    {"--frames", [](Parser& p, Options& o) { return p.Frames(o.frames); }},
    {"--seed", [](Parser& p, Options& o) { return p.Seed(o.seed); }},
    {"--level", [](Parser& p, Options& o) { return p.Positive("a level number", o.level); }},
    {"--autoplay", [](Parser& p, Options& o) { return p.Flag(o.autoplay, true); }},
    {"--levels-played",
     [](Parser& p, Options& o) { return p.Positive("a number of levels", o.levelsPlayed); }},
    {"--persona", [](Parser& p, Options& o) { return p.Persona(o.persona); }},
    {"--record", [](Parser& p, Options& o) { return p.Text("a file", o.recordFile); }},
    {"--events", [](Parser& p, Options& o) { return p.Text("a file or -", o.eventsFile); }},
    {"--screenshot", [](Parser& p, Options& o) { return p.Text("a file", o.screenshotFile); }},
    {"--window-size", [](Parser& p, Options& o) { return p.WindowSize(o.windowSize); }},
    {"--touch", [](Parser& p, Options& o) { return p.Pointer(PointerMode::Touch, o); }},
    {"--mouse", [](Parser& p, Options& o) { return p.Pointer(PointerMode::Mouse, o); }},
    {"--watch", [](Parser& p, Options& o) { return p.Flag(o.watch, true); }},
    {"--validate", [](Parser& p, Options& o) { return p.Flag(o.validate, true); }},
    {"--print-schema", [](Parser& p, Options& o) { return p.Text("a folder", o.printSchemaDir); }},
    {"--no-feedback", [](Parser& p, Options& o) { return p.Flag(o.feedback, false); }},
    {"--generate-level", [](Parser& p, Options& o) { return p.Band(o.generateBand); }},
    {"--out", [](Parser& p, Options& o) { return p.Text("a file", o.outFile); }},
    {"--prove", [](Parser& p, Options& o) { return p.Flag(o.prove, true); }},
    {"--workers",
     [](Parser& p, Options& o) { return p.Positive("a number of worker threads", o.workers); }},
    {"--tweak", [](Parser& p, Options& o) { return p.Tweak(o.tweak); }},
    {"--prove-levels", [](Parser& p, Options& o) { return p.Flag(o.proveLevels, true); }},
};

// Names must match in full, so a shortened --head is unknown. This is defined below the table
// because the loop needs the array's size, which the declaration in the class leaves open.
bool Parser::Option(std::string_view arg, Options& o) {
  for (const OptionRow& row : kOptions) {
    if (row.name == arg) {
      return row.read(*this, o);
    }
  }
  if (arg.starts_with("-")) {
    return Fail("unknown option " + std::string(arg) + " (see --help)");
  }
  // Quoting makes even an empty argument visible in the message.
  return Fail("unexpected argument " + Quoted(arg) + " (options start with --; see --help)");
}

}  // namespace

Environment Environment::FromProcess() {
  Environment env;
  env.home = Env("HOME");
  env.xdgDataHome = Env("XDG_DATA_HOME");
  env.contentOverride = Env("LOOPTRAP_CONTENT");
#ifdef LOOPTRAP_BUILT_IN_CONTENT
  env.builtInContent = LOOPTRAP_BUILT_IN_CONTENT;
#else
  env.builtInContent = "content";
#endif
  return env;
}

// The readers copy their values into strings and numbers, so the result does not depend on `args`
// or `env` after the call.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args, const Environment& env) {
  return Parser(args, env).Run();
}

// The ranges in this text are typed in, while the error messages take theirs from kBandCount and
// kMaxTweak; a change to those constants has to be carried over here. The raw string ends at the
// first closing parenthesis followed by a double quote, so the text must not contain that pair.
std::string UsageText() {
  return R"(usage: looptrap [options]            play in a window; the mouse plays the finger
       looptrap --headless [options]  no window, no GL; input from a script

  --content DIR    content root (default: $LOOPTRAP_CONTENT, else the content of this build)
  --data-dir DIR   where the preferences (the save) live
                   (default: $XDG_DATA_HOME/looptrap, else ~/.local/share/looptrap)
  --input FILE     scripted pointer input, one event a line: FRAME down|move|up X Y
                   (screen pixels, origin bottom-left; headless screen 750 x 1335);
                   in a window the script replaces the mouse and frames last 1/60 s
  --frames N       stop after N frames; a headless run needs it unless --input is given,
                   in which case the run ends on the script's last frame
  --seed N         seed of the random generator (default: 1 headless, the clock in a window)
  --level N        start as if the save held level N (1 to 2147483647); the save then behaves
                   as always
  --autoplay       the bot plays: one attempt at the level (cleared, failed, or 3 minutes of
                   game time), then the run ends
  --levels-played N   with --autoplay: play N levels one after another (clear: next, fail:
                   retry), then print a one-line summary
  --persona NAME   with --autoplay: the player the bot plays as: expert (the default; sees
                   everything at once), casual or beginner (a human's reaction time, what
                   the screen shows, a finger in whole pixels)
  --record FILE    write the run's pointer input as an --input script, with the header lines
                   a replay needs (# seed, # level, # screen, # content); in a window frames
                   then last 1/60 s
  --events FILE    JSON Lines stream of what happened ("-" = standard output)
  --screenshot F   window mode: write frame N of --frames N as a PNG, then exit
  --window-size WxH   window mode: open W x H screen points (fitted to the display)
  --touch          read touches (force the touch source)
  --mouse          let the mouse play the finger (force the mouse source)
  --watch          window mode: reload the level in place when one of its content files
                   changes; a broken edit keeps the old level and shows the error
  --validate       check all content as the game reads it: load every file, place every
                   level as the game does (with --level N, only that one) and check its
                   spawn points, player start and number; one line per problem, a summary,
                   then exit (0 good, 2 problems)
  --print-schema DIR   write the JSON Schemas of every content kind into DIR and exit
  --generate-level BAND --seed N --out FILE   write the level prefab the generator makes
                   for band BAND (1 to 5) and seed N into FILE and exit; --level L sets the
                   number it carries (default: the band's first level past the authored ones)
  --prove          with --generate-level: try seeds from N on until the bot proves one (its
                   clear rate within the band's target, no live-lock), write that one and
                   print the proof; --workers W attempts at once (default: every core)
  --tweak T        with --generate-level: one enemy more (or fewer) per step, -3 to 3; with
                   --prove, the first candidate's
  --prove-levels   headless: past the authored levels, play levels the generator makes once
                   the bot has proven them, waiting for each proof (a window always does;
                   without it a headless run replays the generated level its save holds, or
                   plays a random authored one)
  --no-feedback    no sound, vibration, dust, shake or flash (the rules play the same)
  --help           show this text

Exit status: 0 for a normal run; 2 for bad arguments, a bad input script or bad content;
1 for a failure while running (the event stream, the recording or the screenshot cannot be
written, no display for a window).
)";
}

}  // namespace app
