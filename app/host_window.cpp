#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "app/content_watch.h"
#include "app/game_session.h"
#include "app/run_extras.h"
#include "app/startup_trace.h"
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
#endif

namespace app {
namespace {

// A frame longer than this (a stall, a dragged window) counts as this long, so that routines
// and physics do not leap.
constexpr float kMaxFrameSeconds = 0.1f;
// While unfocused the loop sleeps on the event queue instead of drawing.
constexpr int kPausedWaitMilliseconds = 100;

using Clock = std::chrono::steady_clock;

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

std::string OpenWindow(engine::platform::Window& window, const Options& options) {
  if (!options.windowSize) {
    return window.Open("Loop Trap");
  }
  return window.Open("Loop Trap", options.windowSize->first, options.windowSize->second,
                     engine::platform::WindowOptions{});
}

}  // namespace

// The game in an SDL window drawn with GL ES 3, frames paced by vsync. Played by the mouse (or
// a touch screen), or by --input, whose script then replaces the pointer with frames of exactly
// 1/60 s. Losing the focus pauses an interactive run and shows the pause screen; time restarts
// from the moment the focus returns, so the game does not jump.
int RunWindow(const Options& given, const std::function<void(int64_t frame)>& beforeFrame) {
  StartupTrace trace;
  trace.Step("window host entered");
  std::unique_ptr<engine::ScriptedInputSource> script;
  if (!given.inputFile.empty()) {
    script = std::make_unique<engine::ScriptedInputSource>(
        engine::ScriptedInputSource::FromFile(given.inputFile));
  }
  const Options options = ApplyRecordingHeader(given, false);
  RunExtras extras(options);
  // The bot and recordings play frames of 1/60 s, so that a headless replay repeats them.
  const bool fixedFrames = script != nullptr || extras.fixedFrames();

  // Asked without a display server, SDL probes its back ends and prints lines of its own.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    std::fprintf(stderr,
                 "looptrap: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY "
                 "is set); --headless runs without one\n");
    return kExitRunFailure;
  }
  engine::PrepareSdlInputHints();

  // The session and its first scene are made on a thread of their own while this one opens
  // the window, which spends most of its time waiting on the display server and loading the
  // GL driver. The loader touches neither SDL nor GL: the back end is only drawn with from the
  // first frame on, and engine::Screen keeps the size asked for until the window is open (the
  // size it gets replaces it before the first frame). A pointer played by the window's own
  // events is plugged into the session once the window exists.
  std::unique_ptr<engine::InputSource> input;
  LatePointer* latePointer = nullptr;
  if (script) {
    input = std::move(script);
  } else if (!options.autoplay) {
    auto late = std::make_unique<LatePointer>();
    latePointer = late.get();
    input = std::move(late);
  }
  if (options.windowSize) {
    engine::Screen::SetSize(options.windowSize->first, options.windowSize->second);
  } else {
    engine::Screen::SetSize(engine::platform::Window::kPortraitWidth,
                            engine::platform::Window::kPortraitHeight);
  }
  auto backend = std::make_unique<engine::gl::GlBackend>();
  // The GL objects die with the context when a phone sends the app to the background; the back
  // end drops them then and rebuilds them all in the context made on the way back.
  engine::gl::GlBackend* gl = backend.get();
  // Declared before the session, so that the session's GL objects go while the context lives.
  engine::platform::SdlWindow window;
  std::unique_ptr<GameSession> loaded;
  std::exception_ptr loadError;
  // Joined before anything else uses the session, and on every early return.
  std::jthread loader([&] {
    try {
      loaded = std::make_unique<GameSession>(options, std::move(backend),
                                             extras.Pointer(std::move(input)));
      trace.Step("session and services");
      extras.Start();
      loaded->LoadFirstScene();
      trace.Step("first scene loaded");
    } catch (...) {
      loadError = std::current_exception();
    }
  });

  if (std::string error = OpenWindow(window, options); !error.empty()) {
    std::fprintf(stderr, "looptrap: cannot open a window: %s (--headless runs without one)\n",
                 error.c_str());
    return kExitRunFailure;
  }
  trace.Step("window open");
  loader.join();
  trace.Step("session and first scene joined");
  if (loadError) {
    std::rethrow_exception(loadError);  // a content or option fault: before the first frame
  }
  GameSession& session = *loaded;
  // The game draws in pixels of the drawable, which a high-density display makes larger.
  engine::platform::WindowCallbacks callbacks;
  callbacks.drawableResized = [](int width, int height) { engine::Screen::SetSize(width, height); };
  window.SetCallbacks(callbacks);
  engine::Screen::SetSize(window.drawableWidth(), window.drawableHeight());
  if (!gl->Initialize()) {
    std::fprintf(stderr, "looptrap: the GL ES 3 context cannot run the game's shaders\n");
    return 1;
  }
  trace.Step("GL back end ready");

  engine::SdlInputSource* mouse = nullptr;
  if (latePointer != nullptr) {
    auto sdl = std::make_unique<engine::SdlInputSource>(
        window.pointWidth(), window.pointHeight(), window.drawableWidth(), window.drawableHeight());
    mouse = sdl.get();
    window.SetEventSink(mouse);
    latePointer->Plug(std::move(sdl));
  }

  auto* renderer = session.runtime().GetService<engine::RenderWorld>();
