#include "game/systems/camera_follow_system.h"

CameraFollowSystem::CameraFollowSystem(GameSettings* _settings, engine::Transform* _mainCamera,
                                       RuvoUtility::Entity* _playerEntity) {
  (void)_settings;
  (void)_mainCamera;
  (void)_playerEntity;
}

void CameraFollowSystem::OnUpdate(float /*deltaTime*/) {}

void CameraFollowSystem::OnDestroy() {}
