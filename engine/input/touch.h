#pragma once

#include "engine/core/vec.h"

namespace engine {

// The phase numbers are part of the contract: callers store and compare them as integers.
enum class TouchPhase {
  Began = 0,       // the finger touched the screen this frame
  Moved = 1,       // the finger moved this frame
  Stationary = 2,  // the finger is held without moving
  Ended = 3,       // the finger was lifted this frame
  Canceled = 4,    // the platform stopped tracking the finger (focus loss, too many fingers)
};

struct Touch {
  // Small id the finger keeps from Began to Ended; the lowest id no current finger holds.
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec3 position;  // screen pixels, origin bottom-left, z = 0
};

}  // namespace engine
