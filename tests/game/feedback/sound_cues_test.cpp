// The shipped sounds as the player hears them (every effect under assets/audio: the game's cues
// and the enemy kinds' cries): each played alone through the mixer at full gain, measured
// against the loudness its content file promises (RMS and peak in dBFS), and free of hiss in
// the top octave. Prints the table it measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/content_store.h"
#include "engine/platform/audio/mixer.h"
#include "engine/platform/audio/sound_clip.h"
#include "engine/platform/audio/sound_effect.h"
#include "game/feedback/game_feedback.h"
#include "game/feedback/sound_bank.h"
#include "tests/support/frequency_content.h"

namespace {

constexpr int kRate = GameFeedback::kSampleRate;
// How far a cue's RMS may stray from its target, in dB: about what an ear tells apart.
constexpr double kRmsSlackDb = 1.5;
// The share of a cue's energy allowed above 16 kHz, where only hiss and aliases live.
constexpr double kTopOctaveShare = 0.005;

struct Measured {
  double peakDb, rmsDb, shareAbove16k;
};

// The cue played alone, as a device would pull it, for exactly the clip's length.
Measured Measure(const engine::SoundClip& clip) {
  engine::Mixer mixer(kRate);
  mixer.Play(clip);
  std::vector<float> heard(clip.samples.size());
  mixer.Render(heard.data(), static_cast<int>(heard.size()));
  const test_support::FrequencyContent bands(heard, kRate);
  return {test_support::Decibels(test_support::PeakOf(heard)),
          test_support::Decibels(test_support::RmsOf(heard)), bands.ShareAbove(16000)};
}

TEST(SoundCues, EachIsAsLoudAsItsContentSaysPeaksBelowMinusOneDecibelAndDoesNotHiss) {
  engine::RegisterAudioTypes();
  engine::ContentStore content(LOOPTRAP_SOURCE_CONTENT);
  std::vector<std::string> paths;
  for (const auto& file : std::filesystem::directory_iterator(
           std::filesystem::path(LOOPTRAP_SOURCE_CONTENT) / "assets/audio")) {
    if (file.path().extension() == ".json") {
      paths.push_back("audio/" + file.path().stem().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  ASSERT_GE(paths.size(), kSoundCueCount);
  std::printf("%-18s %9s %9s %9s %9s %12s\n", "sound", "peak dBFS", "limit", "RMS dBFS", "target",
              ">16 kHz");
  for (const std::string& path : paths) {
    const auto* effect = dynamic_cast<const engine::SoundEffect*>(content.LoadAsset(path));
    ASSERT_NE(effect, nullptr) << path;
    ASSERT_FALSE(engine::CheckSoundEffect(*effect)) << path;
    const Measured m = Measure(engine::Synthesize(*effect, kRate));
    std::printf("%-18s %9.2f %9.2f %9.2f %9.2f %11.4f%%\n", path.c_str(), m.peakDb, effect->peakDb,
                m.rmsDb, effect->rmsDb, 100 * m.shareAbove16k);
    EXPECT_LE(m.peakDb, effect->peakDb + 0.05) << path;
    EXPECT_LE(m.peakDb, -1.0) << path;
    EXPECT_NEAR(m.rmsDb, effect->rmsDb, kRmsSlackDb) << path;
    EXPECT_LT(m.shareAbove16k, kTopOctaveShare) << path;
  }
}

}  // namespace
