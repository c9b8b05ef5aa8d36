#pragma once

#include <vector>

namespace engine {

class SoundEffect;

// Mono samples in -1..1 at `sampleRate` Hz, made once and then only read (the mixer's voices
// point into them from the audio thread).
struct SoundClip {
  std::vector<float> samples;
  int sampleRate = 0;
  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
  }
};

// Renders `effect` (already checked by CheckSoundEffect) at `sampleRate` Hz. The noise comes
// from a generator seeded by `noiseSeed`, so the same parameters always give the same samples.
SoundClip Synthesize(const SoundEffect& effect, int sampleRate, unsigned noiseSeed = 1);

}  // namespace engine
