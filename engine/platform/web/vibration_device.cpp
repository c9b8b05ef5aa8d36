/*
 * Checks that the browser offers navigator.vibrate and passes rumble lengths to it.
 */
#include "engine/platform/web/vibration_device.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, looptrap_has_vibration, (), {
  return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
});
// The catch keeps a script exception from unwinding into the C++ caller.
EM_JS(void, looptrap_vibrate, (int milliseconds), {
  try { navigator.vibrate(milliseconds); } catch (e) {}
});
// clang-format on

namespace engine::platform {

std::unique_ptr<VibrationDevice> VibrationDevice::Open() {
  if (looptrap_has_vibration() == 0) {
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<VibrationDevice>(new VibrationDevice());
}

void VibrationDevice::Rumble(float strength, uint32_t milliseconds) {
  // Strength only decides whether to vibrate: 0.1 and 1.0 run alike. Zero milliseconds is dropped,
  // as vibrate(0) would stop a running vibration.
  if (strength <= 0 || milliseconds == 0) {
    return;
  }
  looptrap_vibrate(static_cast<int>(milliseconds));
}

}  // namespace engine::platform
