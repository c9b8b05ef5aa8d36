#pragma once

#include <cstdint>

#include "engine/core/subscription.h"
#include "framework/ecs/entity_group.h"
#include "framework/systems/game_system.h"

namespace RuvoUtility {
class Entity;
class GameEvent;
}  // namespace RuvoUtility
class StartCanvas;
class PlayCanvas;
class ClearCanvas;
class FailureCanvas;
class AlwaysCanvas;

// The screen of each state of a level.
enum class UIState : int32_t {
  START = 0,
  PLAY = 1,
  CLEAR = 2,
  FAILURE = 3,
};

// Shows one of the four authored screens for the state of the level (start before the first
// touch, play with the progress gauge, then clear or failure), eases the gauge toward the share
// of enemies dropped, and turns the clear screen's next button and the failure screen's continue
// button into onGameNextLevel. The canvases and buttons are authored and must be assigned.
class UISystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  // Adds the click listeners, shows the start screen and subscribes to onGamePlayed,
  // onGameCleared and onDropObj of the current channel table, in this order.
  UISystem(StartCanvas* _startCanvas, PlayCanvas* _playCanvas, ClearCanvas* _clearCanvas,
           FailureCanvas* _failureCanvas);
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // While playing, moves the gauge's fill amount a share of 2 * deltaTime (at most all) of the
  // way to the share of dropped enemies.
  void OnUpdate(float deltaTime) override;
  // Removes the click listeners of both buttons, then the three channel listeners. Runs while
  // the canvases still exist (the scheduler is torn down before the scene's objects go); the
  // channel listeners also go when the system is destroyed.
  void OnDestroy() override;

  // Activates the canvas of `state` and deactivates the other three; all four are set.
  void SwitchCanvas(UIState state);

  void OnGamePlayed();
  void OnGameCleared(bool isResult);
  void OnDropObj(RuvoUtility::Entity* entity);
  void OnClickNextButton();

  // The fill amount the gauge eases toward: the share of the enemies counted at the start of
  // play that have dropped. A level that started with no enemies (never cleared) gives 0.
  float GaugeTarget() const;

  StartCanvas* startCanvas;
  PlayCanvas* playCanvas;
  ClearCanvas* clearCanvas;
  FailureCanvas* failureCanvas;
  AlwaysCanvas* alwaysCanvas = nullptr;  // never switched
  RuvoUtility::EntityGroup enemyGroup;
  int32_t enemyCount = 0;  // enemies in the group at the start of play
  int32_t dropCount = 0;   // enemy drops seen, counted in every state
  bool isReady = false;    // true while playing: the gauge moves only then

 private:
  RuvoUtility::GameEvent& events_;  // the table subscribed to; not owned
  engine::Subscription nextClick_;
  engine::Subscription continueClick_;
  engine::Subscription gamePlayed_;
  engine::Subscription gameCleared_;
  engine::Subscription dropObj_;
};
