#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/platform/audio/sound_clip.h"
#include "engine/platform/audio/sound_effect.h"

namespace engine {
namespace {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

Wave WaveNamed(const std::string& name) {
  if (name == "triangle")
    return Wave::Triangle;
  if (name == "square")
    return Wave::Square;
  if (name == "saw")
    return Wave::Saw;
  if (name == "noise")
    return Wave::Noise;
  return Wave::Sine;
}

// Square and saw waves at full level sound far louder than a sine of the same peak.
float Loudness(Wave wave) {
  switch (wave) {
    case Wave::Square:
      return 0.5f;
    case Wave::Saw:
      return 0.6f;
    default:
      return 1;
  }
}

// The value of the wave at `phase` (0..1 of a period).
float WaveAt(Wave wave, double phase) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * phase));
    case Wave::Triangle:
      return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Wave::Square:
      return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw:
      return static_cast<float>(2 * phase - 1);
    case Wave::Noise:
      return 0;  // mixed in separately
  }
  return 0;
}

// Level of the envelope `t` seconds into a note.
float Envelope(const SoundEffect& e, float t) {
  if (t < e.attack) {
    return t / e.attack;
  }
  t -= e.attack;
  if (t < e.hold) {
    return 1;
  }
  t -= e.hold;
  if (e.release <= 0) {
    return 0;
  }
  float fall = std::max(0.0f, 1 - t / e.release);
  return fall * fall;  // a quicker start of the fade sounds more natural than a straight line
}

}  // namespace

SoundClip Synthesize(const SoundEffect& effect, int sampleRate, unsigned noiseSeed) {
  const Wave wave = WaveNamed(effect.wave);
  const float noteSeconds = effect.attack + effect.hold + effect.release;
  const int noteSamples = std::max(1, static_cast<int>(std::ceil(noteSeconds * sampleRate)));
  const size_t noteCount = std::max<size_t>(1, effect.notes.size());

  SoundClip clip;
  clip.sampleRate = sampleRate;
  clip.samples.resize(static_cast<size_t>(noteSamples) * noteCount);

  const float noiseShare = wave == Wave::Noise ? 1.0f : effect.noise;
  const float level = effect.volume * Loudness(wave);
  uint32_t noise = noiseSeed != 0 ? noiseSeed : 1;
  for (size_t note = 0; note < noteCount; ++note) {
    const float semitones = effect.notes.empty() ? 0.0f : effect.notes[note];
    const double shift = std::pow(2.0, semitones / 12.0);
    const double ratio = static_cast<double>(effect.frequencyEnd) / effect.frequency;
    double phase = 0;
    for (int i = 0; i < noteSamples; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
      // An exponential sweep moves by equal musical steps per second.
      const double progress = std::min(1.0f, t / noteSeconds);
      const double hz = effect.frequency * shift * std::pow(ratio, progress);
      phase += hz / sampleRate;
      phase -= std::floor(phase);
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const float white = static_cast<float>(noise) / 2147483648.0f - 1.0f;
      const float tone = WaveAt(wave, phase);
      const float sample = (1 - noiseShare) * tone + noiseShare * white;
      clip.samples[note * static_cast<size_t>(noteSamples) + static_cast<size_t>(i)] =
          SoundClip::Quantize(sample * level * Envelope(effect, t));
    }
  }
  return clip;
}

}  // namespace engine
