#pragma once

#include <string>

#include "engine/platform/window.h"

struct SDL_Window;

namespace engine::platform {

class SdlEventSink;

// The window on SDL2: GL ES 3.0 through EGL, multisampled when asked and allowed, high-DPI
// aware, resizable, vsync on (adaptive where offered). The same code serves desktop, phone
// (SDL's Android and iOS templates) and browser builds.
class SdlWindow final : public Window {
 public:
  SdlWindow();
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Why no window can be opened in this process, found before SDL is asked (which then probes
  // its back ends and prints lines of its own); empty when one may be.
  static std::string NoDisplayReason();

  using Window::Open;
  std::string Open(const std::string& title, int width, int height,
                   const WindowOptions& options) override;
  void Close() override;
  bool isOpen() const override { return window_ != nullptr; }

  // Every event polled is handed to the sink after the window has handled it (may be null).
  void SetEventSink(SdlEventSink* sink) { sink_ = sink; }
  void PumpEvents() override;
  void WaitForEvent(int milliseconds) override;
  void Swap() override;
  std::string RecreateContext() override;

  int drawableWidth() const override { return drawableWidth_; }
  int drawableHeight() const override { return drawableHeight_; }
  int pointWidth() const override;
  int pointHeight() const override;
  bool focused() const override { return focused_; }
  bool quitRequested() const override { return quitRequested_; }
  void RequestQuit() override { quitRequested_ = true; }

  // For tests that drive the window through SDL itself.
  SDL_Window* sdlWindow() const { return window_; }

 private:
  void ApplySwapInterval();
  void UpdateDrawableSize();
  void SetFocused(bool focused);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  SdlEventSink* sink_ = nullptr;
  bool ownsVideo_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  bool vsync_ = true;
};

}  // namespace engine::platform
