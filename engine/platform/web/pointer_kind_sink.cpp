/*
 * Sits in front of another event sink, tracks which fingers and mouse buttons are down, and
 * switches Input between touch and mouse mode on the first press.
 */
#include "engine/platform/web/pointer_kind_sink.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/input.h"

namespace engine::platform {

bool PointerKindSink::HandleEvent(const SDL_Event& event) {
  // Read before the event is counted, so a press does not block itself. A finger landing while the
  // mouse is held is counted but leaves the mode alone.
  const bool idle = fingersDown_ == 0 && !mouseDown_;
  switch (event.type) {
    case SDL_FINGERDOWN:
      if (idle) {
        Input::SetTouchScreenPresent(true);
      }
      ++fingersDown_;
      break;
    case SDL_FINGERUP:
      // A finger lifted after a focus loss has already been forgotten, so the count must not drop
      // below 0.
      fingersDown_ = std::max(0, fingersDown_ - 1);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of touches, under this id. Counted here, a tap would pass
      // for a mouse press.
      if (event.button.which != SDL_TOUCH_MOUSEID) {
        if (idle) {
          Input::SetTouchScreenPresent(false);
        }
        mouseDown_ = true;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID) {
        mouseDown_ = false;
      }
      break;
    case SDL_WINDOWEVENT:
      // The input source cancels every press when the focus goes.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        fingersDown_ = 0;
        mouseDown_ = false;
      }
      break;
    default:
      break;
  }
  return next_ != nullptr && next_->HandleEvent(event);
}

}  // namespace engine::platform
