/*
 * Queues SDL mouse, finger and focus events as they arrive and replays them into the input state
 * when a frame is sampled. Positions are converted on arrival, so a queued event keeps the sizes
 * that held at that moment. Replay follows arrival order and stops at the first event that has to
 * wait a frame; that one and those behind it stay queued. Mouse buttons are written straight to
 * the state, while fingers go through the touch tracker, whose list is copied out last.
 */
#include "engine/input/sdl/sdl_input_source.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {
namespace {

// Events between two frames; a frame with more reallocates once and keeps the larger buffer.
constexpr size_t kPendingCapacity = 256;

// Left, right and middle as buttons 0, 1 and 2; -1 for the others.
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// SDL finger ids are only unique per touch device.
int64_t FingerKey(SDL_TouchID device, SDL_FingerID finger) {
  // Multiplying by an odd number is reversible modulo 2^64, so the same finger id on two devices
  // gives two different keys. The unsigned casts keep the overflow well defined.
  return static_cast<int64_t>((static_cast<uint64_t>(device) * 0x9E3779B97F4A7C15ull) ^
                              static_cast<uint64_t>(finger));
}

}  // namespace

void PrepareSdlInputHints() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlInputSource::SdlInputSource(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  pending_.reserve(kPendingCapacity);
  SetWindowSize(windowWidth, windowHeight);
  SetPixelSize(pixelWidth, pixelHeight);
  Input::SetTouchScreenPresent(SDL_GetNumTouchDevices() > 0);
}

void SdlInputSource::SetWindowSize(int width, int height) {
  // The floor of 1 keeps MouseToScreen from dividing by zero when a size of 0 is reported.
  windowWidth_ = std::max(width, 1);
  windowHeight_ = std::max(height, 1);
}

void SdlInputSource::SetPixelSize(int width, int height) {
  pixelWidth_ = std::max(width, 1);
  pixelHeight_ = std::max(height, 1);
}

Vec3 SdlInputSource::MouseToScreen(int x, int y) const {
  // An 800x600 window with a 1600x1200 drawable gives a factor of 2, so a click at (100, 0)
  // becomes (200, 1198).
  float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
  float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
  // Window rows count down from the top; row 0 is the top pixel row, height - 1 from below.
  return {static_cast<float>(x) * sx, static_cast<float>(windowHeight_ - 1 - y) * sy, 0};
}

Vec3 SdlInputSource::FingerToScreen(float x, float y) const {
  // Finger coordinates are normalised to the window, 0..1 from the top-left.
  return {x * static_cast<float>(pixelWidth_), (1 - y) * static_cast<float>(pixelHeight_), 0};
}

bool SdlInputSource::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL marks the mouse events it makes from touches with this id. The finger events already
      // carry the contact, so taking both would count it twice.
      if (event.button.which == SDL_TOUCH_MOUSEID) {
        return false;
      }
      int button = ButtonIndex(event.button.button);
      if (button < 0) {
        return false;
      }
      Kind kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
      pending_.push_back({kind, button, 0, MouseToScreen(event.button.x, event.button.y)});
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) {
        return false;
      }
      pending_.push_back({Kind::MouseMove, 0, 0, MouseToScreen(event.motion.x, event.motion.y)});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
        return false;
      }
      Kind kind = event.type == SDL_FINGERDOWN ? Kind::FingerDown
                  : event.type == SDL_FINGERUP ? Kind::FingerUp
                                               : Kind::FingerMove;
      pending_.push_back({kind, 0, FingerKey(event.tfinger.touchId, event.tfinger.fingerId),
                          FingerToScreen(event.tfinger.x, event.tfinger.y)});
      return true;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        pending_.push_back({Kind::FocusLost, 0, 0, {}});
        return true;
      }
      // Only events that arrive later are converted with the new size. The event still counts as
      // not taken.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SetWindowSize(event.window.data1, event.window.data2);
      }
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
      pending_.push_back({Kind::FocusLost, 0, 0, {}});
      return true;
    default:
      return false;
  }
}

bool SdlInputSource::Apply(const Pending& event, InputState& state) {
  auto b = static_cast<size_t>(event.button);
  switch (event.kind) {
    case Kind::MouseDown:
      // A second press waits until the release before it has been seen for a frame: two quick
      // clicks play out as down, up, down, up over four frames. This needs mouseDown and mouseUp
      // cleared between samples, or the queue stalls.
      if (state.mouseUp[b]) {
        return false;
      }
      state.mousePosition = event.position;
      if (!state.mouseHeld[b]) {
        state.mouseHeld[b] = true;
        state.mouseDown[b] = true;
      }
      return true;
    case Kind::MouseUp:
      if (state.mouseDown[b]) {
        return false;
      }
      state.mousePosition = event.position;
      // A release of a button that is not held, such as one focus loss has already let go, only
      // moves the pointer.
      if (state.mouseHeld[b]) {
        state.mouseHeld[b] = false;
        state.mouseUp[b] = true;
      }
      return true;
    case Kind::MouseMove:
      state.mousePosition = event.position;
      return true;
    case Kind::FingerDown:
      // An ended touch keeps its slot until the next BeginFrame, and Down would find it there and
      // start no new touch.
      if (touches_.FingerEndedThisFrame(event.fingerId)) {
        return false;
      }
      touches_.Down(event.fingerId, event.position);
      return true;
    case Kind::FingerMove:
      touches_.Move(event.fingerId, event.position);
      return true;
    case Kind::FingerUp:
      if (touches_.FingerBeganThisFrame(event.fingerId)) {
        return false;
      }
      touches_.Up(event.fingerId, event.position);
      return true;
    case Kind::FocusLost:
      // Checked before anything is changed, so a focus loss that has to wait leaves both touches
      // and buttons as they were.
      for (bool pressed : state.mouseDown) {
        if (pressed) {
          return false;
        }
      }
      touches_.CancelAll();
      for (size_t i = 0; i < state.mouseHeld.size(); ++i) {
        if (state.mouseHeld[i]) {
          state.mouseHeld[i] = false;
          state.mouseUp[i] = true;
        }
      }
      return true;
  }
  return true;
}

void SdlInputSource::Sample(InputState& state, int64_t) {
  touches_.BeginFrame();
  size_t applied = 0;
  // A refused event is not skipped, since applying later ones first would break their order.
  while (applied < pending_.size() && Apply(pending_[applied], state)) {
    ++applied;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));
  touches_.CopyTo(state);
}

}  // namespace engine
