#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/scene/content_origin.h"
#include "framework/ecs/entity_group.h"
#include "framework/systems/game_system.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
namespace RuvoUtility {
class Entity;
class EntityComponent;
class GameEvent;
}  // namespace RuvoUtility
class GameSettings;

// The rules of one level: it places the level's enemies at the spawn points, announces them and
// the level's obstacles once loading has finished, clears the level when every spawned enemy has
// dropped into a hole, fails it two seconds after an enemy has reached the character, and turns
// a dropped obstacle into a falling body. The only raiser of onGameCleared.
class LevelRuleSystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  // Copies of the enemy template the pool is stocked with at level start.
  static constexpr int32_t kEnemyPoolSize = 100;
  // Seconds of frame time after an enemy reached the character until the level fails; an
  // accumulated time of exactly this much already fails.
  static constexpr float kFailureDelay = 2.0f;

  // Stocks the enemy pool from settings->enemyEc (and one pool per further template that a
  // spawn point's EnemySpawn names), takes one enemy per child of the level's enemiesParent
  // from its template's pool (placed at the child's world position, wearing its kind's body or
  // settings->enemyMat) and
  // subscribes OnFinishedLoad, OnTriggerEnter and OnDropObj. Nothing is announced yet.
  // The records the rules depend on are checked first: an enemy template, level or obstacle
  // without them throws engine::ContentError naming the object, before anything has changed
  // (their references are required fields, checked when the content was read).
  LevelRuleSystem(const GameSettings& _settings, RuvoUtility::Entity* _levelEntity);
  LevelRuleSystem(const LevelRuleSystem&) = delete;
  LevelRuleSystem& operator=(const LevelRuleSystem&) = delete;

  // The failure countdown: after kFailureDelay seconds of accumulated frame time since an enemy
  // contact, onGameCleared(false). The count is never reset, so a later contact fails at once.
  void OnUpdate(float deltaTime) override;
  // Removes the three listeners, in the order they were subscribed.
  void OnDestroy() override;

  // The onFinishedLoad listener, once: onAddEntity for each spawned enemy, then for each
  // obstacle of the level.
  void OnFinishedLoad();
  // The onTriggerEnter listener: an enemy collider entering the character's trigger starts the
  // failure countdown. The enemy's EntityComponent sits on the collider's own object.
  void OnTriggerEnter(RuvoUtility::Entity* entity, engine::Collider* other);
  // The onDropObj listener: counts dropped enemies (the last one clears the level from inside
  // this dispatch and stops the counting) and lets a dropped obstacle fall out of the groups.
  void OnDropObj(RuvoUtility::Entity* entity);

  // Enemies still to drop before the level is cleared.
  int32_t remainingEnemies() const { return enemyCount; }
  // The enemies placed at the spawn points, in spawn-point order.
  const std::vector<RuvoUtility::Entity*>& spawnedEnemies() const { return spawnEnemyEntities; }

 private:
  // One pool per enemy template the spawn points name besides the default one.
  struct KindPool {
    int64_t key;
    RuvoUtility::EntityComponent* enemy;
    int32_t count;  // the spawn points naming it
  };

  void CheckAuthoredData() const;
  // Throws engine::ContentError at `from` (the field naming the template) unless the template
  // carries a CharacterComponent and an EnemyComponent.
  static void CheckEnemyTemplate(RuvoUtility::EntityComponent& enemyEc, engine::ContentPlace from);
  // Throws engine::ContentError naming the template when its kind's sound cannot be read.
  static void CheckKindSound(RuvoUtility::EntityComponent& enemyEc);
  RuvoUtility::EntityComponent* TemplateOf(const engine::Transform& spawn) const;
  std::vector<KindPool> KindPools(const engine::Transform& spawnPoints) const;

  const GameSettings& settings;
  RuvoUtility::Entity* levelEntity;
  // Follows the enemy announcements like every group; the rules themselves never read it.
  RuvoUtility::EntityGroup enemyGroup;
  std::vector<RuvoUtility::Entity*> spawnEnemyEntities;
  int32_t enemyCount = 0;
  bool isFinished = false;          // an enemy reached the character; the countdown runs
  float finishDelayTime = 0;        // seconds counted by the countdown; never reset
  RuvoUtility::GameEvent& events_;  // the table subscribed to; not owned
  engine::Subscription finishedLoad_;
  engine::Subscription triggerEnter_;
  engine::Subscription dropObj_;
};
