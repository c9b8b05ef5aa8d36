#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/touch_tracker.h"
#include "engine/platform/sdl/sdl_event_sink.h"

namespace engine {

// Keeps SDL from turning touches into mouse events and mouse events into touches, so that each
// device reaches the game once. Call before SDL_Init.
void PrepareSdlInputHints();

// Pointer input from SDL events. The platform window's pump hands every event to HandleEvent;
// the InputSystem then samples the frame. Positions are converted from window coordinates to screen
// pixels with the origin at the bottom-left.
//
// A button released (or a finger lifted) in the same frame it went down is held over to the
// next frame, with every event after it, so that the press is seen before the release.
// Focus loss cancels every touch and releases the mouse buttons.
class SdlInputSource : public InputSource, public platform::SdlEventSink {
 public:
  // Sizes: the window in SDL window coordinates (mouse events) and the drawable in pixels
  // (what engine::Screen reports). Touch screen presence is read from SDL and reported to
  // engine::Input.
  SdlInputSource(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

  // Window resizes are also picked up from SDL_WINDOWEVENT_SIZE_CHANGED (window size only).
  void SetWindowSize(int width, int height);
  void SetPixelSize(int width, int height);

  // Returns true for the events this source took (pointer, finger and focus events).
  bool HandleEvent(const SDL_Event& event) override;

  void Sample(InputState& state, int64_t frame) override;

 private:
  enum class Kind { MouseDown, MouseUp, MouseMove, FingerDown, FingerMove, FingerUp, FocusLost };
  struct Pending {
    Kind kind;
    int button;        // mouse events
    int64_t fingerId;  // finger events: SDL touch device and finger combined
    Vec3 position;     // screen pixels
  };
  Vec3 MouseToScreen(int x, int y) const;
  Vec3 FingerToScreen(float x, float y) const;
  // False when the event has to wait for the next frame.
  bool Apply(const Pending& event, InputState& state);

  std::vector<Pending> pending_;
  TouchTracker touches_;
  int windowWidth_, windowHeight_;
  int pixelWidth_, pixelHeight_;
};

}  // namespace engine
