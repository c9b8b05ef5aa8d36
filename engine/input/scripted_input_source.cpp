/*
 * Turns a text script, or events appended during play, into per-frame pointer state. FromText
 * checks each line and stores the events in ascending frame order; a bad line throws, so no partly
 * read script comes out. Append holds a new event to the same order and up/down rules, measured
 * against the last stored one. `next_` divides events already applied from those still waiting:
 * Sample advances it while Apply writes each event into the mouse fields and, in touch mode, the
 * touch tracker.
 */
#include "engine/input/scripted_input_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "engine/core/regular_file.h"

#include "engine/core/std_compat.h"

namespace engine {
namespace {

// Scripts are short recordings; anything larger is refused before it is read.
constexpr size_t kMaxScriptBytes = 4u << 20;

// Dropping "\r" lets scripts with CRLF line ends parse, since FromText cuts lines at "\n" alone.
std::string_view Trim(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) {
    return {};
  }
  size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

// Splits at runs of blanks; at most `max` + 1 pieces are stored, so a caller sees extra ones.
int Split(std::string_view s, std::string_view* out, int max) {
  int n = 0;
  size_t i = 0;
  // With `max` 4 the loop may store a fifth piece, so `out` needs max + 1 slots; text beyond that
  // is not looked at.
  while (i < s.size() && n <= max) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
      ++i;
    }
    if (i == s.size()) {
      break;
    }
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
      ++i;
    }
    out[n++] = s.substr(start, i - start);
  }
  return n;
}

class LineParser {
 public:
  LineParser(const std::string& fileName, int line)
      : prefix_(fileName + ":" + std::to_string(line) + ": ") {}

  [[noreturn]] void Fail(const std::string& what) const { throw InputScriptError(prefix_ + what); }

  int64_t Frame(std::string_view token) const {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Comparing `end` refuses trailing characters: "12x" converts to 12 but stops at the x.
    if (ec != std::errc() || end != token.data() + token.size()) {
      Fail("expected a frame number, got '" + std::string(token) + "'");
    }
    if (value < 1) {
      Fail("frame " + std::string(token) + " is not a frame: the first frame is 1");
    }
    if (value > ScriptedInputSource::kMaxFrame) {
      Fail("frame " + std::string(token) + " is past the last frame a script may name (" +
           std::to_string(ScriptedInputSource::kMaxFrame) + ", an hour at 60 frames a second)");
    }
    return value;
  }

  float Coordinate(std::string_view token, const char* axis) const {
    float value = 0;
    auto [end, ec] = compat::FromChars(token.data(), token.data() + token.size(), value);
    // FromChars accepts inf and nan as numbers, so finiteness has to be checked separately.
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) {
      Fail(std::string("expected the ") + axis + " position in pixels, got '" + std::string(token) +
           "'");
    }
    return value;
  }

 private:
  std::string prefix_;
};

}  // namespace

std::string ScriptedInputSource::ReadFile(const std::string& path) {
  FileReadResult read = ReadRegularFile(path, kMaxScriptBytes);
  if (read.status == FileReadStatus::TooLarge) {
    throw InputScriptError(path + ": the input script is larger than 4 MiB");
  }
  if (!read) {
    throw InputScriptError(path + ": cannot read the input script: " + read.reason);
  }
  // `bytes` is a member, not a local variable, so a plain return would copy the whole text.
  return std::move(read.bytes);
}

ScriptedInputSource ScriptedInputSource::FromFile(const std::string& path) {
  return FromText(ReadFile(path), path);
}

