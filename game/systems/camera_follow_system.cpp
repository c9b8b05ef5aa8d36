/*
 * Rebuilds the camera position from the player's current position and the settings on each update,
 * with no smoothing or state carried between frames.
 */
#include "game/systems/camera_follow_system.h"

#include "engine/core/vec.h"
#include "engine/scene/transform.h"
#include "framework/ecs/entity.h"
#include "game/definitions/game_settings.h"

// Only borrows its arguments, so all three must outlive the system.
CameraFollowSystem::CameraFollowSystem(const GameSettings& _settings,
                                       engine::Transform* _mainCamera,
                                       RuvoUtility::Entity* _playerEntity)
    : settings(_settings), mainCamera(_mainCamera), playerEntity(_playerEntity) {}

void CameraFollowSystem::OnUpdate(float /*deltaTime*/) {
  const float distance = settings.cameraFollowDis;
  const engine::Vec3 dir = settings.cameraFollowDir;
  // Distance 5 with direction (0, 1, -1) gives (0, 5, -5), about 7.07 units away.
  const engine::Vec3 offset{distance * dir.x, distance * dir.y, distance * dir.z};
  mainCamera->SetPosition(playerEntity->transform->position() + offset);
}

void CameraFollowSystem::OnDestroy() {}
