#include "game/systems/level_rule_system.h"

LevelRuleSystem::LevelRuleSystem(GameSettings* _settings, RuvoUtility::Entity* _levelEntity) {
  (void)_settings;
  (void)_levelEntity;
}

void LevelRuleSystem::OnUpdate(float /*deltaTime*/) {}

void LevelRuleSystem::OnDestroy() {}
