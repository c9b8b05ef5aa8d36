#pragma once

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

// Placeholder until the gameplay is built: takes part in the frame and does nothing.
class LevelRuleSystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  explicit LevelRuleSystem(GameSettings* _settings, RuvoUtility::Entity* _levelEntity);
  void OnUpdate(float deltaTime) override;
  void OnDestroy() override;
};
