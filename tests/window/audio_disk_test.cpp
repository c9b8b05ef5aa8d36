// The game's sound reaching an audio device: SDL's disk driver writes the mixed output to a
// file (16-bit mono samples), so a window run of the demo drag can be listened to by numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "window_run.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

// The demo drag drops level 1's enemy on this frame (and clears the level with it).
constexpr int kDropFrame = 210;
// A quarter of a second later the drop has been heard, and the clear's fanfare, which waits
// for it, has not started.
constexpr int kLastFrame = kDropFrame + 15;

// Sets (or, given null, removes) an environment variable for the runs of one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    old_ = had_ ? old : "";
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_;
  std::string old_;
};

std::vector<int16_t> Samples(const std::string& bytes) {
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  return samples;
}

TEST(AudioDevice, TheDemoDragWritesTheDropToTheDiskDriver) {
  DisplayAccess display = FindDisplay();
  if (!display.available) {
    GTEST_SKIP() << display.reason;
  }
  TempDir dir;
  const fs::path audio = dir.path() / "audio.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", audio.c_str());
  // The tests run from the source folder.
  const fs::path demo = fs::absolute("content/demo/level1.input");
  RunResult run = RunLooptrap(
      display, dir.path(),
      "--seed 1 --input '" + demo.string() + "' --frames " + std::to_string(kLastFrame));
  if (run.noWindow) {
    GTEST_SKIP() << "no window can be opened: " << run.err;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<int16_t> samples = Samples(ReadFile(audio));
  ASSERT_FALSE(samples.empty()) << "the disk driver wrote nothing";

  int peak = 0;
  for (int16_t s : samples) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  // Footsteps, the loop and the hole stay below a fifth of full scale; only the drop goes
  // above it before the fanfare.
  EXPECT_GT(peak, 32768 / 4) << "no drop in the written sound";
  EXPECT_LT(peak, 32767) << "the output clipped";
}

TEST(AudioDevice, WithoutASoundCardTheGameSaysNothingAboutIt) {
  DisplayAccess display = FindDisplay();
  if (!display.available) {
    GTEST_SKIP() << display.reason;
  }
  TempDir dir;
  // SDL probes the machine's own sound systems; where there is none (a server, this CI
  // machine) nothing may be said about it.
  ScopedEnv driver("SDL_AUDIODRIVER", nullptr);
  // A script paces the frames: a window without the focus (another test's) would pause.
  const fs::path demo = fs::absolute("content/demo/level1.input");
  RunResult run = RunLooptrap(display, dir.path(), "--input '" + demo.string() + "' --frames 5");
  if (run.noWindow) {
    GTEST_SKIP() << "no window can be opened: " << run.err;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("udio"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("ALSA"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace window_test
