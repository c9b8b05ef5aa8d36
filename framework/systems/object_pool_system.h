#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/subscription.h"
#include "framework/systems/game_system.h"

namespace RuvoUtility {

class Entity;
class EntityComponent;
class GameModule;

// Per key, a list of entities built from one template: entry 0 is the template's own entity,
// the entries after it inactive copies made in advance. A hand-out activates the first inactive
// copy, or clones the template once more when every copy is in use. Handed-out entities that
// carry a LifeTimeComponent are deactivated again when their time runs out, and announced as
// removed. Users fill a pool by raising onSetPool and take entities through
// GameModule::GetPoolEntity.
class ObjectPoolSystem : public IGameSystem, public IUpdateSystem {
 public:
  // Subscribes to onSetPool and publishes GetPoolEntity in the current service table.
  ObjectPoolSystem();
  // Leaves the current tables without references to this system.
  ~ObjectPoolSystem() override;
  ObjectPoolSystem(const ObjectPoolSystem&) = delete;
  ObjectPoolSystem& operator=(const ObjectPoolSystem&) = delete;

  // An active entity of the pool under `bit`: the lowest inactive copy, activated, or else a new
  // clone of the template (with the template's active state). Throws std::out_of_range when no
  // pool was set up under the key. Allocates only when it clones.
  Entity* GetPoolEntity(int64_t bit);

  // Counts down the lifetimes of the handed-out entities, from the end of the list.
  void OnUpdate(float deltaTime) override;
  // Unsubscribes from onSetPool; the pools and the published GetPoolEntity stay.
  void OnDestroy() override;

 private:
  struct PoolHandle;  // the GetPoolEntity entry of the service table

  // The onSetPool listener: a new list for `bit` with the template's entity and `count` inactive
  // copies, replacing any list stored under the key before.
  void SetPoolEntity(int64_t bit, EntityComponent* ec, int32_t count);
  void TrackLifeTime(Entity* entity);

  std::unordered_map<int64_t, std::vector<Entity*>> poolEntities;
  std::vector<Entity*> lifeTimeList;  // handed-out entities with a lifetime, in hand-out order
  GameModule* module_;                // the service table published to; not owned
  engine::Subscription setPool_;
};

}  // namespace RuvoUtility
