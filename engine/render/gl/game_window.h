#pragma once

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

// The game's window: SDL2 with an OpenGL ES 3.0 context (depth, 8-bit stencil, multisampled
// when the system allows), high-DPI aware, resizable, vsync on. It keeps engine::Screen at the
// drawable size in pixels.
//
// A host loop:
//   GameWindow window;
//   if (std::string error = window.Open("Title"); !error.empty()) { report error; exit }
//   while (!window.quitRequested()) {
//     window.PollEvents([&](const SDL_Event& e) { input.Consume(e); });
//     runtime.RunFrame(dt);   // the renderer draws in its Render phase
//     window.Swap();
//   }
class GameWindow {
 public:
  struct Options {
    bool vsync = true;
    int msaaSamples = 4;  // 0 for none; dropped by itself when the system refuses it
    bool hidden = false;  // no window on screen (tools drawing off screen)
  };

  GameWindow();
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window, `width` x `height` in screen points (portrait 750 x 1335 by default,
  // scaled down to fit a smaller display), and makes its GL context current. Returns an empty
  // string on success, else what went wrong (no display, no GL ES 3 driver...).
  std::string Open(const std::string& title, int width = 750, int height = 1335);
  std::string Open(const std::string& title, int width, int height, const Options& options);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Handles every pending event: a resize updates the drawable size and engine::Screen, focus
  // changes go to onFocusChanged, a close request sets quitRequested(); then each event is passed
  // on to `onEvent` (may be empty), so the input module sees them all.
  void PollEvents(const std::function<void(const SDL_Event&)>& onEvent);
  // Shows the frame drawn since the last swap.
  void Swap();

  // Drops the GL context and makes a new one, as a platform that loses its context needs; the
  // back end must be told around it (RenderBackend::OnContextLost before, OnContextRestored
  // after). Returns an empty string on success.
  std::string RecreateContext();

  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  // Drawable pixels per window point (2 on a high-DPI display): mouse coordinates come in
  // points and are multiplied by it to get screen pixels.
  float pixelScale() const;
  bool focused() const { return focused_; }
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  SDL_Window* sdlWindow() const { return window_; }

  // Called with false when the window loses the keyboard/touch focus, true when it gets it back.
  std::function<void(bool focused)> onFocusChanged;

 private:
  void ApplySwapInterval();
  void UpdateDrawableSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool ownsVideo_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  bool vsync_ = true;
};

}  // namespace engine
