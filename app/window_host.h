#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/startup_trace.h"

namespace engine {
class HapticsDevice;
class InputSource;
class RenderWorld;
class ScriptedInputSource;
class SdlInputSource;
class AudioOutput;
namespace gl {
class GlBackend;
}
namespace platform {
class SdlEventSink;
class SdlWindow;
}  // namespace platform
}  // namespace engine

namespace app {

class ContentWatch;
class DebugOverlay;
class GameSession;
class LatePointer;
class RunExtras;

// What a platform hands the window host besides the window itself.
struct WindowHostDevices {
  // The vibration motor; null for none. Called once, before the sound output opens.
  std::function<std::unique_ptr<engine::HapticsDevice>()> openMotor;
  // Wraps the sink the window's pointer events go to (the browser's choice of touch or mouse
  // by the pointer used); may be empty.
  std::function<engine::platform::SdlEventSink*(engine::platform::SdlEventSink* pointer)> wrapSink;
};

// The game in an SDL window drawn with GL ES 3, as a step function: Start opens the window and
// loads the first scene, each Step runs one frame and returns, Finish ends the run. A desktop
// loop calls Step until it returns false, sleeping on the event queue while sleeping(); a
// browser calls it from its frame callback and never blocks.
//
// Played by the mouse (or a touch screen), or by --input, whose script then replaces the
// pointer with frames of exactly 1/60 s. Losing the focus pauses an interactive run and shows
// the pause screen; time restarts from the moment the focus returns, so the game does not jump.
class WindowHost {
 public:
  // `beforeFrame`, when set, is called with the number of the coming frame before the window's
  // events are read for it. Throws what the input script or the recording header throw.
  WindowHost(const Options& options, std::function<void(int64_t frame)> beforeFrame,
             WindowHostDevices devices);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window and loads the first scene beside it; false when the run cannot start
  // (exitStatus() says how it ended). Rethrows content and option faults of the loading.
  bool Start();
  // One frame: the window's events, the game's frame, the screenshot, the swap. False when the
  // run is over (the window closed, the last frame, the bot's end, a failure).
  bool Step();
  // Nothing to run until an event comes: the game waits in the background or unfocused.
  bool sleeping() const { return paused_; }
  // Writes the recording and the bot's summary; the run's exit status.
  int Finish();
  int exitStatus() const { return status_; }
  // Frames run so far (a paused step runs none).
  int64_t framesRun() const { return frame_; }

  engine::platform::SdlWindow& window() { return *window_; }

  // The platform's lifecycle, also reached from the window's own events.
  void OnFocusChanged(bool focused);
  void OnEnterBackground();
  void OnEnterForeground();
  // The GL context was taken and given back in place (a browser's lost WebGL context): the
  // back end drops its objects and makes them again, with no new context.
  void OnContextLost();
  void OnContextRestored();

 private:
  using Clock = std::chrono::steady_clock;

  bool HaveDisplay();
  void PrepareSession();
  bool OpenWindowBesideLoading();
  bool StartRenderer();
  void PlugPointer();
  void OpenFeedbackDevices();
  void WatchWindowEvents();
  float FrameSeconds();
  void DrawDebugOverlay();
  bool FinishFrame(bool runOver);
  bool Fail(int status);

  Options given_;
  Options options_;
  std::function<void(int64_t)> beforeFrame_;
  WindowHostDevices devices_;
  StartupTrace trace_;
  std::unique_ptr<RunExtras> extras_;
  bool fixedFrames_ = false;
  std::unique_ptr<engine::InputSource> input_;
  LatePointer* latePointer_ = nullptr;
  engine::gl::GlBackend* gl_ = nullptr;
  std::unique_ptr<engine::gl::GlBackend> backend_;
  // Declared before the session, so that the session's GL objects go while the context lives.
  std::unique_ptr<engine::platform::SdlWindow> window_;
  std::unique_ptr<GameSession> session_;
  engine::SdlInputSource* mouse_ = nullptr;
  engine::RenderWorld* renderer_ = nullptr;
  std::unique_ptr<DebugOverlay> overlay_;
  // Declared after the session, so they stop before the mixer they play from goes.
  std::unique_ptr<engine::HapticsDevice> motor_;
  std::unique_ptr<engine::AudioOutput> speaker_;
  std::unique_ptr<ContentWatch> watch_;
  bool paused_ = false;
  Clock::time_point last_;
  Clock::time_point lastShown_;
  long allocationsBefore_ = 0;
  int64_t frame_ = 0;
  int status_ = 0;
};

}  // namespace app
