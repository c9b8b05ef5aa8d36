// Sound, vibration and effects of a whole level played in this process: what the player would
// hear and see after the moments the rules announce.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/audio/mixer.h"
#include "engine/platform/haptics/haptics_device.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "game/feedback/game_feedback.h"
#include "game_run.h"
#include "level_harness.h"
#include "test_scripts.h"

namespace integration {
namespace {

// What an audio device pulls in one 1/60 s frame.
constexpr int kSamplesPerFrame = GameFeedback::kSampleRate / 60;

// Stands in for the vibration motor and keeps each request in order, so tests can look at the
// first and the last one.
class RecordingMotor : public engine::HapticsDevice {
 public:
  void Rumble(float strength, uint32_t milliseconds) override {
    rumbles.push_back({strength, milliseconds});
  }
  struct Call {
    float strength;
    uint32_t milliseconds;
  };
  std::vector<Call> rumbles;
};

// Plays the demo drag of level 1, pulling the mixer as a device would, until something drops.
class DemoWithFeedback : public ::testing::Test {
 protected:
  void SetUp() override {
    // The harness has already built the game, so the service exists by now. The script is queued
    // below but nothing plays until a test steps.
    feedback = game.runtime().GetService<GameFeedback>();
    ASSERT_NE(feedback, nullptr);
    feedback->SetHapticsDevice(&motor);
    game.PlayScript(DemoScript());
  }

  // Advances game and sound together, one frame of samples after each game step, so a position in
  // heard divided by kSamplesPerFrame is the number of the step it came from.
  void StepAndListen(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      game.Step();
      const size_t at = heard.size();
      // Growing the buffer may move it, so the write address is taken from data() only afterwards.
      heard.resize(at + kSamplesPerFrame);
      feedback->mixer().Render(heard.data() + at, kSamplesPerFrame);
    }
  }

  // Steps until the first drop; its frame's first sample in `heard`.
  size_t PlayToFirstDrop() {
    // Gives up after 600 frames, ten seconds of play, so a drag that drops nothing fails below
    // instead of hanging.
    for (int i = 0; i < 600 && feedback->dropsThisLoop() == 0; ++i) {
      StepAndListen();
    }
    EXPECT_GT(feedback->dropsThisLoop(), 0) << "the demo drag drops nothing";
    // The loop stops right after the frame with the drop, so that frame's samples are the last
    // block in heard.
    return heard.size() - kSamplesPerFrame;
  }