#ifdef LOOPTRAP_DEBUG_OVERLAY
  // Debug builds: F3 shows the frame's figures over the game.
  DebugOverlay overlay(window, mouse);
  window.SetEventSink(&overlay);
  Clock::time_point lastShown = Clock::now();
  long allocationsBefore = AllocationsSoFar();
#endif

  // Declared after the session, so they stop before the mixer they play from goes. Without a
  // sound card or a motor the game is simply silent and still. The motor is opened first: the
  // sound output opens on a thread of its own, beside the first frames, and SDL's parts may
  // not be started on two threads at once.
  std::unique_ptr<engine::SdlHapticsDevice> motor;
  std::unique_ptr<engine::AudioOutput> speaker;
  if (auto* feedback = session.runtime().GetService<GameFeedback>()) {
    motor = engine::SdlHapticsDevice::Open();
    feedback->SetHapticsDevice(motor.get());
    speaker = std::make_unique<engine::AudioOutput>(feedback->mixer());
  }
  trace.Step("feedback devices");

  bool paused = false;
  Clock::time_point last = Clock::now();
  std::string contextError;
  callbacks.focusChanged = [&](bool focused) {
    if (fixedFrames) {
      return;
    }
    paused = !focused;
    if (!focused) {
      // The game stays paused, on its pause screen, until the player resumes it.
      session.runtime().SetPaused(true);
    }
    last = Clock::now();
  };
  callbacks.willEnterBackground = [&] {
#ifdef LOOPTRAP_DEBUG_OVERLAY
    overlay.OnContextLost();
#endif
    gl->OnContextLost();
    paused = true;
    if (!fixedFrames) {
      session.runtime().SetPaused(true);
    }
  };
  callbacks.didEnterForeground = [&] {
    contextError = window.RecreateContext();
    if (contextError.empty()) {
      gl->OnContextRestored();
#ifdef LOOPTRAP_DEBUG_OVERLAY
      overlay.OnContextRestored();
#endif
    }
    paused = false;
    last = Clock::now();
  };
  window.SetCallbacks(callbacks);

  std::unique_ptr<ContentWatch> watch;
  if (options.watch) {
    watch = std::make_unique<ContentWatch>(session, options.contentDir);
  }
  last = Clock::now();  // loading is not play time
  int64_t frame = 0;
  while (!window.quitRequested()) {
    if (beforeFrame) {
      beforeFrame(frame + 1);
    }
    window.PumpEvents();
    if (!contextError.empty()) {
      std::fprintf(stderr, "looptrap: the GL context could not be made again: %s\n",
                   contextError.c_str());
      return 1;
    }
    if (window.quitRequested()) {
      break;
    }
    if (paused) {
      window.WaitForEvent(kPausedWaitMilliseconds);
      continue;
    }
    if (mouse != nullptr) {
      mouse->SetPixelSize(window.drawableWidth(), window.drawableHeight());
    }

    float seconds = kFixedFrameSeconds;
    if (!fixedFrames) {
      Clock::time_point now = Clock::now();
      seconds = std::min(std::chrono::duration<float>(now - last).count(), kMaxFrameSeconds);
      last = now;
    }
    session.RunFrame(seconds);
    ++frame;
    if (frame == 1) {
      trace.Step("first frame run");
    }
    if (watch) {
      watch->Poll();
    }
    bool runOver = extras.AfterFrame(frame);

#ifdef LOOPTRAP_DEBUG_OVERLAY
    {
      // The panel goes over the game's frame, screenshot included.
      FrameStats stats;
      const Clock::time_point now = Clock::now();
      stats.seconds = std::chrono::duration<float>(now - lastShown).count();
      lastShown = now;
      stats.drawCalls = gl->drawCallsLastFrame();
      stats.triangles = gl->trianglesLastFrame();
      CountSceneStats(session.runtime().activeScene(), stats);
      stats.openHoles =
          renderer != nullptr ? static_cast<int>(renderer->lastFrame().holes.size()) : 0;
      stats.allocations = AllocationsSoFar() - allocationsBefore;
      overlay.Draw(stats);
      allocationsBefore = AllocationsSoFar();  // the panel's own allocations are not the game's
    }
#endif
    bool lastFrame = options.frames && frame >= *options.frames;
    if (lastFrame && !options.screenshotFile.empty()) {
      // The back buffer holds this frame until the swap.
      if (renderer == nullptr || !renderer->SaveScreenshotPng(options.screenshotFile)) {
        std::fprintf(stderr, "looptrap: --screenshot %s: the frame could not be written\n",
                     options.screenshotFile.c_str());
        return kExitRunFailure;
      }
    }
    if (std::string error = session.WriteError(); !error.empty()) {
      std::fprintf(stderr, "looptrap: %s\n", engine::ShowControlCharacters(error).c_str());
      return kExitRunFailure;
    }
    window.Swap();
    if (frame == 1) {
      trace.Step("first frame shown");
    }
    if (lastFrame || runOver) {
      break;
    }
  }
  return extras.Finish(frame);
}

}  // namespace app
