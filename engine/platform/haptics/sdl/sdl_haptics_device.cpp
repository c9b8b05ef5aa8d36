/*
 * Finds the first SDL haptic device that can play simple rumbles and holds it, along with SDL's
 * haptic subsystem, until destruction.
 */
#include "engine/platform/haptics/sdl/sdl_haptics_device.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

std::unique_ptr<SdlHapticsDevice> SdlHapticsDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    return nullptr;
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (haptic == nullptr) {
      continue;
    }
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      return std::unique_ptr<SdlHapticsDevice>(new SdlHapticsDevice(haptic));
    }
    // A device that opens but can't rumble is closed before the next is tried.
    SDL_HapticClose(haptic);
  }
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  return nullptr;
}

SdlHapticsDevice::~SdlHapticsDevice() {
  // The device goes before the subsystem it belongs to.
  SDL_HapticClose(haptic_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticsDevice::Rumble(float strength, uint32_t milliseconds) {
  SDL_HapticRumblePlay(haptic_, std::clamp(strength, 0.0f, 1.0f), milliseconds);
}

}  // namespace engine
