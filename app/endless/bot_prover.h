#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/generator/level_prover.h"

namespace app {

// The persona whose clear rate a generated level must meet: the band targets are measured on it.
inline constexpr std::string_view kProvingPersona = "casual";

// How the bot proves a level.
struct ProverSetup {
  std::filesystem::path game;        // the looptrap executable the attempts run
  std::filesystem::path contentDir;  // the content the level is played with
  int32_t workers = 2;               // attempts running at once
  int32_t attempts = 12;             // the bot's attempts per level
  // The player the bot plays as, handed to the game as --persona NAME ("" is the bot's default,
  // the expert). The band targets are clear rates of the human-like casual player, so a proof
  // plays as that one unless a test asks otherwise.
  std::string persona = std::string(kProvingPersona);
};

// The bot as the judge of a generated level: it plays `attempts` seeded attempts (bot seeds 1 to
// N), each in a headless game of its own that replays the level from its save record, on up to
// `workers` worker threads at once. The engine keeps the current runtime, the log, the random
// generator and the screens in process-wide state, so each attempt's runtime lives in a child
// process that a worker thread drives. The verdict is taken over the attempts in seed order and
// the proof stops as soon as it is settled, so it is the same for any number of workers.
class BotProver : public LevelProver {
 public:
  explicit BotProver(ProverSetup setup) : setup_(std::move(setup)) {}

  ProofResult Prove(const LevelRequest& request) override;
  int32_t attempts() const override { return setup_.attempts; }

  // Ends the running attempts (their processes) and makes Prove return at once, unproven.
  void Cancel() { cancelled_ = true; }

 private:
  ProverSetup setup_;
  std::atomic<bool> cancelled_{false};
};

// The executable this process runs, for the attempts' child processes.
std::filesystem::path ThisExecutable();

}  // namespace app
