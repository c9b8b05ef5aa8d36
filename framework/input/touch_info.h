#pragma once

#include <cstdint>

namespace RuvoUtility {

// Phase of a touch for one frame. 0 to 4 are the platform's own phase numbers.
enum class TouchInfo : int32_t {
  None = -1,  // no touch, or a touch hidden because it began over the UI
  Began = 0,
  Moved = 1,
  Stationary = 2,
  Ended = 3,
  Canceled = 4,
};

}  // namespace RuvoUtility
