/*
 * Plays a short run in a real SDL window with a synthetic mouse, then replays its recording in a
 * headless process and compares the event streams. RunWindow() calls the mouse before each frame,
 * and the mouse pushes at most one SDL event, so the input passes through SDL's own queue. The
 * window run must finish first, since it writes both the recording and the expected events.
 * Without a display, or if no window opens, the test is skipped.
 */
#include <SDL2/SDL.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/game_session.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ReadFile;
using test_support::TempDir;

// A finger drawn as SDL mouse events into the window's queue, frame by frame: a press below
// the middle once the start screen takes touches, a circle of one and a half turns, a lift,
// then quit.
class SyntheticMouse {
 public:
  static constexpr int64_t kPress = 60;
  static constexpr int64_t kLift = kPress + 150;
  static constexpr int64_t kQuit = kLift + 30;

  void BeforeFrame(int64_t frame) {
    // SDL numbers windows from 1, so this finds the first window made in the process. Until it
    // exists, nothing is pushed.
    SDL_Window* window = SDL_GetWindowFromID(1);
    if (window == nullptr || frame < kPress || frame > kQuit) {
      return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // The angle grows from 0 to three times pi over 150 frames, 3.6 degrees a frame. The press is
    // therefore at the top of the circle and the lift at its bottom; with a width of 500 the
    // radius is 40.
    float a =
        6.2831853f * 1.5f * static_cast<float>(frame - kPress) / static_cast<float>(kLift - kPress);
    float radius = 0.08f * static_cast<float>(width);
    int x = static_cast<int>(0.5f * static_cast<float>(width) + radius * std::sin(a));
    int y = static_cast<int>(0.6f * static_cast<float>(height) - radius * std::cos(a));
    SDL_Event event{};
    if (frame == kPress || frame == kLift) {
      event.type = frame == kPress ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      event.button.windowID = SDL_GetWindowID(window);
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = frame == kPress ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = x;
      event.button.y = y;
    } else if (frame < kLift) {
      event.type = SDL_MOUSEMOTION;
      event.motion.windowID = SDL_GetWindowID(window);
      event.motion.state = SDL_BUTTON_LMASK;
      event.motion.x = x;
      event.motion.y = y;
    } else if (frame == kQuit) {
      event.type = SDL_QUIT;
    } else {
      // Between the lift and the quit the queue gets nothing, which gives the game 29 frames
      // without new mouse input.
      return;
    }
    SDL_PushEvent(&event);
    ++pushed;
  }

  int pushed = 0;
};

TEST(WindowRecording, MouseRunInAWindowReplaysHeadlessToTheSameEventStream) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  TempDir dir;
  app::Options options;
  options.contentDir = LOOPTRAP_SOURCE_CONTENT;
  options.dataDir = (dir.path() / "window-data").string();
  options.seed = 5;
  options.level = 1;
  options.frames = 6000;  // a cap; the synthetic quit ends the run
  options.recordFile = (dir.path() / "window.input").string();
  options.eventsFile = (dir.path() / "window.jsonl").string();
  options.pointerMode = app::PointerMode::Mouse;

  SyntheticMouse mouse;
  int status = app::RunWindow(options, [&](int64_t frame) { mouse.BeforeFrame(frame); });
  // Status 1 counts as a missing window only if no event was ever pushed; a failure later in the
  // run must still fail the test.
  if (status == 1 && mouse.pushed == 0) {
    GTEST_SKIP() << "no window could be opened on this display";
  }
  ASSERT_EQ(status, 0);

  std::string recording = ReadFile(options.recordFile);
  EXPECT_NE(recording.find(" down "), std::string::npos) << recording;
  // A press and a lift alone would give a few lines; more than 40 shows that the moves were
  // recorded too.
  EXPECT_GT(std::count(recording.begin(), recording.end(), '\n'), 40) << recording;
  std::string played = ReadFile(options.eventsFile);
  // The drawn circle closed a loop: the finger reached the game, not only the recording.
  EXPECT_NE(played.find("\"text\":\"Cross\""), std::string::npos) << played;

  // No seed or level is passed, so the replay must take them from the recording, and its own data
  // folder keeps the window run's save out of it.
  std::string command = std::string("'") + LOOPTRAP_EXE + "' --headless --data-dir '" +
                        (dir.path() / "replay-data").string() + "' --input '" + options.recordFile +
                        "' --events '" + (dir.path() / "replay.jsonl").string() + "' 2>'" +
                        (dir.path() / "err").string() + "'";
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadFile(dir.path() / "err");
  EXPECT_EQ(ReadFile(dir.path() / "replay.jsonl"), played);
}

}  // namespace
