/*
 * Searches for generated levels that the bot can prove and keeps the searches running in the
 * background until a level is asked for. Each level number has one job, made of a prover and a
 * future, which Start creates and Take collects and removes. A collected success becomes its
 * band's fallback and gives the next search in that band its starting tweak. The maps are touched
 * only by the calling thread, never by the searches.
 */
#include "app/endless/proving_supply.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "game/generator/layout_random.h"

namespace app {

// The same three inputs always give the same seed, so a run can be repeated. Run seed 1, level 3,
// attempt 2 packs to 0x100000302 before mixing; attempts below 256 stay clear of the level's bits.
uint32_t CandidateSeed(uint32_t runSeed, int32_t levelNumber, int32_t attempt) {
  LayoutRandom mix((static_cast<uint64_t>(runSeed) << 32) ^
                   (static_cast<uint64_t>(static_cast<uint32_t>(levelNumber)) << 8) ^
                   static_cast<uint64_t>(attempt));
  return static_cast<uint32_t>(mix.Next() >> 32);
}

FoundLevel FindProvenLevel(LevelProver& prover, uint32_t runSeed, int32_t levelNumber, int32_t band,
                           int32_t maxTries, int32_t firstTweak) {
  const auto began = std::chrono::steady_clock::now();
  FoundLevel found;
  const ProofRule rule = RuleFor(TargetOf(band), prover.attempts());
  // A starting tweak outside the allowed range is pulled to its nearer end; the steps below keep
  // to the same range.
  int32_t tweak = std::clamp(firstTweak, -kMaxTweak, kMaxTweak);
  int32_t refusedInARow = 0;
  for (int32_t attempt = 0; attempt < maxTries && !found.level; ++attempt) {
    const uint32_t seed = CandidateSeed(runSeed, levelNumber, attempt);
    found.lastProof = prover.Prove(LevelRequest{band, seed, levelNumber, tweak});
    ++found.tries;
    const ProofResult& proof = found.lastProof;
    // An error on the very first attempt settles the proof with one attempt counted. An error
    // after some played attempts is not a refusal, and it breaks a row of them.
    const bool refused = proof.errors > 0 && proof.attempts == 1;
    refusedInARow = refused ? refusedInARow + 1 : 0;
    if (proof.proven) {
      found.level = ProvenLevel{seed, tweak};
    } else if (refused) {
      // The game refused this candidate's layout (a spawn point the placed navigation mesh does
      // not reach, say): the next seed may do. Two candidates in a row that cannot run an attempt
      // mean the game itself cannot run one, and more candidates will not help.
      if (refusedInARow == 2) {
        break;
      }
    } else if (proof.clears > rule.highest) {
      tweak = std::min(tweak + 1, kMaxTweak);
    } else if (proof.timeouts == 0 && proof.errors == 0) {
      // Too few clears lowers the tweak only when every counted attempt was cleared or failed. A
      // proof cut short by a timeout or an error leaves the tweak alone, and just the seed
      // changes.
      tweak = std::max(tweak - 1, -kMaxTweak);
    }
  }
  found.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return found;
}

ProvingSupply::ProvingSupply(Setup setup) : setup_(std::move(setup)) {}

// All provers are cancelled before the first wait, so the searches wind down together instead of
// one after another. A prover stays cancelled, so the tries a search has left start no more
// attempts. The waits must finish before the jobs go, because each search uses its job's prover
// through a raw pointer.
ProvingSupply::~ProvingSupply() {
  for (auto& [level, job] : jobs_) {
    job.prover->Cancel();
  }
  for (auto& [level, job] : jobs_) {
    if (job.found.valid()) {
      job.found.wait();
    }
  }
}

// A second call for a level number that already has a job changes nothing, even if it names
// another band.
void ProvingSupply::Start(int32_t levelNumber, int32_t band) {
  if (jobs_.count(levelNumber) != 0) {
    return;
  }
  Job& job = jobs_[levelNumber];
  job.band = band;
  job.prover = std::make_unique<BotProver>(setup_.prover);
  const auto last = lastProven_.find(band);
  const int32_t firstTweak = last != lastProven_.end() ? last->second.tweak : 0;
  // The search gets its own copy of the setup and a tweak read beforehand, so it shares only the
  // prover with this object.
  job.found = std::async(std::launch::async, [prover = job.prover.get(), setup = setup_,
                                              levelNumber, band, firstTweak] {
    return FindProvenLevel(*prover, setup.runSeed, levelNumber, band, setup.maxTries, firstTweak);
  });
}

void ProvingSupply::Prepare(int32_t levelNumber, int32_t band) {
  if (!setup_.waitForProofs) {
    Start(levelNumber, band);
  }
}

std::optional<ProvenLevel> ProvingSupply::Take(int32_t levelNumber, int32_t band) {
  const auto last = lastProven_.find(band);
  Start(levelNumber, band);
  Job& job = jobs_.at(levelNumber);
  const bool ready = job.found.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  // Playing the fallback leaves the job in place, so a later Take of the same level can still
  // collect its proof. With no fallback for the band, the call blocks below until the search ends.
  if (!ready && !setup_.waitForProofs && last != lastProven_.end()) {
    engine::Log::Info("level " + std::to_string(levelNumber) +
                      ": the generated level is not proven yet; the last proven level of band " +
                      std::to_string(band) + " is played");
    return last->second;
  }
  const FoundLevel found = job.found.get();
  // The future is spent once read; removing the job lets the same level number be searched again.
  jobs_.erase(levelNumber);
  if (!found.level) {
    // Not a fault of the game or its data: the proven level of the band before stands in.
    engine::Log::Info("level " + std::to_string(levelNumber) + ": no generated level of band " +
                      std::to_string(band) + " was proven in " + std::to_string(found.tries) +
                      (found.tries == 1 ? " try" : " tries") +
                      (last != lastProven_.end() ? "; the last proven one is played"
                                                 : "; an authored level is played"));
    if (last != lastProven_.end()) {
      return last->second;
    }
    return std::nullopt;
  }
  engine::Log::Info("level " + std::to_string(levelNumber) + ": generated level of band " +
                    std::to_string(band) + ", seed " + std::to_string(found.level->seed) +
                    ", tweak " + std::to_string(found.level->tweak) + ", proven in " +
                    std::to_string(found.tries) + (found.tries == 1 ? " try" : " tries") + " (" +
                    std::to_string(found.lastProof.clears) + "/" +
                    std::to_string(found.lastProof.attempts) + " clears)");
  lastProven_[band] = *found.level;
  return found.level;
}

}  // namespace app
