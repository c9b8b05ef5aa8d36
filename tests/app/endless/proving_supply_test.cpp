#include "app/endless/proving_supply.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/endless/bot_prover.h"

namespace app {
namespace {

// Decides each candidate by a rule of the test's; remembers what it was asked.
class StandInProver : public LevelProver {
 public:
  explicit StandInProver(std::function<ProofResult(const LevelRequest&)> verdict)
      : verdict_(std::move(verdict)) {}
  ProofResult Prove(const LevelRequest& request) override {
    asked.push_back(request);
    return verdict_(request);
  }
  int32_t attempts() const override { return 12; }
  std::vector<LevelRequest> asked;

 private:
  std::function<ProofResult(const LevelRequest&)> verdict_;
};

ProofResult Clears(int32_t clears) {
  ProofResult r;
  r.attempts = 12;
  r.clears = clears;
  r.failures = 12 - clears;
  return r;
}

TEST(FindProvenLevel, TooEasyCandidatesGetMoreCrowdedTooHardOnesLessUntilOneIsProven) {
  // Band 1 asks for 85 %: 9 to 11 clears of 12 pass. Too easy first (a step more crowded), then
  // too hard (a step back), then proven.
  int calls = 0;
  StandInProver prover([&](const LevelRequest& r) {
    ++calls;
    if (calls == 1) {
      return Clears(12);  // too easy: one step more crowded
    }
    if (calls == 2) {
      return Clears(3);  // too hard: a step back
    }
    ProofResult passed = Clears(10);
    passed.proven = r.tweak == 0;
    return passed;
  });
  const FoundLevel found = FindProvenLevel(prover, 7, 31, 1, 8);
  ASSERT_TRUE(found.level);
  ASSERT_EQ(prover.asked.size(), 3u);
  EXPECT_EQ(prover.asked[0].tweak, 0);
  EXPECT_EQ(prover.asked[1].tweak, 1);
  EXPECT_EQ(prover.asked[2].tweak, 0);
  EXPECT_EQ(found.level->tweak, 0);
  EXPECT_EQ(found.level->seed, CandidateSeed(7, 31, 2));
  EXPECT_EQ(found.tries, 3);
  // Every candidate is a different seed of the run and level; levels and runs differ.
  EXPECT_NE(prover.asked[0].seed, prover.asked[1].seed);
  EXPECT_NE(CandidateSeed(7, 31, 0), CandidateSeed(7, 32, 0));
  EXPECT_NE(CandidateSeed(7, 31, 0), CandidateSeed(8, 31, 0));
}

TEST(FindProvenLevel, GivesUpAfterItsTriesAndKeepsTheTweakInRange) {
  StandInProver prover([](const LevelRequest&) { return Clears(12); });
  const FoundLevel found = FindProvenLevel(prover, 1, 40, 2, 8, 2);
  EXPECT_FALSE(found.level);
  EXPECT_EQ(found.tries, 8);
  EXPECT_EQ(prover.asked.front().tweak, 2);
  EXPECT_EQ(prover.asked.back().tweak, kMaxTweak);
}

TEST(FindProvenLevel, StopsAfterTwoCandidatesInARowTheGameCannotRun) {
  StandInProver prover([](const LevelRequest&) {
    ProofResult broken;
    broken.attempts = 1;
    broken.errors = 1;
    return broken;
  });
  EXPECT_FALSE(FindProvenLevel(prover, 1, 40, 2, 8).level);
  EXPECT_EQ(prover.asked.size(), 2u);
}

// A layout the game refuses is one bad candidate, not a broken game: the next seed is tried with
// the same tweak.
TEST(FindProvenLevel, TriesTheNextSeedAfterACandidateTheGameRefuses) {
  int32_t calls = 0;
  StandInProver prover([&calls](const LevelRequest&) {
    ProofResult result;
    if (calls++ == 0) {
      result.attempts = 1;
      result.errors = 1;
    } else {
      result.attempts = 12;
      result.clears = 5;
      result.proven = true;
    }
    return result;
  });
  const FoundLevel found = FindProvenLevel(prover, 1, 40, 2, 8, 1);
  ASSERT_TRUE(found.level);
  EXPECT_EQ(found.tries, 2);
  ASSERT_EQ(prover.asked.size(), 2u);
  EXPECT_NE(prover.asked[0].seed, prover.asked[1].seed);
  EXPECT_EQ(found.level->seed, prover.asked[1].seed);
  EXPECT_EQ(found.level->tweak, 1);
}

// The real prover on the real game: the verdict and the attempts are the same with one worker
// and with three, since the verdict is taken over the attempts in seed order.
TEST(BotProver, GivesTheSameVerdictForAnyNumberOfWorkers) {
  ProverSetup setup;
  setup.game = LOOPTRAP_EXE;
  setup.contentDir = LOOPTRAP_SOURCE_CONTENT;
  setup.attempts = 6;
  const LevelRequest request{2, 12345, 41, 0};
  setup.workers = 1;
  const ProofResult one = BotProver(setup).Prove(request);
  setup.workers = 3;
  const ProofResult three = BotProver(setup).Prove(request);
  EXPECT_EQ(one.errors, 0);
  EXPECT_GT(one.attempts, 0);
  EXPECT_EQ(one.attempts, three.attempts);
  EXPECT_EQ(one.clears, three.clears);
  EXPECT_EQ(one.failures, three.failures);
  EXPECT_EQ(one.proven, three.proven);
}

TEST(BotProver, AnAttemptTheGameCannotRunIsAnErrorNotAClear) {
  ProverSetup setup;
  setup.game = LOOPTRAP_EXE;
  setup.contentDir = "/nonexistent/content";
  setup.attempts = 4;
  const ProofResult result = BotProver(setup).Prove(LevelRequest{1, 1, 31, 0});
  EXPECT_FALSE(result.proven);
  EXPECT_EQ(result.clears, 0);
  EXPECT_EQ(result.errors, 1);  // the first error settles it
}

}  // namespace
}  // namespace app
