/*
 * Plays pointer scripts through the engine's input and checks what a game would read, what a
 * script keeps in memory and how bad events are refused. Play installs a source in a new Runtime
 * and records one Seen after each frame; frames count from 1, so frame N is element N - 1 of the
 * result. FeedingSource appends events as their frames come, which lets a live feed be compared
 * with the same events parsed from text. Input is static state shared by all tests, so Play resets
 * it before and after each run.
 */
#include "engine/input/scripted_input_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// What the game could read of the pointer on one frame.
struct Seen {
  // State of button 0. `down` and `up` hold for the one frame of the change; `held` is already
  // true on the frame of the press and already false on the frame of the release.
  bool down, held, up;
  Vec3 mouse;
  int touchCount;
  // The first touch, empty when touchCount is 0.
  std::optional<Touch> touch;
};

// Runs the script frame by frame through an InputSystem and records each frame.
std::vector<Seen> Play(std::unique_ptr<InputSource> source, int frames, bool mouseMode) {
  // Clears what an earlier run left behind. The mode is forced after the reset, so the reset
  // cannot undo it.
  Input::Reset();
  Input::ForceMouseMode(mouseMode);
  Runtime runtime;
  InputSystem::Install(runtime, std::move(source));
  std::vector<Seen> seen;
  for (int i = 0; i < frames; ++i) {
    runtime.RunFrame(1.0f / 60);
    Seen s{Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
           Input::mousePosition(),       Input::touchCount(),      std::nullopt};
    if (s.touchCount > 0) {
      s.touch = Input::GetTouch(0);
    }
    seen.push_back(s);
  }
  Input::Reset();
  return seen;
}

// Parses the script first, so a bad line throws before any frame runs.
std::vector<Seen> Play(std::string_view script, int frames, bool mouseMode) {
  return Play(
      std::make_unique<ScriptedInputSource>(ScriptedInputSource::FromText(script, "test.input")),
      frames, mouseMode);
}

// Feeds `events` to an empty script as a player program does, each on the frame it happens,
// and notes the most events the script held at once.
class FeedingSource : public InputSource {
 public:
  // The source is handed over to Play and its Runtime, so the count goes to a variable of the
  // caller, which must outlive the source.
  FeedingSource(std::vector<ScriptedInputSource::Event> events, size_t& mostHeld)
      : events_(std::move(events)), mostHeld_(mostHeld) {}

  void Sample(InputState& state, int64_t frame) override {
    // Appends every event due by this frame before the script is sampled, so an event takes effect
    // on its own frame. With `<=`, an event whose frame has already passed is still fed instead of
    // blocking those behind it.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
      script_.Append(events_[next_++]);
    }
    // Measured between feeding and sampling, when the newest event has been added and the script
    // has not yet had its chance to drop old ones.
    mostHeld_ = std::max(mostHeld_, script_.events().size());
    script_.Sample(state, frame);
  }

 private:
  ScriptedInputSource script_ = ScriptedInputSource::FromText("", "fed");
  std::vector<ScriptedInputSource::Event> events_;
  size_t next_ = 0;
  size_t& mostHeld_;
};

// Frames 1, 4 and 7 have no event on purpose: they show the pointer before the press, resting
// during it and after the lift. The comments and the blank line must be skipped by the parser.
constexpr std::string_view kSwipe =
    "# a short swipe\n"
    "2 down 100 200\n"
    "\n"
    "3 move 110 200   # to the right\n"
    "5 move 120 210\n"
    "6 up 120 210\n";

TEST(ScriptedInputSourceTest, TouchModeGivesBeganMovedStationaryEndedThenNothing) {
  std::vector<Seen> seen = Play(kSwipe, 7, /*mouseMode=*/false);
  EXPECT_EQ(seen[0].touchCount, 0);
  std::vector<TouchPhase> phases;
  // Indexes 1 to 4 are frames 2 to 5, the press and the drag. Frame 4 has no event, so its touch
  // is Stationary between two Moved ones.
  for (int frame = 1; frame <= 4; ++frame) {
    ASSERT_EQ(seen[frame].touchCount, 1) << "frame " << frame + 1;
    phases.push_back(seen[frame].touch->phase);
    EXPECT_EQ(seen[frame].touch->fingerId, 0);
  }
  EXPECT_THAT(phases, ::testing::ElementsAre(TouchPhase::Began, TouchPhase::Moved,
                                             TouchPhase::Stationary, TouchPhase::Moved));
  // The lift on frame 6 still reports one touch, in phase Ended and at the position of the lift;
  // the count falls to 0 only on the next frame.
  ASSERT_EQ(seen[5].touchCount, 1);
  EXPECT_EQ(seen[5].touch->phase, TouchPhase::Ended);
  EXPECT_EQ(seen[5].touch->position, (Vec3{120, 210, 0}));
  EXPECT_EQ(seen[6].touchCount, 0);
  EXPECT_EQ(seen[1].touch->position, (Vec3{100, 200, 0}));
}

