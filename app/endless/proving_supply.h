#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/endless/bot_prover.h"
#include "game/main/level_supply.h"

namespace app {

// The seed the generator tries on its `attempt`-th try for `levelNumber` of a run whose seeds
// start from `runSeed`.
uint32_t CandidateSeed(uint32_t runSeed, int32_t levelNumber, int32_t attempt);

// What finding a proven level took.
struct FoundLevel {
  std::optional<ProvenLevel> level;  // empty: no candidate was proven
  int32_t tries = 0;                 // candidates proven or rejected
  ProofResult lastProof;
  double seconds = 0;
};

// Tries candidate seeds for a level until the prover passes one, at most `maxTries`. A candidate
// the bot clears too often makes the next one a step more crowded, one it clears too rarely a
// step less; one whose layout the game refuses is skipped, and two such in a row end the search.
// The first candidate takes `firstTweak` (the band's last proven level's).
FoundLevel FindProvenLevel(LevelProver& prover, uint32_t runSeed, int32_t levelNumber, int32_t band,
                           int32_t maxTries, int32_t firstTweak = 0);

// The LevelSupply of the hosts: proves the next level in the background from its Prepare call on
// (the start screen of the level before) and hands out what is proven; keeps the last proven
// seed of every band for a proof that is not done in time or finds nothing. With
// `waitForProofs` (headless runs, which must repeat exactly) Take always waits for the proof and
// Prepare starts nothing.
class ProvingSupply : public LevelSupply {
 public:
  struct Setup {
    ProverSetup prover;
    uint32_t runSeed = 1;
    int32_t maxTries = 8;
    bool waitForProofs = false;
  };
  explicit ProvingSupply(Setup setup);
  ~ProvingSupply() override;

  void Prepare(int32_t levelNumber, int32_t band) override;
  std::optional<ProvenLevel> Take(int32_t levelNumber, int32_t band) override;

 private:
  struct Job {
    int32_t band = 0;
    std::unique_ptr<BotProver> prover;
    std::future<FoundLevel> found;
  };
  void Start(int32_t levelNumber, int32_t band);

  Setup setup_;
  std::map<int32_t, Job> jobs_;                // by level number
  std::map<int32_t, ProvenLevel> lastProven_;  // by band
};

}  // namespace app
