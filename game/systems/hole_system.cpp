#include "game/systems/hole_system.h"

HoleSystem::HoleSystem(GameSettings* _settings) {
  (void)_settings;
}

void HoleSystem::OnUpdate(float /*deltaTime*/) {}

void HoleSystem::OnDestroy() {}
