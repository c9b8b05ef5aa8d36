#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SoundEffect;

// Mono samples in -1..1 at `sampleRate` Hz, made once and then only read (the mixer's voices
// point into them from the audio thread). Kept in 16 bits, what the device plays, at half the
// memory of floats.
struct SoundClip {
  static constexpr float kFullScale = 32767;
  std::vector<int16_t> samples;
  int sampleRate = 0;

  // Sample `i` in -1..1.
  float At(size_t i) const { return static_cast<float>(samples[i]) / kFullScale; }
  // How a value is stored: clamped to -1..1, to the nearest step.
  static int16_t Quantize(float value) {
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * kFullScale));
  }
  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
  }
};

// Renders `effect` (already checked by CheckSoundEffect) at `sampleRate` Hz. The noise comes
// from a generator seeded by `noiseSeed`, so the same parameters always give the same samples.
SoundClip Synthesize(const SoundEffect& effect, int sampleRate, unsigned noiseSeed = 1);

}  // namespace engine
