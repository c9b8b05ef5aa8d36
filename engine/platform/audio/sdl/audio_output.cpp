#include "engine/platform/audio/sdl/audio_output.h"

namespace engine {

AudioOutput::AudioOutput(Mixer& mixer)
    : opener_([this, &mixer] { device_ = AudioDevice::Open(mixer); }) {}

AudioOutput::~AudioOutput() {
  WaitUntilOpen();
  device_.reset();
}

bool AudioOutput::WaitUntilOpen() {
  if (opener_.joinable()) {
    opener_.join();
  }
  return device_ != nullptr;
}

}  // namespace engine
