#pragma once

#include "engine/core/vec.h"
#include "game/feedback/particle_effect_set.h"

// Puffs of dust where things fall into a hole. A few particle effects made once in the scene
// that survives loads and reused in turn, so a drop allocates nothing.
class DustBursts {
 public:
  static constexpr int kEffects = 6;

  // Makes the effects in `persistent` on the first call.
  void EnsureCreated(engine::Scene& persistent);
  // A burst at `position` on the ground; `strength` 1 for one drop, more for several at once.
  void Burst(engine::Vec3 position, float strength);
  // Removes every puff in flight (a new level).
  void Clear();

  // The effect the next burst uses (tests).
  const engine::ParticleSystem* effect(int index) const { return effects_[index]; }

 private:
  ParticleEffectSet<kEffects> effects_;
  int next_ = 0;
};
