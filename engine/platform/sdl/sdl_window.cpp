/*
 * Opens one SDL window with a GL ES 3.0 context and turns SDL's event queue into callbacks, flags
 * and calls to an event sink. Open builds in a fixed order, video subsystem, window, then context,
 * and Close takes them down in reverse. PumpEvents drains the queue and keeps the cached focus,
 * drawable size and quit flag current, so their getters are only as fresh as the last pump.
 * RecreateContext swaps the context under a window that stays open.
 */
#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/platform/sdl/sdl_event_sink.h"

namespace engine::platform {
namespace {

// SDL keeps these attributes globally and reads them when a window or context is created, so they
// have to be set before both. The reset drops whatever an earlier attempt left behind.
void SetContextAttributes(int msaaSamples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaaSamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaaSamples > 0 ? msaaSamples : 0);
}

// Scales (width, height) down, keeping the aspect ratio, to fit the usable area of the display.
void FitToDisplay(int& width, int& height) {
  SDL_Rect usable;
  // When the display's bounds are unknown, the requested size stands.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    return;
  }
  // Leave room for the window frame.
  const float limitW = static_cast<float>(usable.w) * 0.95f;
  const float limitH = static_cast<float>(usable.h) * 0.92f;
  // The 1.0 keeps a window that already fits from being enlarged. For 750 x 1335 on a usable area
  // of 1920 x 1040 the limits are 1824 and 956.8, the height decides with a scale of about 0.717,
  // and the window becomes 537 x 956.
  float scale =
      std::min({1.0f, limitW / static_cast<float>(width), limitH / static_cast<float>(height)});
  // Truncation could take a very narrow side to 0, hence the floor of 1.
  width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
  height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
}

}  // namespace

// Looks only at the environment and changes nothing. An empty answer is no promise, as Open can
// still fail on the driver or the context.
std::string SdlWindow::NoDisplayReason() {
#ifdef __EMSCRIPTEN__
  // The same build runs in a page and under node, which has no document to draw in.
  if (EM_ASM_INT({ return typeof document == 'undefined' ? 1 : 0; }) != 0) {
    return "no page to draw in (this program runs under node); --headless runs without one";
  }
#else
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    return "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "--headless runs without one";
  }
#endif
  return {};
}

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
  Close();
}

std::string SdlWindow::Open(const std::string& title, int width, int height,
                            const WindowOptions& options) {
  if (window_ != nullptr) {
    return "the window is already open";
  }
  if (width <= 0 || height <= 0) {
    return "window size " + std::to_string(width) + " x " + std::to_string(height) +
           " is not positive";
  }
  // EGL serves GL ES contexts on X11 as well as on Wayland and phones.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // Video may already be running for someone else. ownsVideo_ records that it was started here,
  // and only then do Close and the failure paths shut it down.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      return std::string("no display: ") + SDL_GetError();
    }
    ownsVideo_ = true;
  }
  // Without X11 or Wayland, SDL falls back to drivers that show nothing: a visible game would
  // run unseen and never end, so that is no display at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!options.hidden && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    if (ownsVideo_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      ownsVideo_ = false;
    }
    return std::string("no display (only SDL's \"") + driver + "\" video driver is available)";
  }
  // Asks SDL for the display's bounds, so it has to follow the video initialisation.
  FitToDisplay(width, height);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  // Multisampling first; without it when the driver has no such visual or context.
  std::string error;
  // With msaaSamples 4 this tries 4, then 0. With 0 the second pass is skipped, since it would
  // repeat the attempt that just failed, and a negative count goes straight to 0.
  for (int samples : {options.msaaSamples, 0}) {
    if (samples < 0 || (samples == 0 && options.msaaSamples == 0 && !error.empty())) {
      continue;
    }
    SetContextAttributes(samples);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (window_ == nullptr) {
      error = std::string("cannot create the window: ") + SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
      // The window goes too, because its pixel format was chosen with this pass's sample count.
      // The null pointer also tells the check after the loop that the attempt failed.
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      continue;
    }
    break;
  }
  // Every attempt failed; `error` holds the reason of the last one.
  if (window_ == nullptr) {
    if (ownsVideo_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      ownsVideo_ = false;
    }
    return error;
  }
  // The context has to be current before the swap interval is set, as SDL applies the interval to
  // the current context.
  SDL_GL_MakeCurrent(window_, context_);
  vsync_ = options.vsync;
  ApplySwapInterval();
  // Set directly rather than through SetFocused, so opening reports no focus change.
  focused_ = !options.hidden;
  // A quit left from an earlier opening would end the new host loop at once.
  quitRequested_ = false;
  // Comes last because it calls drawableResized, which then finds the window open and its context
  // current.
  UpdateDrawableSize();
  return {};
}

