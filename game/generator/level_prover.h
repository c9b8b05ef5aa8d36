#pragma once

#include <algorithm>
#include <cstdint>

#include "game/generator/level_request.h"

// What proving one generated level found: the attempts the bot made and how they ended.
struct ProofResult {
  int32_t attempts = 0;
  int32_t clears = 0;
  int32_t failures = 0;
  int32_t timeouts = 0;  // attempts that neither cleared nor failed in time: a live-lock
  int32_t errors = 0;    // attempts that could not run (the level did not load)
  bool proven = false;   // clears within the band's target, no timeout, no error
  double seconds = 0;    // wall-clock time the proof took
};

// Plays a generated level with the bot before a player sees it. The game defines the face; the
// implementation (the bot on worker threads, each with a runtime of its own) lives above it.
class LevelProver {
 public:
  virtual ~LevelProver() = default;
  virtual ProofResult Prove(const LevelRequest& request) = 0;
  // The attempts a full proof makes.
  virtual int32_t attempts() const = 0;
};

// The bot's attempts a proof makes and the clears among them that pass for `target`: at least
// `lowest`, at most `highest` (the target's percentage of the attempts, give or take the
// tolerance, rounded inwards).
struct ProofRule {
  int32_t attempts = 10;
  int32_t lowest = 0;
  int32_t highest = 0;
};

inline ProofRule RuleFor(const BandTarget& target, int32_t attempts) {
  const int32_t low = std::max(target.clearPercent - target.tolerancePercent, 0);
  const int32_t high = std::min(target.clearPercent + target.tolerancePercent, 100);
  return ProofRule{attempts, (attempts * low + 99) / 100, attempts * high / 100};
}
