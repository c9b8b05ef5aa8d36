#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/runtime.h"

// A level the bot has proven: what the generator makes it from besides its band and number.
struct ProvenLevel {
  uint32_t seed = 0;
  int32_t tweak = 0;
};

// Where the levels past the authored ones come from: a runtime service the host installs,
// handing out the generator seeds of levels the bot has proven. Without one, such a level is a
// random authored template.
class LevelSupply : public engine::RuntimeService {
 public:
  // The start screen of the level before `levelNumber` shows: a good time to prove it.
  virtual void Prepare(int32_t levelNumber, int32_t band) = 0;
  // A proven level of `band` for `levelNumber`: the one proven for it, or, when that
  // proof is not done in time or found nothing, the last proven one of the band. Waits for the
  // proof when the band has none yet. Empty when nothing of the band could be proven.
  virtual std::optional<ProvenLevel> Take(int32_t levelNumber, int32_t band) = 0;
};
