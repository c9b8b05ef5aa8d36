#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/core/vec.h"
#include "framework/systems/game_system.h"

namespace engine {
class Animator;
class Collider;
class LineRenderer;
}  // namespace engine
namespace RuvoUtility {
class Entity;
}  // namespace RuvoUtility
class CutterComponent;
class GameSettings;
class IKComponent;
class PlayerComponent;

// Drives the player's character: it runs while a finger is held and turns toward the finger's
// latest movement, leaves a trail of ground points drawn as a line, turns a trail that crosses
// itself into a hole (onGenerateHole), fills the special-cut gauge from successful drops, keeps
// the hands on their anchors by IK, and dies when an enemy reaches it.
//
// The player entity must carry CharacterComponent, LineComponent, PlayerComponent (with cutterMat,
// specialCutEff and cutterEc set), IKComponent and TriggerComponent; the level entity a
// LevelComponent with playerStart. These are authoring requirements, not checked here.
class CharacterControllSystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  // Places the character at the level's start, builds the cutter's entity and subscribes to the
  // current channel table.
  CharacterControllSystem(RuvoUtility::Entity* _playerEntity, const GameSettings& _settings,
                          RuvoUtility::Entity* _levelEntity);
  CharacterControllSystem(const CharacterControllSystem&) = delete;
  CharacterControllSystem& operator=(const CharacterControllSystem&) = delete;

  void OnUpdate(float deltaTime) override;
  void OnDestroy() override;
  // Ends every channel subscription of this system.
  void RemoveAllEvent();

  // One step of movement and trail; deltaTime in seconds.
  void UpdateCharacter(float deltaTime);
  // Whether the newest trail segment closes a loop; if so logs "Cross" and raises onGenerateHole
  // with the loop's outline before returning true. The trail is not changed.
  bool IsCross();

  // Channel listeners, subscribed in this order.
  void OnTouchBegin(engine::Vec3 touch);
  void OnTouchMove(engine::Vec3 touch);
  void OnTouchEnd(engine::Vec3 touch);
  void OnAnimatorIK(RuvoUtility::Entity* entity);
  void OnTriggerEnter(RuvoUtility::Entity* entity, engine::Collider* other);
  void OnGameCleared(bool isResult);
  void OnDroppedSuccess();

  // Hand IK position and rotation weights (0..1) and the hands' position goals.
  void SetAnimatorIK(float weight);

  RuvoUtility::Entity* playerEntity = nullptr;
  RuvoUtility::Entity* cutterEntity = nullptr;
  const GameSettings& settings;
  bool isReady = false;  // a touch is held and the level runs
  // The trail, oldest first. Never empty: it starts with the character's start point and every
  // reset appends a point at once.
  std::vector<engine::Vec3> walkedPosies;
  engine::Vec3 prevTouchPos{};  // screen pixels
  // Steering on the ground plane: unit length with y = 0, or zero (the heading then stays).
  engine::Vec3 forwardDir{};
  int32_t layerMask = 0;  // what blocks the character: the obstacle layer
  float specialLen = 1;   // trail length multiplier: 2 in special-cut mode

 private:
  void ResetTrail(engine::Vec3 point);

  engine::SubscriptionList subscriptions_;
  // Handles resolved once from the entities (the records live as long as the scene objects).
  PlayerComponent* player_ = nullptr;
  engine::LineRenderer* line_ = nullptr;
  engine::Animator* animator_ = nullptr;
  IKComponent* ik_ = nullptr;
  CutterComponent* cutter_ = nullptr;
};
