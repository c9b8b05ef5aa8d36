#include "game/systems/character_controll_system.h"

CharacterControllSystem::CharacterControllSystem(RuvoUtility::Entity* _playerEntity,
                                                 GameSettings* _settings,
                                                 RuvoUtility::Entity* _levelEntity) {
  (void)_playerEntity;
  (void)_settings;
  (void)_levelEntity;
}

void CharacterControllSystem::OnUpdate(float /*deltaTime*/) {}

void CharacterControllSystem::OnDestroy() {}
