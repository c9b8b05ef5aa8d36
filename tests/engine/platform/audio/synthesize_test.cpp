/*
 * Renders short sound effects at 44.1 kHz and measures the samples for length, pitch, envelope,
 * noise and spectrum instead of comparing exact waveforms. The effect tests start from one plain
 * sine and change only the fields under study. Pitch is read by counting zero crossings, while the
 * spectral tests turn the clip into floats and measure the share of energy in a band. The
 * parameterised group spoils a valid effect in one way per case and expects the check to name the
 * field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/audio/sound_clip.h"
#include "engine/platform/audio/sound_effect.h"
#include "tests/support/frequency_content.h"

namespace engine {
namespace {

constexpr int kRate = 44100;

// Ramps of 1 ms around a hold of 0.5 s give 0.502 s, about 22138 samples, so the envelope hardly
// touches the measurements. Equal arguments give a steady pitch.
SoundEffect Sine(float from, float to) {
  SoundEffect effect;
  effect.wave = "sine";
  effect.frequency = from;
  effect.frequencyEnd = to;
  effect.attack = 0.001f;
  effect.hold = 0.5f;
  effect.release = 0.001f;
  effect.volume = 0.8f;
  return effect;
}

// Upward zero crossings of the samples in [begin, end): periods of the wave.
int Periods(const SoundClip& clip, size_t begin, size_t end) {
  int periods = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    // Zero counts as the upper side, so -0.1, 0, 0.1 is one crossing and not two.
    periods += clip.samples[i - 1] < 0 && clip.samples[i] >= 0 ? 1 : 0;
  }
  return periods;
}

TEST(Synthesize, TheClipLastsTheEnvelopeOncePerNote) {
  SoundEffect effect = Sine(440, 440);
  effect.attack = 0.01f;
  effect.hold = 0.02f;
  effect.release = 0.07f;
  // One envelope is 0.01 + 0.02 + 0.07 = 0.1 s, and three notes play it three times. The margin of
  // 1 ms is about 44 samples.
  EXPECT_NEAR(Synthesize(effect, kRate).seconds(), 0.1f, 0.001f);
  effect.notes = {0, 4, 7};
  EXPECT_NEAR(Synthesize(effect, kRate).seconds(), 0.3f, 0.001f);
}

TEST(Synthesize, ThePitchSweepsFromTheStartFrequencyToTheEnd) {
  const SoundClip clip = Synthesize(Sine(200, 800), kRate);
  const size_t tenth = clip.samples.size() / 10;
  // Over the first and last tenth (about 50 ms each) the sweep is near its ends.
  const int early = Periods(clip, 0, tenth);
  const int late = Periods(clip, clip.samples.size() - tenth, clip.samples.size());
  // 200 Hz held for 50 ms would give 10 periods, and 800 Hz would give 40. The margins leave room
  // for the pitch already moving within each tenth.
  EXPECT_NEAR(early, 200 * 0.05, 2);
  EXPECT_NEAR(late, 800 * 0.05, 4);
}

TEST(Synthesize, NotesShiftThePitchBySemitones) {
  SoundEffect effect = Sine(400, 400);
  effect.notes = {0, 12};
  const SoundClip clip = Synthesize(effect, kRate);
  const size_t half = clip.samples.size() / 2;
  // Both notes last equally long, so the midpoint is the note boundary. Twelve semitones are an
  // octave: about 200 periods in the first half and 400 in the second.
  EXPECT_NEAR(Periods(clip, half, clip.samples.size()), 2 * Periods(clip, 0, half), 3);
}

TEST(Synthesize, TheEnvelopeRisesFromAndFallsToSilenceWithinTheVolume) {
  SoundEffect effect = Sine(300, 300);
  effect.attack = 0.05f;
  effect.release = 0.1f;
  effect.noise = 0.5f;
  const SoundClip clip = Synthesize(effect, kRate);
  float peak = 0;
  for (size_t i = 0; i < clip.samples.size(); ++i) {
    peak = std::max(peak, std::fabs(clip.At(i)));
  }
  // Within the volume, give or take the half step of 16-bit samples.
  EXPECT_LE(peak, effect.volume + 0.5f / SoundClip::kFullScale);
  EXPECT_GT(peak, effect.volume * 0.5f);
  EXPECT_LT(std::fabs(clip.At(0)), 0.01f);
  EXPECT_LT(std::fabs(clip.At(clip.samples.size() - 1)), 0.01f);
}

TEST(SoundClip, SamplesKeepTheirValueToHalfASixteenBitStepAndClampOutsideTheRange) {
  const struct {
    float value, stored;
  } cases[] = {{0, 0}, {0.25f, 0.25f}, {-0.7f, -0.7f}, {1, 1}, {-1, -1}, {1.5f, 1}, {-3, -1}};
  for (const auto& c : cases) {
    SoundClip clip;
    clip.samples.push_back(SoundClip::Quantize(c.value));
    EXPECT_NEAR(clip.At(0), c.stored, 0.5f / SoundClip::kFullScale) << c.value;
  }
}

TEST(Synthesize, NoiseRepeatsForOneSeedAndDiffersForAnother) {
  SoundEffect effect = Sine(300, 300);
  effect.wave = "noise";
  // Separate calls with one seed must match sample for sample, so no generator state may carry
  // over from one call to the next.
  EXPECT_EQ(Synthesize(effect, kRate, 7).samples, Synthesize(effect, kRate, 7).samples);
  EXPECT_NE(Synthesize(effect, kRate, 7).samples, Synthesize(effect, kRate, 8).samples);
}

std::vector<float> Floats(const SoundClip& clip) {
  std::vector<float> out(clip.samples.size());
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = clip.At(i);
  }
  return out;
}

// A steady high note of each wave with partials past half the sample rate: what lies between
// its harmonics is what folded back. Drawn naively, a saw at this pitch folds 7 % of its energy
// there and a square 5 %; a sine, with nothing to fold, shows 0.12 % (the window's leakage).
TEST(Synthesize, HighNotesOfEveryWaveKeepTheirEnergyOnTheirHarmonics) {
  constexpr float kHz = 2637;  // E7: the highest note a cue reaches
  for (const char* wave : {"saw", "square", "triangle"}) {
    SoundEffect effect = Sine(kHz, kHz);
    effect.wave = wave;
    // Eight harmonics fit below 22050 Hz. The ninth, 23733 Hz, would fold to 44100 - 23733 = 20367
    // Hz, which is 729 Hz from the eighth at 21096 and so counts as off the harmonics.
    const test_support::FrequencyContent bands(Floats(Synthesize(effect, kRate)), kRate);
    // Within 40 Hz of a harmonic: the window's main lobe and the envelope's sidebands.
    EXPECT_LT(bands.ShareOffHarmonics(kHz, 40), 0.005) << wave;
  }
}

TEST(Synthesize, NoiseStaysBelowItsCutoff) {
  SoundEffect effect = Sine(300, 300);
  effect.wave = "noise";
  effect.noiseCutoff = 2000;
  const test_support::FrequencyContent low(Floats(Synthesize(effect, kRate)), kRate);
  EXPECT_LT(low.ShareAbove(8000), 0.01);
  EXPECT_GT(low.ShareAbove(500), 0.3);  // still noise, not a hum
  effect.noiseCutoff = 12000;
  const test_support::FrequencyContent bright(Floats(Synthesize(effect, kRate)), kRate);
  EXPECT_GT(bright.ShareAbove(8000), 0.1);
  EXPECT_LT(bright.ShareAbove(18000), 0.02);
}

// One way to break a valid effect and the path the check must then report. spoil is a plain
// function pointer, so the lambdas in the table cannot capture.
struct BadEffect {
  const char* name;
  void (*spoil)(SoundEffect&);
  const char* jsonPath;
};

class CheckSoundEffectTest : public ::testing::TestWithParam<BadEffect> {};

TEST_P(CheckSoundEffectTest, NamesTheFieldThatIsOutOfRange) {
  SoundEffect effect = Sine(440, 440);
  // The unspoiled effect has to pass first, or the later problem could come from the starting
  // values.
  ASSERT_FALSE(CheckSoundEffect(effect));
  GetParam().spoil(effect);
  SoundEffectProblem problem = CheckSoundEffect(effect);
  EXPECT_TRUE(problem);
  EXPECT_EQ(problem.jsonPath, GetParam().jsonPath) << problem.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CheckSoundEffectTest,
    ::testing::Values(
        BadEffect{"UnknownWave", [](SoundEffect& e) { e.wave = "pulse"; }, "wave"},
        BadEffect{"InaudiblyLow", [](SoundEffect& e) { e.frequency = 5; }, "frequency"},
        BadEffect{"EndTooHigh", [](SoundEffect& e) { e.frequencyEnd = 20000; }, "frequencyEnd"},
        BadEffect{"NegativeAttack", [](SoundEffect& e) { e.attack = -1; }, "attack"},
        BadEffect{"EndlessHold", [](SoundEffect& e) { e.hold = 60; }, "hold"},
        BadEffect{"NoLengthAtAll", [](SoundEffect& e) { e.attack = e.hold = e.release = 0; },
                  "release"},
        BadEffect{"TooMuchNoise", [](SoundEffect& e) { e.noise = 1.5f; }, "noise"},
        BadEffect{"TooLoud", [](SoundEffect& e) { e.volume = 2; }, "volume"},
        BadEffect{"CutoffAboveHearing", [](SoundEffect& e) { e.noiseCutoff = 30000; },
                  "noiseCutoff"},
        BadEffect{"PeakAboveTheCeiling", [](SoundEffect& e) { e.peakDb = 0; }, "peakDb"},
        BadEffect{"RmsAboveTheCeiling", [](SoundEffect& e) { e.rmsDb = -0.5f; }, "rmsDb"},
        BadEffect{"NoteTooFar",
                  [](SoundEffect& e) {
                    // The steps 0 and 4 are accepted, so the path has to carry the index of the
                    // third.
                    e.notes = {0, 4, 40};
                  },
                  "notes[2]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
