#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Mixer;

// The system's sound output, fed by a Mixer from SDL's audio thread. Opening it initialises
// SDL's audio part; closing it shuts that part down again.
class AudioDevice {
 public:
  // The default output playing `mixer`, which must outlive the device; nullptr, without a
  // word, when the machine has none (no driver, no card, a server without sound).
  static std::unique_ptr<AudioDevice> Open(Mixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

 private:
  explicit AudioDevice(uint32_t device) : device_(device) {}
  uint32_t device_;
};

}  // namespace engine
