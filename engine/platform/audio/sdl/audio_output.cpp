/*
 * Opens the audio device on an SDL thread started by the constructor; WaitUntilOpen joins that
 * thread, and `device_` is read or reset only after that.
 */
#include "engine/platform/audio/sdl/audio_output.h"

#include <SDL2/SDL.h>

namespace engine {

AudioOutput::AudioOutput(Mixer& mixer) : mixer_(mixer) {
  opener_ = SDL_CreateThread(&AudioOutput::Opener, "audio open", this);
  if (opener_ == nullptr) {
    Opener(this);  // no thread to be had: open here, as a slower start
  }
}

AudioOutput::~AudioOutput() {
  WaitUntilOpen();
  device_.reset();
}

int AudioOutput::Opener(void* self) {
  auto* output = static_cast<AudioOutput*>(self);
  output->device_ = AudioDevice::Open(output->mixer_);
  return 0;
}

bool AudioOutput::WaitUntilOpen() {
  if (opener_ != nullptr) {
    SDL_WaitThread(opener_, nullptr);
    // The join frees the thread, so clearing the pointer lets later calls, the destructor's
    // included, skip it.
    opener_ = nullptr;
  }
  return device_ != nullptr;
}

}  // namespace engine