  // Root mean square, the loudness of the samples from begin up to but not including end. The
  // range must not be empty, or the division is by zero. The sum is kept in double because it adds
  // thousands of small squares.
  float Rms(size_t begin, size_t end) const {
    double sum = 0;
    for (size_t i = begin; i < end; ++i) {
      sum += static_cast<double>(heard[i]) * heard[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
  }

  LevelHarness game;
  GameFeedback* feedback = nullptr;
  RecordingMotor motor;
  std::vector<float> heard;
};

TEST_F(DemoWithFeedback, TheDropIsHeardAboveTheFootstepsAndNothingClips) {
  const size_t drop = PlayToFirstDrop();
  // With the frame of the drop itself, 16 frames are now heard from drop on, enough to cover the
  // quarter second measured below.
  StepAndListen(15);  // a quarter of a second
  const size_t quarter = GameFeedback::kSampleRate / 4;
  // Both are unsigned: if the drop came sooner, drop - quarter would wrap round to a huge index.
  ASSERT_GT(drop, quarter);
  const float before = Rms(drop - quarter, drop);
  const float after = Rms(drop, drop + quarter);
  EXPECT_GT(before, 0.0f) << "the running character makes no footsteps";
  EXPECT_GT(after, 3 * before);
  // The ratio alone would pass if both stretches were nearly silent, so the drop also needs a
  // loudness of its own.
  EXPECT_GT(after, 0.08f);
  // Compares by magnitude, so a deep negative swing counts as a peak as well; full scale is 1.0
  // either way.
  const float peak = std::fabs(*std::max_element(
      heard.begin(), heard.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
  EXPECT_LT(peak, 1.0f);
}

TEST_F(DemoWithFeedback, ADropThrowsDustShakesTheViewAndVibratesLightly) {
  PlayToFirstDrop();
  // The effects are examined one frame after the drop.
  StepAndListen();
  int dust = 0;
  // The dust is spread over several particle effects, so their living particles are added up.
  for (int i = 0; i < DustBursts::kEffects; ++i) {
    dust += feedback->dust().effect(i)->aliveCount();
  }
  EXPECT_GT(dust, 10);
  EXPECT_STREQ(feedback->pops().newestText(), "+1");
  const engine::Vec3 shake = feedback->shakeOffset();
  // The shake may point along any axis, so the sum of the three sizes is tested rather than one of
  // them.
  EXPECT_GT(std::fabs(shake.x) + std::fabs(shake.y) + std::fabs(shake.z), 0.0f);
  auto* render = game.runtime().GetService<engine::RenderWorld>();
  // What the feedback computes must also reach the renderer, which is where the view gets moved.
  EXPECT_EQ(render->viewShake.x, shake.x);
  ASSERT_FALSE(motor.rumbles.empty());
  EXPECT_LT(motor.rumbles.front().strength, 0.5f);
  // The shake is short: a second later the view is still.
  StepAndListen(60);
  // The comparison with zero is exact: the shake has to end, not just become too small to notice.
  EXPECT_EQ(render->viewShake.x, 0.0f);
  EXPECT_EQ(render->viewShake.y, 0.0f);
}

TEST_F(DemoWithFeedback, ReducedMotionKeepsTheViewStill) {
  feedback->SetSwitches({.sound = true, .haptics = true, .reducedMotion = true});
  // Also checks that something did drop, so the still view is not just the result of an uneventful
  // run.
  PlayToFirstDrop();
  StepAndListen();
  auto* render = game.runtime().GetService<engine::RenderWorld>();
  EXPECT_EQ(render->viewShake.x, 0.0f);
  EXPECT_EQ(render->viewShake.y, 0.0f);
  EXPECT_EQ(render->viewShake.z, 0.0f);
}

TEST_F(DemoWithFeedback, SoundAndHapticsSwitchedOffAreSilentAndStill) {
  feedback->SetSwitches({.sound = false, .haptics = false, .reducedMotion = false});
  PlayToFirstDrop();
  StepAndListen(30);
  // Covers everything since the first frame, footsteps included, and demands exact silence.
  EXPECT_EQ(Rms(0, heard.size()), 0.0f);
  EXPECT_TRUE(motor.rumbles.empty());
}

TEST_F(DemoWithFeedback, TheClearVibratesForSuccess) {
  // Five seconds, enough for the demo drag to finish and the clear screen to appear.
  StepAndListen(300);
  ASSERT_EQ(game.screensShown(), "clear");
  ASSERT_FALSE(motor.rumbles.empty());
  // The last request is the one for the clear, at full strength; the drop before it stays under
  // 0.5.
  EXPECT_EQ(motor.rumbles.back().strength, 1.0f);
}

TEST_F(DemoWithFeedback, TheClearThrowsConfettiThatFallsAndFades) {
  PlayToFirstDrop();  // level 1's one enemy: its drop is the clear
  StepAndListen(2);
  EXPECT_GE(feedback->confetti().pieces(), 60);
  StepAndListen(60);
  EXPECT_GT(feedback->confetti().pieces(), 0);  // still in the air a second later
  // Together with the steps above this makes 182 frames, about three seconds after the drop, by
  // which time no piece may be left.
  StepAndListen(120);
  EXPECT_EQ(feedback->confetti().pieces(), 0);
}

TEST(Feedback, ALevelStartsInSilenceUntilTheCharacterRuns) {
  // Placing the character at its start moves it across the level in one frame: that is no
  // footstep.
  LevelHarness game;
  auto* feedback = game.runtime().GetService<GameFeedback>();
  ASSERT_NE(feedback, nullptr);
  std::vector<float> heard(kSamplesPerFrame);
  double energy = 0;
  for (int frame = 0; frame < 90; ++frame) {
    game.Step();
    feedback->mixer().Render(heard.data(), kSamplesPerFrame);
    for (float s : heard) {
      energy += static_cast<double>(s) * s;
    }
  }
  ASSERT_TRUE(game.ready());
  EXPECT_EQ(energy, 0.0);
}

TEST(Feedback, BeingCaughtFlashesRedAndDrawsTheEnemyAtTheCharactersSide) {
  LevelHarness game;
  auto* feedback = game.runtime().GetService<GameFeedback>();
  ASSERT_NE(feedback, nullptr);
  // Run toward level 1's enemy and stand: it comes and catches the character.
  game.PlayScript("45 down 375 500\n46 move 375 510\n110 up 375 510\n");
  bool flashed = false;
  // Stops on the first frame with a visible flash, so the animation is checked at the moment of
  // the catch.
  for (int i = 0; i < 800 && !flashed; ++i) {
    game.Step();
    flashed = feedback->flashAlpha() > 0;
  }
  ASSERT_TRUE(flashed);
  EXPECT_EQ(game.playerAnimation(), "Death");
  game.Step(60);
  EXPECT_EQ(feedback->flashAlpha(), 0.0f);  // it fades
  // The enemy presses on into the character; it is drawn at its side, bodies touching.
  engine::Vec3 drawn;
  // Fills in drawn and reports whether a catcher is being placed, so the position is used only
  // when this is true.
  ASSERT_TRUE(feedback->CatcherDrawnAt(drawn));
  const engine::Vec3 player = game.playerPosition();
  // Measured on the ground plane, leaving height out.
  EXPECT_GE(std::hypot(drawn.x - player.x, drawn.z - player.z), 0.74f);
}

TEST(Feedback, BeingCaughtWithFeedbackOnGivesTheSameEventStreamAsWithout) {
  TempDir temp;
  const auto script = temp.path() / "caught.input";
  WriteFile(script, "45 down 375 500\n46 move 375 510\n110 up 375 510\n");
  // Each name becomes its own data directory, so the second run does not start from the first
  // one's saved progress.
  auto run = [&](const char* name, std::vector<std::string> more) {
    std::vector<std::string> args = {"--input", script.string(), "--frames", "600"};
    args.insert(args.end(), more.begin(), more.end());
    return RunHeadless(temp.path() / name, args);
  };
  RunResult with = run("with", {});
  RunResult without = run("without", {"--no-feedback"});
  ASSERT_EQ(with.exitStatus, 0) << with.standardError;
  ASSERT_EQ(without.exitStatus, 0) << without.standardError;
  auto finishes = with.Analytics("level_finish");
  ASSERT_EQ(finishes.size(), 1u);
  // Shows that the character really was caught, so the comparison below covers the catch and not
  // only the walk.
  EXPECT_EQ(finishes[0]["completed"], false);
  EXPECT_EQ(with.lines, without.lines);
}

TEST(Feedback, ABrokenSoundFileIsAContentErrorNamingTheFileAndField) {
  TempDir temp;
  const auto content = temp.path() / "content";
  // Works on a full copy, because the next step overwrites a sound file and the shipped content
  // must stay as it is.
  std::filesystem::copy(LOOPTRAP_SOURCE_CONTENT, content, std::filesystem::copy_options::recursive);
  WriteFile(content / "assets/audio/drop.json",
            R"({"type": "SoundEffect", "wave": "sine", "frequency": 900, "volume": 3})");
  // RunHeadless already passes the shipped content folder; this second --content comes later on
  // the command line and has to win.
  RunResult run =
      RunHeadless(temp.path() / "data", {"--content", content.string(), "--frames", "10"});
  // The volume of 3 lies outside 0 to 1, and the program must refuse it with its own exit status,
  // not crash.
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.standardError.find("assets/audio/drop.json: volume: expected a number from 0 to 1"),
            std::string::npos)
      << run.standardError;
}

}  // namespace
}  // namespace integration
