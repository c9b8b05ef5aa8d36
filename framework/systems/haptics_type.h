#pragma once

#include <cstdint>

namespace RuvoUtility {

// Kinds of vibration a system may request on onVribrate; the values are the platform's codes.
enum class HapticsType : int32_t {
  Tiny = 999,
  Light = 1519,
  Medium = 1520,
  Success = 1521,
};

}  // namespace RuvoUtility
