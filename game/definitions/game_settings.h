#pragma once

#include "engine/core/vec.h"
#include "engine/render/material.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/entity_component.h"

// The tuning record, one asset authored in content (assets/settings/GameSettings.json) and
// handed to the systems' constructors. Nothing writes it at run time. Lengths are world units,
// times seconds, angles radians.
class GameSettings : public engine::Asset {
 public:
  LT_REFLECT_DECLARE()

  engine::Material* lineMat = nullptr;             // trail in normal mode
  engine::Material* specialLineMat = nullptr;      // trail in special-cut mode
  RuvoUtility::EntityComponent* holeEc = nullptr;  // hole template; its pool holds 5 copies
  engine::Material* holeMat = nullptr;
  engine::Material* stencilBackMat = nullptr;  // authored for the renderer; no system reads it
  float playerMoveSpeed = 0;                   // world units per second
  float rotateSpeed = 0;                       // radians per second
  engine::Vec3 cameraFollowDir{0, 0, 0};       // character-to-camera direction, used unnormalised
  float cameraFollowDis = 0;
  float lineMaxLen = 12;  // longest trail before the special-cut multiplier
  RuvoUtility::EntityComponent* enemyEc = nullptr;  // enemy template; its pool holds 100 copies
  float enemyMoveSpeed = 0;                         // agents move at their authored speed instead
  float eyeLen = 5;                                 // length of an enemy's sight rays
  engine::Material* enemyMat = nullptr;             // an enemy's body when spawned
  engine::Material* nutralMat = nullptr;            // an enemy's body once it has dropped
  // Past the highest authored level: true plays levels the generator makes and the bot has
  // proven; false picks a random authored template, as for a gap in the numbering.
  bool endlessLevels = true;
};
