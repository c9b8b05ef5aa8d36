#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/haptics/haptics_device.h"

namespace engine::platform {

// The phone's motor through the page's Vibration API (navigator.vibrate), where the browser has
// it; only the length of a rumble carries over, as the API has no strength.
class VibrationDevice : public HapticsDevice {
 public:
  // nullptr when the browser has no Vibration API.
  static std::unique_ptr<VibrationDevice> Open();

  void Rumble(float strength, uint32_t milliseconds) override;

 private:
  VibrationDevice() = default;
};

}  // namespace engine::platform
