#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "app/content_watch.h"
#include "app/debug/leak_report.h"
#include "app/game_session.h"
#include "app/run_extras.h"
#include "app/text_probe.h"
#include "app/window_host.h"
#include "engine/core/printable.h"
#include "engine/input/scripted_input_source.h"
#include "engine/input/sdl/sdl_input_source.h"
#include "engine/platform/audio/sdl/audio_output.h"
#include "engine/platform/haptics/sdl/sdl_haptics_device.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "game/feedback/game_feedback.h"
#ifdef LOOPTRAP_DEBUG_OVERLAY
#include "app/debug/allocation_count.h"
#include "app/debug/debug_overlay.h"
#else
namespace app {
class DebugOverlay {};  // release builds draw no panel
}  // namespace app
#endif

namespace app {
namespace {

// A frame longer than this (a stall, a dragged window) counts as this long, so that routines
// and physics do not leap.
constexpr float kMaxFrameSeconds = 0.1f;
// While unfocused the desktop loop sleeps on the event queue instead of drawing.
constexpr int kPausedWaitMilliseconds = 100;

std::string OpenWindow(engine::platform::Window& window, const Options& options) {
  if (!options.windowSize) {
    return window.Open("Loop Trap");
  }
  return window.Open("Loop Trap", options.windowSize->first, options.windowSize->second,
                     engine::platform::WindowOptions{});
}

// Runs `load` on a thread of its own while `open` runs on this one; where the platform has no
// threads (a browser page without them), one after the other.
void RunBeside(const std::function<void()>& load, const std::function<void()>& open) {
  std::thread loader;
  try {
    loader = std::thread(load);
  } catch (const std::system_error&) {
    open();
    load();
    return;
  }
  try {
    open();
  } catch (...) {
    loader.join();
    throw;
  }
  loader.join();
}

}  // namespace

// The pointer of the window's own events, for a session made before the window is open: it
// reads nothing until the source is plugged in.
class LatePointer : public engine::InputSource {
 public:
  void Plug(std::unique_ptr<engine::InputSource> source) { source_ = std::move(source); }
  void Sample(engine::InputState& state, int64_t frame) override {
    if (source_) {
      source_->Sample(state, frame);
    }
  }

