#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/subscription.h"
#include "framework/systems/game_system.h"

namespace RuvoUtility {

class Entity;
class EntityManager;

// The scheduler of one level: holds the level's systems in a fixed order, drives the per-frame
// ones every frame and the per-step ones every physics step, and hands every entity announcement
// to the entity manager. It subscribes after every system has been built, so it is the newest
// listener of onAddEntity / onRemoveEntity and the manager hears of an entity before any group.
class MasterSystem {
 public:
  // Takes ownership of the systems, in order, and subscribes to onAddSystem, onRemoveSystem,
  // onAddEntity and onRemoveEntity of the current channel table.
  explicit MasterSystem(std::vector<std::unique_ptr<IGameSystem>> _systems);
  // Runs Destructor() unless it has run, so that no listener of this scheduler or of its systems
  // outlives them in the channel table.
  ~MasterSystem();
  MasterSystem(const MasterSystem&) = delete;
  MasterSystem& operator=(const MasterSystem&) = delete;

  // Position 0 first. The count and the array are read afresh at every position, so a system
  // added or removed during the pass takes effect at the next position.
  void OnUpdate(float deltaTime);
  void OnFixedUpdate(float fixedDeltaTime);

  // Appends a system (not taking ownership; no duplicate check) to `systems` and to the phase
  // arrays it implements.
  void OnAddSystem(IGameSystem* gameSystem);
  // Takes the first equal entry out of each array; does not call the system's OnDestroy.
  void OnRemoveSystem(IGameSystem* gameSystem);

  // Stops listening, then calls OnDestroy on every system in order and drops the arrays. After
  // it, driving the scheduler calls nothing.
  void Destructor();

  std::vector<IGameSystem*> systems;
  std::vector<IUpdateSystem*> updateSystems;            // members of `systems`, same order
  std::vector<IFixedUpdateSystem*> fixedUpdateSystems;  // members of `systems`, same order
  EntityManager* entityManager;  // the current level's, from Singleton; not owned
  int32_t systemCount = 0;
  int32_t updateSystemCount = 0;
  int32_t fixedUpdateSystemCount = 0;

 private:
  void OnAddEntity(Entity* entity);
  void OnRemoveEntity(Entity* entity);
  void RemoveAllEvent();
  void DestroyAllSystem();
  void RefreshCounts();

  std::vector<std::unique_ptr<IGameSystem>> ownedSystems_;
  bool destroyed_ = false;
  engine::Subscription addSystem_;
  engine::Subscription removeSystem_;
  engine::Subscription addEntity_;
  engine::Subscription removeEntity_;
};

}  // namespace RuvoUtility
