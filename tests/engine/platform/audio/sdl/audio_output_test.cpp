// The sound output opened on its own thread: it plays the mixer once open, and a machine
// without sound leaves it silent without holding anyone up.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/audio/mixer.h"
#include "engine/platform/audio/sdl/audio_output.h"
#include "engine/platform/audio/sound_clip.h"

namespace engine {
namespace {

constexpr int kRate = 44100;

// Chooses SDL's audio driver for one test.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

SoundClip LongTone() {
  SoundClip clip;
  clip.sampleRate = kRate;
  clip.samples.assign(kRate * 10,
                      SoundClip::Quantize(0.25f));  // ten seconds: still playing when looked at
  return clip;
}

TEST(AudioOutput, PlaysTheMixerOnceItsThreadHasOpenedTheDevice) {
  AudioDriver driver("dummy");
  const SoundClip clip = LongTone();
  Mixer mixer(kRate);
  // Asked for before the device is open: the request waits in the mixer's queue.
  mixer.Play(clip);
  AudioOutput output(mixer);
  ASSERT_TRUE(output.WaitUntilOpen()) << "SDL's dummy driver did not open";
  // The device pulls the mixer from SDL's own thread; give it a few buffers' time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mixer.activeVoices() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(mixer.activeVoices(), 1) << "the queued sound never reached the device";
}

TEST(AudioOutput, WithoutAUsableDriverItStaysClosedAndGoesQuietly) {
  AudioDriver driver("no-such-driver");
  Mixer mixer(kRate);
  AudioOutput output(mixer);
  EXPECT_FALSE(output.WaitUntilOpen());
  // A second wait, and the destructor after it, find the thread already joined.
  EXPECT_FALSE(output.WaitUntilOpen());
}

}  // namespace
}  // namespace engine
