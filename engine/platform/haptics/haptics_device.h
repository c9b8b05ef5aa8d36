#pragma once

#include <cstdint>

namespace engine {

// A vibration motor. Rumbles are fire-and-forget: a new one replaces the one running.
class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;
  // `strength` 0..1 for `milliseconds`.
  virtual void Rumble(float strength, uint32_t milliseconds) = 0;
};

}  // namespace engine