 private:
  std::unique_ptr<engine::InputSource> source_;
};

WindowHost::WindowHost(const Options& options, std::function<void(int64_t frame)> beforeFrame,
                       WindowHostDevices devices)
    : given_(options), beforeFrame_(std::move(beforeFrame)), devices_(std::move(devices)) {
  trace_.Step("window host entered");
  if (!devices_.openMotor) {
    devices_.openMotor = []() -> std::unique_ptr<engine::HapticsDevice> {
      return engine::SdlHapticsDevice::Open();
    };
  }
}

WindowHost::~WindowHost() = default;

bool WindowHost::Fail(int status) {
  status_ = status;
  return false;
}

bool WindowHost::Start() {
  PrepareSession();
  if (!HaveDisplay()) {
    return Fail(kExitRunFailure);
  }
  engine::PrepareSdlInputHints();
  if (!OpenWindowBesideLoading() || !StartRenderer()) {
    return false;
  }
  PlugPointer();
  OpenFeedbackDevices();
  WatchWindowEvents();
  if (options_.watch) {
    watch_ = std::make_unique<ContentWatch>(*session_, options_.contentDir);
  }
  last_ = Clock::now();  // loading is not play time
  return true;
}

// The input script and the recording header come first: their faults are the user's, before
// any window opens.
void WindowHost::PrepareSession() {
  std::unique_ptr<engine::ScriptedInputSource> script;
  if (!given_.inputFile.empty()) {
    script = std::make_unique<engine::ScriptedInputSource>(
        engine::ScriptedInputSource::FromFile(given_.inputFile));
  }
  options_ = ApplyRecordingHeader(given_, false);
  extras_ = std::make_unique<RunExtras>(options_);
  // The bot and recordings play frames of 1/60 s, so that a headless replay repeats them.
  fixedFrames_ = script != nullptr || extras_->fixedFrames();
  if (script) {
    input_ = std::move(script);
  } else if (!options_.autoplay) {
    auto late = std::make_unique<LatePointer>();
    latePointer_ = late.get();
    input_ = std::move(late);
  }
}

bool WindowHost::HaveDisplay() {
  if (std::string reason = engine::platform::SdlWindow::NoDisplayReason(); !reason.empty()) {
    std::fprintf(stderr, "looptrap: %s\n", reason.c_str());
    return false;
  }
  return true;
}

// The session and its first scene are made on a thread of their own while this one opens the
// window, which spends most of its time waiting on the display server and loading the GL
// driver. The loader touches neither SDL nor GL: the back end is only drawn with from the first
// frame on, and engine::Screen keeps the size asked for until the window is open (the size it
// gets replaces it before the first frame). A pointer played by the window's own events is
// plugged into the session once the window exists.
bool WindowHost::OpenWindowBesideLoading() {
  if (options_.windowSize) {
    engine::Screen::SetSize(options_.windowSize->first, options_.windowSize->second);
  } else {
    engine::Screen::SetSize(engine::platform::Window::kPortraitWidth,
                            engine::platform::Window::kPortraitHeight);
  }
  backend_ = std::make_unique<engine::gl::GlBackend>();
  // The GL objects die with the context when a phone sends the app to the background; the back
  // end drops them then and rebuilds them all in the context made on the way back.
  gl_ = backend_.get();
  window_ = std::make_unique<engine::platform::SdlWindow>();
  std::exception_ptr loadError;
  std::string openError;
  RunBeside(
      [&] {
        try {
          session_ = std::make_unique<GameSession>(options_, std::move(backend_),
                                                   extras_->Pointer(std::move(input_)));
          trace_.Step("session and services");
          extras_->Start();
          session_->LoadFirstScene();
          trace_.Step("first scene loaded");
        } catch (...) {
          loadError = std::current_exception();
        }
      },
      [&] {
        openError = OpenWindow(*window_, options_);
        if (openError.empty()) {
          trace_.Step("window open");
        }
      });
  if (!openError.empty()) {
    std::fprintf(stderr, "looptrap: cannot open a window: %s (--headless runs without one)\n",
                 openError.c_str());
    return Fail(kExitRunFailure);
  }
  trace_.Step("session and first scene joined");
  if (loadError) {
    std::rethrow_exception(loadError);  // a content or option fault: before the first frame
  }
  return true;
}

bool WindowHost::StartRenderer() {
  // The game draws in pixels of the drawable, which a high-density display makes larger.
  engine::platform::WindowCallbacks callbacks;
  callbacks.drawableResized = [](int width, int height) { engine::Screen::SetSize(width, height); };
  window_->SetCallbacks(callbacks);
  engine::Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
  if (!gl_->Initialize()) {
    std::fprintf(stderr, "looptrap: the GL ES 3 context cannot run the game's shaders\n");
    return Fail(1);
  }
  trace_.Step("GL back end ready");
  renderer_ = session_->runtime().GetService<engine::RenderWorld>();
  return true;
}

void WindowHost::PlugPointer() {
  if (latePointer_ != nullptr) {
    auto sdl = std::make_unique<engine::SdlInputSource>(
        window_->pointWidth(), window_->pointHeight(), window_->drawableWidth(),
        window_->drawableHeight());
    mouse_ = sdl.get();
    engine::platform::SdlEventSink* sink = mouse_;
    if (devices_.wrapSink) {
      sink = devices_.wrapSink(sink);
    }
    window_->SetEventSink(sink);
    latePointer_->Plug(std::move(sdl));
  }
#ifdef LOOPTRAP_DEBUG_OVERLAY
  // Debug builds: F3 shows the frame's figures over the game.
  overlay_ = std::make_unique<DebugOverlay>(*window_, mouse_);
  window_->SetEventSink(overlay_.get());
  lastShown_ = Clock::now();
  allocationsBefore_ = AllocationsSoFar();
#endif
}

// Without a sound card or a motor the game is simply silent and still. The motor is opened
// first: the sound output opens on a thread of its own, beside the first frames, and SDL's parts
// may not be started on two threads at once.
void WindowHost::OpenFeedbackDevices() {
  if (auto* feedback = session_->runtime().GetService<GameFeedback>()) {
    motor_ = devices_.openMotor();
    feedback->SetHapticsDevice(motor_.get());
    speaker_ = std::make_unique<engine::AudioOutput>(feedback->mixer());
  }
  trace_.Step("feedback devices");
}

void WindowHost::WatchWindowEvents() {
  engine::platform::WindowCallbacks callbacks;
  callbacks.drawableResized = [](int width, int height) { engine::Screen::SetSize(width, height); };
  callbacks.focusChanged = [this](bool focused) { OnFocusChanged(focused); };
  callbacks.willEnterBackground = [this] { OnEnterBackground(); };
  callbacks.didEnterForeground = [this] { OnEnterForeground(); };
  window_->SetCallbacks(callbacks);
}

void WindowHost::OnFocusChanged(bool focused) {
  if (fixedFrames_) {
    return;
  }
  paused_ = !focused;
  if (!focused) {
    // The game stays paused, on its pause screen, until the player resumes it.
    session_->runtime().SetPaused(true);
  }
  last_ = Clock::now();
}

void WindowHost::OnContextLost() {
#ifdef LOOPTRAP_DEBUG_OVERLAY
  overlay_->OnContextLost();
#endif
  gl_->OnContextLost();
}

void WindowHost::OnContextRestored() {
  gl_->OnContextRestored();
#ifdef LOOPTRAP_DEBUG_OVERLAY
  overlay_->OnContextRestored();
#endif
}

void WindowHost::OnEnterBackground() {
  OnContextLost();
  paused_ = true;
  if (!fixedFrames_) {
    session_->runtime().SetPaused(true);
  }
}

void WindowHost::OnEnterForeground() {
  if (std::string error = window_->RecreateContext(); !error.empty()) {
    std::fprintf(stderr, "looptrap: the GL context could not be made again: %s\n", error.c_str());
    status_ = 1;
    window_->RequestQuit();
    return;
  }
  OnContextRestored();
  paused_ = false;
  last_ = Clock::now();
}

float WindowHost::FrameSeconds() {
  if (fixedFrames_) {
    return kFixedFrameSeconds;
  }
  Clock::time_point now = Clock::now();
  float seconds = std::min(std::chrono::duration<float>(now - last_).count(), kMaxFrameSeconds);
  last_ = now;
  return seconds;
}

bool WindowHost::Step() {
  if (window_->quitRequested()) {
    return false;
  }
  if (beforeFrame_) {
    beforeFrame_(frame_ + 1);
  }
  window_->PumpEvents();
  if (status_ != 0 || window_->quitRequested()) {
    return false;
  }
  if (paused_) {
    return true;
  }
  if (mouse_ != nullptr) {
    mouse_->SetPixelSize(window_->drawableWidth(), window_->drawableHeight());
  }
  session_->RunFrame(FrameSeconds());
  ++frame_;
  if (frame_ == 1) {
    trace_.Step("first frame run");
  }
  if (watch_) {
    watch_->Poll();
  }
  const bool runOver = extras_->AfterFrame(frame_);
  DrawDebugOverlay();
  return FinishFrame(runOver);
}

void WindowHost::DrawDebugOverlay() {
#ifdef LOOPTRAP_DEBUG_OVERLAY
  // The panel goes over the game's frame, screenshot included.
  FrameStats stats;
  const Clock::time_point now = Clock::now();
  stats.seconds = std::chrono::duration<float>(now - lastShown_).count();
  lastShown_ = now;
  stats.drawCalls = gl_->drawCallsLastFrame();
  stats.triangles = gl_->trianglesLastFrame();
  CountSceneStats(session_->runtime().activeScene(), stats);
  stats.openHoles =
      renderer_ != nullptr ? static_cast<int>(renderer_->lastFrame().holes.size()) : 0;
  stats.allocations = AllocationsSoFar() - allocationsBefore_;
  overlay_->Draw(stats);
  allocationsBefore_ = AllocationsSoFar();  // the panel's own allocations are not the game's
#endif
}

// The screenshot of the last frame, the outputs' health, the swap; false when the run ends.
bool WindowHost::FinishFrame(bool runOver) {
  const bool lastFrame = options_.frames && frame_ >= *options_.frames;
  if (lastFrame && !options_.screenshotFile.empty()) {
    // The back buffer holds this frame until the swap.
    if (renderer_ == nullptr || !renderer_->SaveScreenshotPng(options_.screenshotFile)) {
      std::fprintf(stderr, "looptrap: --screenshot %s: the frame could not be written\n",
                   options_.screenshotFile.c_str());
      return Fail(kExitRunFailure);
    }
    if (TextProbeWanted()) {
      if (std::string error =
              WriteTextProbe(session_->runtime(), *renderer_, options_.screenshotFile);
          !error.empty()) {
        std::fprintf(stderr, "looptrap: --screenshot %s\n", error.c_str());
        return Fail(kExitRunFailure);
      }
    }
  }
  if (std::string error = session_->WriteError(); !error.empty()) {
    std::fprintf(stderr, "looptrap: %s\n", engine::ShowControlCharacters(error).c_str());
    return Fail(kExitRunFailure);
  }
  window_->Swap();
  if (frame_ == 1) {
    trace_.Step("first frame shown");
    KeepLibrariesForTheLeakReport();
  }
  return !(lastFrame || runOver);
}

int WindowHost::Finish() {
  if (status_ != 0) {
    return status_;
  }
  return extras_->Finish(frame_);
}

int RunWindow(const Options& options, const std::function<void(int64_t frame)>& beforeFrame) {
  WindowHost host(options, beforeFrame, WindowHostDevices{});
  if (!host.Start()) {
    return host.exitStatus();
  }
  while (host.Step()) {
    if (host.sleeping()) {
      host.window().WaitForEvent(kPausedWaitMilliseconds);
    }
  }
  return host.Finish();
}

}  // namespace app
