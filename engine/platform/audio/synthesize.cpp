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

// The step a jump of 2 in the wave leaves out once it is band-limited: the two-sample
// polynomial that turns the jump into a smooth rise (PolyBLEP). `phase` is where the jump sits
// relative to the sample (0..1 of a period), `step` the phase advance per sample.
double JumpCorrection(double phase, double step) {
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1;
  }
  if (phase > 1 - step) {
    const double x = (phase - 1) / step;
    return x * x + x + x + 1;
  }
  return 0;
}

// The same for a kink (a jump of the slope), integrated once more (PolyBLAMP): what a triangle
// wave's corners leave out.
double KinkCorrection(double phase, double step) {
  if (phase < step) {
    const double x = phase / step - 1;
    return -x * x * x / 3;
  }
  if (phase > 1 - step) {
    const double x = (phase - 1) / step + 1;
    return x * x * x / 3;
  }
  return 0;
}

double Wrap(double phase) {
  return phase - std::floor(phase);
}

// The value of the wave at `phase` (0..1 of a period), with no partial above half the sample
// rate left to fold back as an alias: the jumps and kinks of the ideal shapes are smoothed
// over the samples next to them. `step` is the phase advance per sample.
float WaveAt(Wave wave, double phase, double step) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * phase));
    case Wave::Triangle: {
      const double ideal = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
      // Its slope turns by 8 at each corner: up at 0, down at a half.
      const double corners = KinkCorrection(phase, step) - KinkCorrection(Wrap(phase + 0.5), step);
      return static_cast<float>(ideal + 4 * step * corners);
    }
    case Wave::Square: {
      const double ideal = phase < 0.5 ? 1 : -1;
      return static_cast<float>(ideal + JumpCorrection(phase, step) -
                                JumpCorrection(Wrap(phase + 0.5), step));
    }
    case Wave::Saw:
      return static_cast<float>(2 * phase - 1 - JumpCorrection(phase, step));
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

// A two-pole low-pass (Butterworth, from the bilinear transform) that keeps white noise out of
// the top octaves, where it only hisses.
class LowPass {
 public:
  LowPass(float cutoffHz, int sampleRate) {
    const double k =
        std::tan(std::numbers::pi * std::min<double>(cutoffHz, 0.45 * sampleRate) / sampleRate);
    const double q = std::numbers::sqrt2 / 2;
    const double norm = 1 / (1 + k / q + k * k);
    a0_ = k * k * norm;
    a1_ = 2 * a0_;
    a2_ = a0_;
    b1_ = 2 * (k * k - 1) * norm;
    b2_ = (1 - k / q + k * k) * norm;
  }
  float Filter(float in) {
    const double out = a0_ * in + z1_;
    z1_ = a1_ * in + z2_ - b1_ * out;
    z2_ = a2_ * in - b2_ * out;
    return static_cast<float>(out);
  }

 private:
  double a0_, a1_, a2_, b1_, b2_;
  double z1_ = 0, z2_ = 0;
};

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
  LowPass noiseFilter(effect.noiseCutoff, sampleRate);
  // The filter gives white noise about this share of its level below the cutoff; made up for,
  // so that `noise` keeps meaning the share of the peak.
  const float noiseGain =
      std::min(4.0f, std::sqrt(0.5f * static_cast<float>(sampleRate) / effect.noiseCutoff));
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
      const double step = hz / sampleRate;
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const float white = static_cast<float>(noise) / 2147483648.0f - 1.0f;
      const float hiss = std::clamp(noiseFilter.Filter(white) * noiseGain, -1.0f, 1.0f);
      const float tone = WaveAt(wave, phase, step);
      const float sample = (1 - noiseShare) * tone + noiseShare * hiss;
      clip.samples[note * static_cast<size_t>(noteSamples) + static_cast<size_t>(i)] =
          SoundClip::Quantize(sample * level * Envelope(effect, t));
      phase = Wrap(phase + step);
    }
  }
  return clip;
}

}  // namespace engine