ScriptedInputSource ScriptedInputSource::FromText(std::string_view text,
                                                  const std::string& fileName) {
  std::vector<Event> events;
  bool down = false;
  int lineNumber = 0;
  for (size_t pos = 0; pos < text.size();) {
    // For a last line without a newline, find returns npos and min cuts it to text.size(); `pos`
    // then lands one past the end and stops the loop.
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so error messages give the true position
    // in the file.
    ++lineNumber;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = Trim(line);
    if (line.empty()) {
      continue;
    }
    LineParser parser(fileName, lineNumber);
    // One slot more than a good line needs, so that "3 move 10 20 5" counts as five pieces and is
    // refused instead of losing its tail.
    std::string_view tokens[5];
    int count = Split(line, tokens, 4);
    if (count != 4) {
      parser.Fail("expected 'FRAME down|move|up X Y', got '" + std::string(line) + "'");
    }
    Event event{};
    event.frame = parser.Frame(tokens[0]);
    if (tokens[1] == "down") {
      event.action = Action::Down;
    } else if (tokens[1] == "move") {
      event.action = Action::Move;
    } else if (tokens[1] == "up") {
      event.action = Action::Up;
    } else {
      parser.Fail("expected down, move or up after the frame number, got '" +
                  std::string(tokens[1]) + "'");
    }
    event.x = parser.Coordinate(tokens[2], "x");
    event.y = parser.Coordinate(tokens[3], "y");
    if (!events.empty() && event.frame <= events.back().frame) {
      parser.Fail("frame " + std::to_string(event.frame) + " does not come after frame " +
                  std::to_string(events.back().frame) + " of the line before: frames must ascend");
    }
    if (event.action == Action::Down && down) {
      parser.Fail("'down' while the pointer is already down: expected move or up");
    }
    if (event.action != Action::Down && !down) {
      parser.Fail(std::string("'") + std::string(tokens[1]) +
                  "' while the pointer is up: expected down first");
    }
    // A move gets this far only while the pointer is down, so it leaves the state down; only up
    // clears it.
    down = event.action != Action::Up;
    events.push_back(event);
  }
  return ScriptedInputSource(std::move(events));
}

void ScriptedInputSource::Append(const Event& event) {
  if (!events_.empty() && event.frame <= events_.back().frame) {
    throw InputScriptError("appended event on frame " + std::to_string(event.frame) +
                           " does not come after frame " + std::to_string(events_.back().frame));
  }
  // Applied events are erased only right before a new one is pushed, so the last event is still
  // here to check against even after Sample has applied it.
  bool down = !events_.empty() && events_.back().action != Action::Up;
  // One comparison covers both rules: down while down gives true == true, move or up while up
  // gives false == false, and both are refused.
  if ((event.action == Action::Down) == down) {
    throw InputScriptError(down ? "appended 'down' while the pointer is already down"
                                : "appended event while the pointer is up: expected down first");
  }
  // A script fed while it plays would otherwise keep every event of the session. The events
  // applied are not needed again: the checks above have read the last of them already.
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  events_.push_back(event);
}

void ScriptedInputSource::Sample(InputState& state, int64_t frame) {
  bool touchMode = !Input::mouseMode();
  touches_.BeginFrame();
  // Catches up when frames were skipped: with down on 3 and up on 5, a first Sample at 5 applies
  // both, leaving mouseDown and mouseUp set and mouseHeld clear.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    Apply(events_[next_], state, touchMode);
    ++next_;
  }
  if (touchMode) {
    touches_.CopyTo(state);
  } else {
    // Drops touches left in the state by an earlier frame that was sampled in touch mode.
    state.touchCount = 0;
  }
}

void ScriptedInputSource::Apply(const Event& event, InputState& state, bool touchMode) {
  Vec3 position{event.x, event.y, 0};
  state.mousePosition = position;
  switch (event.action) {
    case Action::Down:
      state.mouseHeld[0] = true;
      state.mouseDown[0] = true;
      if (touchMode) {
        touches_.Down(0, position);
      }
      break;
    case Action::Move:
      if (touchMode) {
        touches_.Move(0, position);
      }
      break;
    case Action::Up:
      state.mouseHeld[0] = false;
      state.mouseUp[0] = true;
      if (touchMode) {
        touches_.Up(0, position);
      }
      break;
  }
}

}  // namespace engine
