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
class CameraFollowSystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  explicit CameraFollowSystem(GameSettings* _settings, engine::Transform* _mainCamera,
                              RuvoUtility::Entity* _playerEntity);
  void OnUpdate(float deltaTime) override;
  void OnDestroy() override;
};
