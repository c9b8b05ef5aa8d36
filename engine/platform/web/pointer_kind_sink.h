#pragma once

#include "engine/platform/sdl/sdl_event_sink.h"

namespace engine::platform {

// A page is played by touch on a phone and by mouse on a computer, and a laptop's screen may
// give either: the pointer that presses decides. A finger press puts the game in touch mode,
// a mouse press in mouse mode (engine::Input), each only when no other press is held, so that a
// gesture never changes hands. --touch and --mouse still force one. Every event goes on to
// `next`.
class PointerKindSink : public SdlEventSink {
 public:
  explicit PointerKindSink(SdlEventSink* next) : next_(next) {}

  bool HandleEvent(const SDL_Event& event) override;

 private:
  SdlEventSink* next_;
  int fingersDown_ = 0;
  bool mouseDown_ = false;
};

}  // namespace engine::platform
