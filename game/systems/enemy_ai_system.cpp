#include "game/systems/enemy_ai_system.h"

EnemyAiSystem::EnemyAiSystem(GameSettings* _settings, RuvoUtility::Entity* _playerEntity) {
  (void)_settings;
  (void)_playerEntity;
}

void EnemyAiSystem::OnUpdate(float /*deltaTime*/) {}

void EnemyAiSystem::OnDestroy() {}
