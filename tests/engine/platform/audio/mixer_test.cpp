#include "engine/platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/audio/sound_clip.h"
#include "engine/platform/audio/sound_effect.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

constexpr int kRate = 44100;

SoundClip Tone(float volume, float seconds = 0.2f, const char* wave = "sine") {
  SoundEffect effect;
  effect.wave = wave;
  effect.frequency = effect.frequencyEnd = 440;
  effect.attack = 0.002f;
  effect.hold = seconds;
  effect.release = 0.01f;
  effect.volume = volume;
  return Synthesize(effect, kRate);
}

std::vector<float> Render(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames));
  mixer.Render(out.data(), frames);
  return out;
}

float Rms(const std::vector<float>& samples, size_t begin, size_t end) {
  double sum = 0;
  for (size_t i = begin; i < end; ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) {
    peak = std::max(peak, std::fabs(s));
  }
  return peak;
}

TEST(Mixer, IsSilentUntilASoundIsPlayedAndThenCarriesItsEnergy) {
  const SoundClip clip = Tone(0.5f);
  Mixer mixer(kRate);
  EXPECT_EQ(Peak(Render(mixer, 2048)), 0.0f);

  mixer.Play(clip);
  const std::vector<float> out = Render(mixer, kRate / 4);
  // A 0.5 sine through the master level keeps most of its loudness (a sine's RMS is 0.707 of
  // its peak), and it starts within the first block, not a block later.
  EXPECT_GT(Rms(out, 0, 4410), 0.15f);
  EXPECT_GT(Rms(out, 0, 256), 0.0f);
  // The clip lasts about 0.21 s: the end of a quarter second is quiet again.
  EXPECT_EQ(Rms(out, out.size() - 1000, out.size()), 0.0f);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(Mixer, NeverClipsHoweverManyLoudSoundsPlayAtOnce) {
  const SoundClip loud = Tone(1.0f, 0.3f, "square");
  Mixer mixer(kRate);
  for (int i = 0; i < Mixer::kVoices + 4; ++i) {
    mixer.Play(loud);
  }
  std::vector<int16_t> pcm(8192);
  mixer.RenderS16(pcm.data(), static_cast<int>(pcm.size()));
  int16_t peak = 0;
  for (int16_t s : pcm) {
    peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  }
  EXPECT_LT(peak, 29205);  // -1 dBFS
  EXPECT_GT(peak, 27000);  // it is loud, just bent below the ceiling
  EXPECT_EQ(mixer.activeVoices(), Mixer::kVoices);
}

TEST(Mixer, SoftLimitKeepsQuietMixesAsTheyAreAndBendsLoudOnesBelowMinusOneDecibel) {
  EXPECT_FLOAT_EQ(SoftLimit(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(SoftLimit(-0.7f), -0.7f);
  float previous = SoftLimit(0.7f);
  for (float x : {0.8f, 1.0f, 2.0f, 8.0f, 1000.0f}) {
    const float y = SoftLimit(x);
    EXPECT_GE(y, previous) << x;    // louder never comes out quieter
    EXPECT_LT(y, 0.8912509f) << x;  // -1 dBFS
    EXPECT_FLOAT_EQ(SoftLimit(-x), -y);
    previous = y;
  }
}

TEST(Mixer, PlayingFasterRaisesThePitchAndShortensTheSound) {
  const SoundClip clip = Tone(0.5f, 0.1f);
  auto soundingSamples = [&](float rate) {
    Mixer mixer(kRate);
    mixer.Play(clip, 1, rate);
    const std::vector<float> out = Render(mixer, kRate / 2);
    size_t last = 0;
    int crossings = 0;
    for (size_t i = 1; i < out.size(); ++i) {
      if (out[i] != 0) {
        last = i;
      }
      crossings += (out[i - 1] < 0) != (out[i] < 0) && out[i] != 0 ? 1 : 0;
    }
    return std::pair{last, crossings};
  };
  const auto [normalLength, normalCrossings] = soundingSamples(1);
  const auto [fastLength, fastCrossings] = soundingSamples(2);
  EXPECT_NEAR(static_cast<double>(fastLength), normalLength / 2.0, 50);
  // Twice the frequency over half the time: about the same number of periods.
  EXPECT_NEAR(fastCrossings, normalCrossings, 4);
}

TEST(Mixer, MutedItRendersSilenceAndForgetsWhatWasPlaying) {
  const SoundClip clip = Tone(0.5f);
  Mixer mixer(kRate);
  mixer.Play(clip);
  Render(mixer, 512);
  mixer.SetMuted(true);
  mixer.Play(clip);
  EXPECT_EQ(Peak(Render(mixer, 4096)), 0.0f);
  mixer.SetMuted(false);
  EXPECT_EQ(Peak(Render(mixer, 4096)), 0.0f);  // nothing resumes
  mixer.Play(clip);
  EXPECT_GT(Peak(Render(mixer, 4096)), 0.1f);
}

TEST(Mixer, ASoundBeyondTheVoicesReplacesTheOldestOne) {
  const SoundClip longClip = Tone(0.5f, 1.0f);
  const SoundClip shortClip = Tone(0.1f, 0.02f);
  Mixer mixer(kRate);
  mixer.Play(longClip);
  Render(mixer, 64);
  for (int i = 0; i < Mixer::kVoices; ++i) {
    mixer.Play(shortClip);
  }
  Render(mixer, 64);
  EXPECT_EQ(mixer.activeVoices(), Mixer::kVoices);
  // Once the short sounds have ended, the long one is not heard any more: it was replaced.
  Render(mixer, kRate / 10);
  EXPECT_EQ(mixer.activeVoices(), 0);
  EXPECT_EQ(Peak(Render(mixer, 1024)), 0.0f);
}

TEST(Mixer, RenderingAllocatesNothing) {
  const SoundClip clip = Tone(0.5f);
  Mixer mixer(kRate);
  std::vector<int16_t> pcm(4096);
  const long before = AllocationCount();
  for (int i = 0; i < 20; ++i) {
    mixer.Play(clip);
    mixer.RenderS16(pcm.data(), static_cast<int>(pcm.size()));
  }
  EXPECT_EQ(AllocationCount(), before);
}

}  // namespace
}  // namespace engine