TEST(ScriptedInputSourceTest, MouseModeDrivesThePrimaryButtonAndNoTouches) {
  std::vector<Seen> seen = Play(kSwipe, 7, /*mouseMode=*/true);
  struct Expected {
    bool down, held, up;
  };
  // One row for each of the frames 1 to 7.
  const Expected expected[] = {{false, false, false}, {true, true, false},  {false, true, false},
                               {false, true, false},  {false, true, false}, {false, false, true},
                               {false, false, false}};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].down, expected[i].down) << "frame " << i + 1;
    EXPECT_EQ(seen[i].held, expected[i].held) << "frame " << i + 1;
    EXPECT_EQ(seen[i].up, expected[i].up) << "frame " << i + 1;
    EXPECT_EQ(seen[i].touchCount, 0) << "frame " << i + 1;
  }
  EXPECT_EQ(seen[2].mouse, (Vec3{110, 200, 0}));
  // The mouse keeps its last position after the release, unlike a touch, which is gone.
  EXPECT_EQ(seen[6].mouse, (Vec3{120, 210, 0}));
}

TEST(ScriptedInputSourceTest, AScriptFedWhilePlayingGivesTheSamePointerAndKeepsNoHistory) {
  // A long drag, one event a frame, then a lift and a tap.
  constexpr int kFrames = 3000;
  using Action = ScriptedInputSource::Action;
  std::vector<ScriptedInputSource::Event> events;
  std::string text;
  // Records each event twice, as a struct for the feed and as a script line for the parser, so
  // both runs get the same input. The coordinates are whole numbers, so std::to_string loses
  // nothing.
  auto add = [&](int64_t frame, Action action, float x, float y) {
    events.push_back({frame, action, x, y});
    const char* word = action == Action::Down ? "down" : action == Action::Move ? "move" : "up";
    text += std::to_string(frame) + " " + word + " " + std::to_string(x) + " " + std::to_string(y) +
            "\n";
  };
  add(1, Action::Down, 300, 400);
  // The moves end on frame 2989, just before the lift on 2990, because the frames of a script must
  // strictly increase. Each move differs in position from the one before, so an event applied a
  // frame late or lost shows up in the comparison.
  for (int frame = 2; frame < kFrames - 10; ++frame) {
    add(frame, Action::Move, 300 + static_cast<float>(frame % 200),
        400 + static_cast<float>(frame % 37));
  }
  add(kFrames - 10, Action::Up, 10, 20);
  add(kFrames - 5, Action::Down, 30, 40);
  add(kFrames - 4, Action::Up, 30, 40);
  for (bool mouseMode : {false, true}) {
    SCOPED_TRACE(mouseMode ? "mouse mode" : "touch mode");
    size_t mostHeld = 0;
    std::vector<Seen> fed =
        Play(std::make_unique<FeedingSource>(events, mostHeld), kFrames, mouseMode);
    std::vector<Seen> read = Play(text, kFrames, mouseMode);
    for (int i = 0; i < kFrames; ++i) {
      const Seen &a = fed[i], &b = read[i];
      ASSERT_EQ(a.down, b.down) << "frame " << i + 1;
      ASSERT_EQ(a.held, b.held) << "frame " << i + 1;
      ASSERT_EQ(a.up, b.up) << "frame " << i + 1;
      ASSERT_EQ(a.mouse, b.mouse) << "frame " << i + 1;
      ASSERT_EQ(a.touchCount, b.touchCount) << "frame " << i + 1;
      // The touch counts were just found equal, so b.touch is set whenever a.touch is.
      if (a.touch) {
        ASSERT_EQ(a.touch->phase, b.touch->phase) << "frame " << i + 1;
        ASSERT_EQ(a.touch->position, b.touch->position) << "frame " << i + 1;
      }
    }
    // The feed has 2992 events in all, so a script that kept its history would go far past this
    // bound.
    EXPECT_LE(mostHeld, 2u);  // the last event applied and the one just fed
  }
}

