// The music loops as the player hears them: each shipped loop played through the mixer at full
// music volume against the loudness its file promises, also under the loudest cues at once; and
// music files that are wrong refused with their file and field.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/platform/audio/mixer.h"
#include "engine/platform/audio/music_loop.h"
#include "engine/platform/audio/sound_clip.h"
#include "engine/platform/audio/sound_effect.h"
#include "game/feedback/feedback_switches.h"
#include "game/feedback/sound_and_vibration.h"
#include "game/feedback/sound_bank.h"
#include "tests/support/frequency_content.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRate = SoundAndVibration::kSampleRate;
constexpr double kRmsSlackDb = 1.5;

// The second pass of the loop, once its fade-in is over, as a device would pull it.
std::vector<float> SecondPass(engine::Mixer& mixer, const engine::SoundClip& loop) {
  std::vector<float> heard(loop.samples.size());
  mixer.SetMusic(&loop, 1);
  mixer.Render(heard.data(), static_cast<int>(heard.size()));
  mixer.Render(heard.data(), static_cast<int>(heard.size()));
  return heard;
}

TEST(MusicLoops, EachIsAsLoudAsItsContentSaysAndStaysUnderMinusOneDecibelUnderTheCues) {
  engine::RegisterAudioTypes();
  engine::ContentStore content(LOOPTRAP_SOURCE_CONTENT);
  const SoundBank cues(content, kRate);
  std::printf("%-14s %9s %9s %9s %9s %14s\n", "loop", "peak dBFS", "limit", "RMS dBFS", "target",
              "peak with cues");
  for (const char* path : SoundAndVibration::kMusicPaths) {
    const auto* loop = dynamic_cast<const engine::MusicLoop*>(content.LoadAsset(path));
    ASSERT_NE(loop, nullptr) << path;
    ASSERT_FALSE(engine::CheckMusicLoop(*loop)) << path;
    const engine::SoundClip clip = engine::RenderMusicLoop(*loop, kRate);
    ASSERT_GT(clip.seconds(), 1.0f) << path;

    engine::Mixer alone(kRate);
    const std::vector<float> heard = SecondPass(alone, clip);
    const double peakDb = test_support::Decibels(test_support::PeakOf(heard));
    const double rmsDb = test_support::Decibels(test_support::RmsOf(heard));

    // Every cue at once over the music: the limiter keeps the sum under the ceiling.
    engine::Mixer busy(kRate);
    std::vector<float> mixed(clip.samples.size());
    busy.SetMusic(&clip, 1);
    busy.Render(mixed.data(), 2000);
    for (size_t i = 0; i < kSoundCueCount; ++i) {
      busy.Play(cues.clip(static_cast<SoundCue>(i)));
    }
    busy.Render(mixed.data(), static_cast<int>(mixed.size()));
    const double mixedPeakDb = test_support::Decibels(test_support::PeakOf(mixed));

    std::printf("%-14s %9.2f %9.2f %9.2f %9.2f %14.2f\n", path, peakDb, loop->peakDb, rmsDb,
                loop->rmsDb, mixedPeakDb);
    EXPECT_LE(peakDb, loop->peakDb + 0.05) << path;
    EXPECT_NEAR(rmsDb, loop->rmsDb, kRmsSlackDb) << path;
    EXPECT_LE(mixedPeakDb, -1.0) << path;
  }
}

TEST(MusicLoops, AWrongMusicFileIsRefusedNamingItsFileAndField) {
  engine::RegisterAudioTypes();
  const std::string voice =
      R"({"type": "MusicVoice", "wave": "sine", "frequency": 220, "steps": [0, 4], )";
  struct Case {
    std::string body;
    std::string field;
  } cases[] = {
      {R"({"type": "MusicLoop", "tempo": 100, "steps": 16, "voices": []})", "voices"},
      {R"({"type": "MusicLoop", "tempo": 100, "steps": 16, "voices": [)" + voice +
           R"("pitches": [0]}]})",
       "voices[0].pitches"},
      {R"({"type": "MusicLoop", "tempo": 100, "steps": 4, "voices": [)" + voice +
           R"("pitches": [0, 2]}]})",
       "voices[0].steps[1]"},
      {R"({"type": "SoundEffect", "wave": "sine"})", "type"},
  };
  for (const Case& c : cases) {
    test_support::TempDir folder;
    test_support::WriteFile(folder.path() / "assets/music/meadow.json", c.body);
    engine::ContentStore content(folder.path());
    const FeedbackSwitches switches;
    try {
      SoundAndVibration sound(content, nullptr, switches);
      ADD_FAILURE() << c.body << " was taken";
    } catch (const engine::ContentError& error) {
      EXPECT_EQ(error.file(), "assets/music/meadow.json") << c.body;
      EXPECT_EQ(error.jsonPath(), c.field) << c.body;
    }
  }
}

}  // namespace
