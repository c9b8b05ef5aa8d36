#pragma once

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace RuvoUtility {
class EntityComponent;
}

// On a spawn point (a child of a level's enemiesParent): which enemy template it spawns. A spawn
// point without one spawns GameSettings.enemyEc.
class EnemySpawn : public engine::Component {
 public:
  LT_REFLECT_DECLARE()
  RuvoUtility::EntityComponent* enemy = nullptr;  // an enemy template; null: the default enemy
};
