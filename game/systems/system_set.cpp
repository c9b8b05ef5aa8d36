/*
 * Builds a level's systems and returns them as one owning list, passing each the settings,
 * entities or canvases it needs. Construction itself has effects, since constructors subscribe to
 * channels and stock pools, so moving a line here changes behaviour.
 */
#include "game/systems/system_set.h"

#include <utility>

#include "framework/input/touch_system.h"
#include "framework/systems/haptics_system.h"
#include "framework/systems/object_pool_system.h"
#include "game/definitions/player_settings.h"
#include "game/systems/camera_follow_system.h"
#include "game/systems/character_controll_system.h"
#include "game/systems/enemy_ai_system.h"
#include "game/systems/hole_system.h"
#include "game/systems/level_rule_system.h"
#include "game/systems/ui_system.h"

std::vector<std::unique_ptr<RuvoUtility::IGameSystem>> BuildGameSystems(const SystemSetup& s) {
  std::vector<std::unique_ptr<RuvoUtility::IGameSystem>> systems;
  systems.reserve(9);
  systems.push_back(std::make_unique<RuvoUtility::HapticsSystem>());
  auto touch = std::make_unique<RuvoUtility::TouchSystem>();
  // The touch system gets the setting's address, not a copy, so the settings object must outlive
  // it.
  touch->holdFreeRunning = &PlayerSettings::Current().holdFreeRunning;
  systems.push_back(std::move(touch));
  systems.push_back(std::make_unique<RuvoUtility::ObjectPoolSystem>());
  systems.push_back(
      std::make_unique<UISystem>(s.startCanvas, s.playCanvas, s.clearCanvas, s.failureCanvas));
  // Its constructor already stocks and draws from the enemy pool, so the object pool system has to
  // be constructed above.
  systems.push_back(std::make_unique<LevelRuleSystem>(s.settings, s.levelEntity));
  systems.push_back(
      std::make_unique<CharacterControllSystem>(s.playerEntity, s.settings, s.levelEntity));
  systems.push_back(std::make_unique<HoleSystem>(s.settings));
  systems.push_back(std::make_unique<EnemyAiSystem>(s.settings, s.playerEntity));
  systems.push_back(std::make_unique<CameraFollowSystem>(s.settings, s.mainCamera, s.playerEntity));
  return systems;
}
