#pragma once

#include <functional>
#include <string>
#include <utility>

namespace engine::platform {

struct WindowOptions {
  bool vsync = true;
  // 0 for none; dropped by itself when the system refuses it. Off by default: on a software
  // rasteriser four samples double the cost of a frame and add 32 MB of framebuffer for edges
  // that look the same at phone density.
  int msaaSamples = 0;
  bool hidden = false;  // no window on screen (tools drawing off screen)
};

// What the event pump reports besides input. Each may be empty.
struct WindowCallbacks {
  // After Open and whenever the drawing surface changes size, in pixels.
  std::function<void(int width, int height)> drawableResized;
  // False when the window loses the keyboard/touch focus, true when it gets it back; each change
  // is reported once.
  std::function<void(bool focused)> focusChanged;
  // A phone sends the app to the background: the GL context and its objects are about to go.
  std::function<void()> willEnterBackground;
  // The app is back on screen; the GL context has to be made again (RecreateContext).
  std::function<void()> didEnterForeground;
};

// The port seam of the game's window: a drawing surface with an OpenGL ES 3.0 context (depth,
// 8-bit stencil), the event pump, focus and display size. The renderer only draws into the
// context that is current; everything a phone or browser port replaces is behind this face.
//
// A host loop:
//   window.SetCallbacks({...});
//   if (std::string error = window.Open("Title"); !error.empty()) { report error; exit }
//   while (!window.quitRequested()) {
//     window.PumpEvents();
//     runtime.RunFrame(dt);   // the renderer draws in its Render phase
//     window.Swap();
//   }
class Window {
 public:
  static constexpr int kPortraitWidth = 750;
  static constexpr int kPortraitHeight = 1335;

  virtual ~Window() = default;

  // Opens the window, `width` x `height` in screen points, scaled down to fit a smaller display,
  // and makes its GL context current. Returns an empty string on success, else what went wrong
  // (no display, no GL ES 3 driver...).
  virtual std::string Open(const std::string& title, int width, int height,
                           const WindowOptions& options) = 0;
  std::string Open(const std::string& title) {
    return Open(title, kPortraitWidth, kPortraitHeight, WindowOptions{});
  }
  virtual void Close() = 0;
  virtual bool isOpen() const = 0;

  // Handles every pending event: resizes, focus changes and the app's trips to the background
  // go to the callbacks, a close request sets quitRequested().
  virtual void PumpEvents() = 0;
  // Sleeps until an event arrives or `milliseconds` pass (a paused game waits here).
  virtual void WaitForEvent(int milliseconds) = 0;
  // Shows the frame drawn since the last swap.
  virtual void Swap() = 0;

  // Drops the GL context and makes a new one, as a platform that loses its context needs; the
  // back end must be told around it (RenderBackend::OnContextLost before, OnContextRestored
  // after). Returns an empty string on success.
  virtual std::string RecreateContext() = 0;

  // The drawing surface in pixels.
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  // The window in screen points, the units of mouse coordinates.
  virtual int pointWidth() const = 0;
  virtual int pointHeight() const = 0;
  // Drawable pixels per window point (2 on a high-DPI display).
  float pixelScale() const {
    const int points = pointWidth();
    return points > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(points) : 1.0f;
  }

  virtual bool focused() const = 0;
  virtual bool quitRequested() const = 0;
  virtual void RequestQuit() = 0;

  void SetCallbacks(WindowCallbacks callbacks) { callbacks_ = std::move(callbacks); }

 protected:
  WindowCallbacks callbacks_;
};

}  // namespace engine::platform
