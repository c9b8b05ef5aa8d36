#pragma once

#include <vector>

#include "bot/observation.h"
#include "bot/persona.h"

namespace bot {

// What a persona sees of the scene: each frame's observation as it was the persona's reaction
// time ago, but for the character and its trail, which a player's hand knows, and with each
// chaser carried on along its seen motion; cut to what the camera showed then: no box off the
// screen, an enemy off it where it was last seen on it (or not at all), falling bodies kept at
// a distance while any of them shows. The expert sees every frame as it is. The observations
// waiting out the delay are kept in a ring whose vectors keep their capacity, so after the
// first seconds nothing is allocated.
class HumanSight {
 public:
  explicit HumanSight(const Persona& persona);

  // `now`: the scene as the last frame left it. Returns what the player acts on this frame;
  // valid until the next call.
  const Observation& See(const Observation& now);

 private:
  struct Memory {
    engine::Vec3 actual;  // where the enemy is in this frame
    SeenEnemy seen;       // how it was when last on the screen
    bool known = false;   // it has been on the screen
  };

  void Remember(Observation& frame);
  void CutToScreen(Observation& seen) const;
  void Extrapolate(const Observation& before);

  Persona persona_;
  size_t delay_ = 0;               // frames
  std::vector<Observation> ring_;  // the frames a delayed look needs; empty for the expert
  Observation seen_;
  std::vector<Memory> memory_, nextMemory_;  // one per standing enemy of the last frame
  size_t newest_ = 0;
  size_t stored_ = 0;
};

}  // namespace bot
