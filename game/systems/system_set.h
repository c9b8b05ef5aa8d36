#pragma once

#include <memory>
#include <vector>

#include "framework/systems/game_system.h"

namespace engine {
class Transform;
}
namespace RuvoUtility {
class Entity;
}
class GameSettings;
class StartCanvas;
class PlayCanvas;
class ClearCanvas;
class FailureCanvas;

// What the level's systems are built from.
struct SystemSetup {
  const GameSettings& settings;
  RuvoUtility::Entity* levelEntity;
  RuvoUtility::Entity* playerEntity;
  engine::Transform* mainCamera;
  StartCanvas* startCanvas;
  PlayCanvas* playCanvas;
  ClearCanvas* clearCanvas;
  FailureCanvas* failureCanvas;
};

// The nine systems of a level in their load-bearing order: haptics, touch, object pool, UI, level
// rules, character, holes, enemy AI, camera. Constructors subscribe to channels and the pool must
// exist before its users draw from it, so the order fixes every channel's call order.
std::vector<std::unique_ptr<RuvoUtility::IGameSystem>> BuildGameSystems(const SystemSetup& setup);
