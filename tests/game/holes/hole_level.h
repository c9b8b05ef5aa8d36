#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_store.h"
#include "engine/core/vec.h"
#include "engine/render/material.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_runner.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/systems/object_pool_system.h"
#include "game/definitions/game_settings.h"
#include "game/systems/hole_system.h"
#include "tests/support/error_log.h"

namespace holes_test {

// What the hole system raises, in order. The lists are reserved up front so that recording
// allocates nothing during measured frames.
struct ChannelLog {
  ChannelLog();
  std::vector<RuvoUtility::Entity*> added;
  std::vector<RuvoUtility::Entity*> removed;
  std::vector<RuvoUtility::Entity*> dropped;
  int droppedSuccess = 0;

  void OnAdd(RuvoUtility::Entity* e) { added.push_back(e); }
  void OnRemove(RuvoUtility::Entity* e) { removed.push_back(e); }
  void OnDrop(RuvoUtility::Entity* e) { dropped.push_back(e); }
  void OnDroppedSuccess() { ++droppedSuccess; }
};

// The square from (x0, z0) to (x0 + size, z0 + size) as a trail loop sends it: counter-clockwise
// seen from above, starting and ending on the same point, at a height the hole ignores.
std::vector<engine::Vec3> SquareLoop(float x0, float z0, float size);

// A live level with a tween runner, the object pool and the hole system, the way the game main
// object builds them; enemies and obstacles are made in code and announced like the level rules
// announce theirs.
class HoleLevel : public ::testing::Test {
 protected:
  // Prepare(), then StartLevel with a hole template made in code.
  void SetUp() override;

  // Registers the types, resets the Singleton and installs the tween runner.
  void Prepare();
  // Builds the pool and the hole system with `holeTemplate` as GameSettings::holeEc.
  void StartLevel(RuvoUtility::EntityComponent* holeTemplate, engine::Material* material);

  RuvoUtility::Entity* AddEnemy(engine::Vec3 position);
  RuvoUtility::Entity* AddObstacle(engine::Vec3 position);
  void GenerateHole(const std::vector<engine::Vec3>& loop);
  // The hole opened last.
  RuvoUtility::Entity* LastHole() const;

  // One frame as the game runs it: the hole system's update, then the engine's frame (tweens,
  // destroys).
  void Frame(float deltaTime);
  // Objects of the running scene with this name.
  int CountObjects(const std::string& name);

  // Everything the running scene points at is declared before the runtime, so it outlives it.
  std::unique_ptr<engine::ContentStore> store;  // when a test loads content
  engine::Scene prefabs{"prefabs"};             // templates stay out of the running scene
  engine::Material holeMaterial;
  GameSettings settings;
  engine::Runtime runtime;
  engine::TweenRunner* tweens = nullptr;
  std::unique_ptr<RuvoUtility::ObjectPoolSystem> pool;
  std::unique_ptr<HoleSystem> holes;
  ChannelLog log;
  test_support::ErrorLog errorLog;
  std::vector<std::string>& errors = errorLog.lines;

 private:
  RuvoUtility::EntityComponent* MakeHoleTemplate();
  RuvoUtility::Entity* AddEntity(const char* name, engine::Vec3 position,
                                 std::vector<std::unique_ptr<engine::Record>> records);
};

}  // namespace holes_test