// The checks on order need the last frame and whether the pointer is down, and both must still be
// known once the events they came from are dropped.
TEST(ScriptedInputSourceTest, AFedScriptStillRefusesAnEventOutOfOrderAfterDroppingItsHistory) {
  using Action = ScriptedInputSource::Action;
  struct Case {
    const char* what;
    ScriptedInputSource::Event event;
    const char* message;
  };
  // Each event breaks one rule only: lifting is allowed while the pointer is down, so the first
  // can fail only for its frame, and frame 9 is late enough, so the second can fail only for its
  // action.
  const Case cases[] = {
      {"an earlier frame", {4, Action::Up, 0, 0}, "does not come after frame 5"},
      {"down while down", {9, Action::Down, 0, 0}, "already down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedInputSource script = ScriptedInputSource::FromText("", "fed");
    InputState state;
    for (int64_t frame = 1; frame <= 5; ++frame) {
      // A press on frame 1 and moves up to frame 5 leave the pointer down, with 5 as the last
      // frame.
      script.Append({frame, frame == 1 ? Action::Down : Action::Move, 1, 1});
      script.Sample(state, frame);
    }
    try {
      script.Append(c.event);
      ADD_FAILURE() << "the event was accepted";
    } catch (const InputScriptError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(ScriptedInputSourceTest, LastFrameIsTheFrameOfTheLastEvent) {
  EXPECT_EQ(ScriptedInputSource::FromText(kSwipe, "a").lastFrame(), 6);
  // A script without events gives 0, which no event can have, as frames start at 1.
  EXPECT_EQ(ScriptedInputSource::FromText("# nothing\n\n", "a").lastFrame(), 0);
}

TEST(ScriptedInputSourceTest, BadLinesNameTheFileTheLineAndWhatWasExpected) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"1 down 5 5\nx move 1 1\n", "swipe.input:2: expected a frame number, got 'x'"},
      {"0 down 5 5\n", "swipe.input:1: frame 0 is not a frame: the first frame is 1"},
      {"1 down 5 5\n2000000000 up 5 5\n",
       "swipe.input:2: frame 2000000000 is past the last frame a script may name (216000"},
      {"216001 down 5 5\n", "swipe.input:1: frame 216001 is past the last frame"},
      {"1 press 5 5\n",
       "swipe.input:1: expected down, move or up after the frame number, got "
       "'press'"},
      {"1 down five 5\n", "swipe.input:1: expected the x position in pixels, got 'five'"},
      {"1 down 5 nan\n", "swipe.input:1: expected the y position in pixels, got 'nan'"},
      {"1 down 5\n", "swipe.input:1: expected 'FRAME down|move|up X Y', got '1 down 5'"},
      {"1 down 5 5 5\n", "swipe.input:1: expected 'FRAME down|move|up X Y', got '1 down 5 5 5'"},
      {"\n# c\n3 down 5 5\n2 up 5 5\n",
       "swipe.input:4: frame 2 does not come after frame 3 of the line before"},
      {"3 down 5 5\n3 up 5 5\n", "swipe.input:2: frame 3 does not come after frame 3"},
      {"1 down 5 5\n2 down 6 6\n", "swipe.input:2: 'down' while the pointer is already down"},
      {"1 move 5 5\n", "swipe.input:1: 'move' while the pointer is up: expected down first"},
      {"1 down 5 5\n2 up 5 5\n3 up 5 5\n", "swipe.input:3: 'up' while the pointer is up"},
  };
  for (const Case& c : cases) {
    try {
      ScriptedInputSource::FromText(c.script, "swipe.input");
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const InputScriptError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.script;
    }
  }
}

// The other side of the limit from the refused 216001 above: the bound itself is allowed.
TEST(ScriptedInputSourceTest, TheLastFrameAScriptMayNameIsAccepted) {
  ScriptedInputSource script = ScriptedInputSource::FromText("216000 down 5 5\n", "long.input");
  EXPECT_EQ(script.lastFrame(), ScriptedInputSource::kMaxFrame);
}

TEST(ScriptedInputSourceTest, FromFileReadsTheFileAndNamesAMissingOne) {
  // The process id keeps test processes that run at the same time from sharing one file.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("looptrap_input_" + std::to_string(getpid()));
  {
    // The inner scope closes the stream, which flushes the text to disk before FromFile reads it.
    std::ofstream out(path);
    // Windows line ends: the '\r' must not be taken as part of the y position.
    out << "1 down 1 2\r\n2 up 3 4\r\n";
  }
  ScriptedInputSource source = ScriptedInputSource::FromFile(path.string());
  ASSERT_EQ(source.events().size(), 2u);
  EXPECT_EQ(source.events()[1].x, 3);
  EXPECT_EQ(source.events()[1].action, ScriptedInputSource::Action::Up);
  // With the file gone, the same path now serves as the missing one.
  std::filesystem::remove(path);
  try {
    ScriptedInputSource::FromFile(path.string());
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const InputScriptError& e) {
    EXPECT_THAT(e.what(), HasSubstr(path.string() + ": cannot read the input script"));
  }
}

}  // namespace
}  // namespace engine
