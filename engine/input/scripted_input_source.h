#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/touch_tracker.h"

namespace engine {

// A bad input script; what() names the file, the line and what was expected there.
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pointer input read from a script, one event a line:
//   FRAME down|move|up X Y
// FRAME is the frame the event happens on (1 is the first frame, kMaxFrame the last a script may
// name, so that a script cannot keep a run going for days), strictly ascending from line to line; X
// and Y are screen pixels with the origin bottom-left. Blank lines and `#` comments (to the end of
// the line) are allowed. `down` needs the pointer up, `move` and `up` need it down. The events
// drive the primary mouse button and the mouse position and, in touch mode (Input::mouseMode()
// false), one touch with finger id 0.
class ScriptedInputSource : public InputSource {
 public:
  enum class Action { Down, Move, Up };
  // One hour of play at 60 frames a second.
  static constexpr int64_t kMaxFrame = 216000;
  struct Event {
    int64_t frame;
    Action action;
    float x, y;
  };

  // Throws InputScriptError when the file cannot be read or a line is bad.
  static ScriptedInputSource FromFile(const std::string& path);
  // The text of a script file: a regular file of at most 4 MiB, opened without blocking.
  // Throws InputScriptError naming `path` otherwise.
  static std::string ReadFile(const std::string& path);
  // `fileName` is only used in error messages.
  static ScriptedInputSource FromText(std::string_view text, const std::string& fileName);

  const std::vector<Event>& events() const { return events_; }
  // Frame of the last event; 0 for a script without events.
  int64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

  // Adds an event after the last one, for a script written while it plays (a player program
  // feeding the game through the same path as a file). Throws InputScriptError when the event
  // does not follow the rules of a script line: a later frame, down only while up. The events
  // already applied are dropped then, so events() of a fed script holds only those not applied
  // yet.
  void Append(const Event& event);

  // Applies every event up to `frame` not applied yet, in script order.
  void Sample(InputState& state, int64_t frame) override;

 private:
  explicit ScriptedInputSource(std::vector<Event> events) : events_(std::move(events)) {}
  void Apply(const Event& event, InputState& state, bool touchMode);

  std::vector<Event> events_;
  size_t next_ = 0;
  TouchTracker touches_;
};

}  // namespace engine
