#pragma once

#include <cstdint>

#include "engine/input/input.h"

namespace engine {

// Where the pointer input of a frame comes from (a window's events, a recorded script).
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Brings `state` to frame `frame` (1 for the first frame). The pressed- and
  // released-this-frame flags were already cleared by the caller.
  virtual void Sample(InputState& state, int64_t frame) = 0;
};

}  // namespace engine
