#pragma once

#include <string>

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace engine {
class Material;
}

// What sets one kind of enemy apart from the default one, carried by its template beside the
// EnemyComponent. Every field has a "same as the default enemy" value, so a template without
// this record, or with it left empty, plays exactly as the default enemy: how fast it runs and
// how big it is stay on its navigation agent and collider, where every enemy has them.
class EnemyKind : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  engine::Material* bodyMat = nullptr;  // its body when placed; null: GameSettings.enemyMat
  float eyeLen = 0;                     // sight ray length, world units; 0: GameSettings.eyeLen
  // While chasing it hops every hopEvery seconds (0: never), hopSeconds in the air, its body
  // lifted up to hopHeight world units at the top of the arc. In the air no hole takes it.
  float hopEvery = 0;
  float hopSeconds = 0;
  float hopHeight = 0;
  // The SoundEffect asset of its cry when it spots the character and when it hops, as a path
  // under assets/ ("audio/runner"); empty: silent.
  std::string sound;

  // State, written by the enemy AI.
  float hopClock = 0;  // seconds of chasing since the last landing
  float airTime = -1;  // seconds since the take-off; below 0 on the ground
  bool airborne() const { return airTime >= 0; }
};
