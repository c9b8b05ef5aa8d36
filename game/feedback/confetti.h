#pragma once

#include "engine/core/vec.h"
#include "game/feedback/particle_effect_set.h"

// The clear's confetti: dozens of small pieces in a few colours thrown up around a point, which
// spin as they fall and fade out. Made once in the scene that survives loads; a shower
// allocates nothing.
class Confetti {
 public:
  static constexpr int kColours = 4;
  static constexpr int kPiecesPerColour = 18;

  void EnsureCreated(engine::Scene& persistent);
  // A shower over `centre` (on the ground).
  void Shower(engine::Vec3 centre);
  void Clear();

  // Pieces in the air now (tests).
  int pieces() const;

 private:
  ParticleEffectSet<kColours> effects_;
};