// Each handle is cleared once released, so a second call, or the destructor after an explicit
// Close, does nothing.
void SdlWindow::Close() {
  if (context_ != nullptr) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (ownsVideo_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
  }
}

// The window and its size stay; objects made in the old context are lost. When creation fails, the
// window remains open with no context.
std::string SdlWindow::RecreateContext() {
  if (window_ == nullptr) {
    return "the window is not open";
  }
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    return std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The new context does not inherit the interval set for the old one.
  ApplySwapInterval();
  return {};
}

void SdlWindow::ApplySwapInterval() {
  if (!vsync_) {
    SDL_GL_SetSwapInterval(0);
    return;
  }
  // Adaptive vsync where offered, else plain.
  if (SDL_GL_SetSwapInterval(-1) != 0) {
    SDL_GL_SetSwapInterval(1);
  }
}

// Reports the size even when it has not changed. One resize can bring both SIZE_CHANGED and
// RESIZED, so the callback must accept repeats.
void SdlWindow::UpdateDrawableSize() {
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  if (callbacks_.drawableResized) {
    callbacks_.drawableResized(drawableWidth_, drawableHeight_);
  }
}

// Asked of SDL at each call, unlike the drawable size. The 0 of a closed window makes pixelScale
// fall back to 1.
int SdlWindow::pointWidth() const {
  int w = 0;
  if (window_ != nullptr) {
    SDL_GetWindowSize(window_, &w, nullptr);
  }
  return w;
}

int SdlWindow::pointHeight() const {
  int h = 0;
  if (window_ != nullptr) {
    SDL_GetWindowSize(window_, nullptr, &h);
  }
  return h;
}

void SdlWindow::SetFocused(bool focused) {
  if (focused_ == focused) {
    return;
  }
  // Stored before the callback runs, so focused() already gives the new state inside it.
  focused_ = focused;
  if (callbacks_.focusChanged) {
    callbacks_.focusChanged(focused);
  }
}

void SdlWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      quitRequested_ = true;
    } else if (event.type == SDL_WINDOWEVENT && window_ != nullptr &&
               event.window.windowID == SDL_GetWindowID(window_)) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          UpdateDrawableSize();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetFocused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetFocused(false);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          // Only raises the flag; the window stays open until the host loop sees it and closes.
          quitRequested_ = true;
          break;
        default:
          break;
      }
    } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
      if (callbacks_.willEnterBackground) {
        callbacks_.willEnterBackground();
      }
    } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
      if (callbacks_.didEnterForeground) {
        callbacks_.didEnterForeground();
      }
    }
    // The sink gets each event after the window's own handling, including those handled above, and
    // its answer is ignored.
    if (sink_ != nullptr) {
      sink_->HandleEvent(event);
    }
  }
}

void SdlWindow::WaitForEvent(int milliseconds) {
  // With a null event SDL leaves what arrived in the queue, so the next PumpEvents still handles
  // it.
  SDL_WaitEventTimeout(nullptr, milliseconds);
}

void SdlWindow::Swap() {
  if (window_ != nullptr) {
    SDL_GL_SwapWindow(window_);
  }
}

}  // namespace engine::platform
