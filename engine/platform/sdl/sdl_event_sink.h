#pragma once

union SDL_Event;

namespace engine::platform {

// Takes the SDL events the window's pump hands on: the SDL input source reads pointer, finger
// and focus events from here, so that nothing else polls SDL's queue.
class SdlEventSink {
 public:
  virtual ~SdlEventSink() = default;
  // Returns true for the events the sink took.
  virtual bool HandleEvent(const SDL_Event& event) = 0;
};

}  // namespace engine::platform
