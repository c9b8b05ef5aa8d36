#pragma once

#include <memory>

#include "engine/platform/haptics/haptics_device.h"

// SDL's own name for its haptic device, declared here so that the header needs no SDL.
struct _SDL_Haptic;  // NOLINT(bugprone-reserved-identifier)

namespace engine {

// The first vibration device SDL finds (a phone's motor, a game pad's rumble).
class SdlHapticsDevice : public HapticsDevice {
 public:
  // nullptr, without a word, when there is none that can rumble.
  static std::unique_ptr<SdlHapticsDevice> Open();
  ~SdlHapticsDevice() override;
  SdlHapticsDevice(const SdlHapticsDevice&) = delete;
  SdlHapticsDevice& operator=(const SdlHapticsDevice&) = delete;

  void Rumble(float strength, uint32_t milliseconds) override;

 private:
  explicit SdlHapticsDevice(_SDL_Haptic* haptic) : haptic_(haptic) {}
  _SDL_Haptic* haptic_;
};

}  // namespace engine
