#pragma once

#include <cstdint>

#include "engine/core/subscription.h"
#include "framework/ecs/entity_group.h"
#include "framework/systems/game_system.h"

namespace engine {
class PhysicsWorld;
}
namespace RuvoUtility {
class Entity;
class GameEvent;
}  // namespace RuvoUtility
class EnemyKind;
class GameSettings;

// The behaviour of every enemy of the level, idle until the first touch (onGamePlayed). Per
// enemy, from its EnemyComponent flags:
//   looking  (neither found nor dropped): a sweep of ten sight rays every frame
//   chasing  (found): the navigation agent heads for the character's position every frame;
//            an enemy whose EnemyKind hops leaves the ground every few seconds
//   falling  (dropped): a plain physics body; 5 s after the drop it leaves every group and
//            its object is switched off
// The flags are never cleared, so an enemy never goes back. A failed level sends every enemy
// after the character.
class EnemyAiSystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  // Seconds a dropped enemy falls before onRemoveEntity takes it out of the groups.
  static constexpr float kRemoveAfterDrop = 5.0f;
  // Sight rays per sweep and the turn between two of them: together one full circle.
  static constexpr int kSightRays = 10;
  static constexpr float kSightTurnDegrees = 36.0f;
  // Height of the sight rays above an enemy's feet, world units.
  static constexpr float kEyeHeight = 0.5f;
  // Cross-fade of the "Run" and "Fall" states, seconds.
  static constexpr float kCrossFade = 0.2f;

  // Subscribes OnGamePlayed, OnGameCleared and OnDropObj to the current channel table. The
  // settings give eyeLen (sight ray length) and nutralMat (body of a dropped enemy).
  EnemyAiSystem(const GameSettings& _settings, RuvoUtility::Entity* _playerEntity);
  EnemyAiSystem(const EnemyAiSystem&) = delete;
  EnemyAiSystem& operator=(const EnemyAiSystem&) = delete;

  // Nothing before onGamePlayed; then each enemy, from the last slot to the first, falls,
  // chases or looks around. Allocates nothing.
  void OnUpdate(float deltaTime) override;
  // Removes the three listeners, in the order they were subscribed.
  void OnDestroy() override;

  // One sweep of up to ten rays from the enemy's eyes (as long as its kind's eyeLen, else the
  // settings'), starting along its forward direction and
  // turning 36 degrees about world up after every ray that misses or meets something other than
  // the character. Seeing the character marks the enemy found and makes it run.
  void LookAroundEnemy(RuvoUtility::Entity* enemyEntity);

  // The onGamePlayed listener: the enemies start; runs once.
  void OnGamePlayed();
  // The onDropObj listener: an enemy that fell into a hole becomes a free physics body with the
  // neutral body material and the "Fall" animation. Obstacles are left to the level rules.
  void OnDropObj(RuvoUtility::Entity* entity);
  // The onGameCleared listener, once: on a failed level every enemy is found and runs.
  void OnGameCleared(bool isResult);

 private:
  // A chasing enemy whose kind hops: every hopEvery seconds its body rises on an arc for
  // hopSeconds, while its agent runs on below it.
  void Hop(RuvoUtility::Entity* enemy, EnemyKind& kind, float deltaTime);

  const GameSettings& settings;
  RuvoUtility::EntityGroup enemyGroup;
  RuvoUtility::Entity* playerEntity;
  int32_t layerMask;                // the sight rays meet the player's layer only
  engine::PhysicsWorld* physics_;   // found once, not per ray; null without physics
  bool isReady = false;             // set by the first touch of the level
  RuvoUtility::GameEvent& events_;  // the table subscribed to; not owned
  engine::Subscription gamePlayed_;
  engine::Subscription gameCleared_;
  engine::Subscription dropObj_;
};
