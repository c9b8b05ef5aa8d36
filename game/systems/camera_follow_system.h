#pragma once

#include "framework/systems/game_system.h"

namespace engine {
class Transform;
}
namespace RuvoUtility {
class Entity;
}
class GameSettings;

// Keeps the main camera rigidly at cameraFollowDis x cameraFollowDir (used unnormalised) from the
// player's character, every frame; the camera's authored rotation is never touched. Listens to
// no channel.
class CameraFollowSystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  CameraFollowSystem(const GameSettings& _settings, engine::Transform* _mainCamera,
                     RuvoUtility::Entity* _playerEntity);

  // Places the camera; deltaTime is not used.
  void OnUpdate(float deltaTime) override;
  void OnDestroy() override;

  const GameSettings& settings;
  engine::Transform* mainCamera = nullptr;
  RuvoUtility::Entity* playerEntity = nullptr;
};
