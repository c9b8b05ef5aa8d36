#include "game/systems/ui_system.h"

#include "engine/core/vec.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "game/components/canvases.h"
#include "game/definitions/define.h"

namespace {
// Share of the remaining way to its target that the gauge moves per second (at most all of it in
// one frame).
constexpr float kGaugeEasePerSecond = 2.0f;
}  // namespace

UISystem::UISystem(StartCanvas* _startCanvas, PlayCanvas* _playCanvas, ClearCanvas* _clearCanvas,
                   FailureCanvas* _failureCanvas)
    : startCanvas(_startCanvas),
      playCanvas(_playCanvas),
      clearCanvas(_clearCanvas),
      failureCanvas(_failureCanvas),
      enemyGroup(Define::Group::EnemyGroup()),
      events_(*RuvoUtility::Singleton::instance->gameEvent) {
  nextClick_ = clearCanvas->nextButton->onClick.Subscribe([this] { OnClickNextButton(); });
  continueClick_ =
      failureCanvas->continueButton->onClick.Subscribe([this] { OnClickNextButton(); });
  SwitchCanvas(UIState::START);
  gamePlayed_ = events_.onGamePlayed.Subscribe(this, &UISystem::OnGamePlayed);
  gameCleared_ = events_.onGameCleared.Subscribe(this, &UISystem::OnGameCleared);
  dropObj_ = events_.onDropObj.Subscribe(this, &UISystem::OnDropObj);
}

void UISystem::OnDestroy() {
  nextClick_.Reset();
  continueClick_.Reset();
  gamePlayed_.Reset();
  gameCleared_.Reset();
  dropObj_.Reset();
}

void UISystem::SwitchCanvas(UIState state) {
  startCanvas->gameObject()->SetActive(state == UIState::START);
  playCanvas->gameObject()->SetActive(state == UIState::PLAY);
  clearCanvas->gameObject()->SetActive(state == UIState::CLEAR);
  failureCanvas->gameObject()->SetActive(state == UIState::FAILURE);
}

void UISystem::OnGamePlayed() {
  gamePlayed_.Reset();
  SwitchCanvas(UIState::PLAY);
  enemyCount = enemyGroup.grouCount();
  isReady = true;
}

float UISystem::GaugeTarget() const {
  if (enemyCount == 0) {
    // The share would divide by zero; such a level is never cleared, so the gauge stays empty.
    return 0;
  }
  return 1.0f - static_cast<float>(enemyCount - dropCount) / static_cast<float>(enemyCount);
}

void UISystem::OnUpdate(float deltaTime) {
  if (!isReady) {
    return;
  }
  engine::Image& gauge = *playCanvas->progressGauge;
  float t = engine::Clamp01(kGaugeEasePerSecond * deltaTime);
  gauge.fillAmount = gauge.fillAmount + (GaugeTarget() - gauge.fillAmount) * t;
}

void UISystem::OnDropObj(RuvoUtility::Entity* entity) {
  if (RuvoUtility::ECSDefinition::IsGroup(entity, Define::Group::EnemyGroup())) {
    dropCount += 1;
  }
}

void UISystem::OnGameCleared(bool isResult) {
  // Only the first result of a level is shown: a failure raised after a clear changes nothing.
  gameCleared_.Reset();
  SwitchCanvas(isResult ? UIState::CLEAR : UIState::FAILURE);
  isReady = false;
}

void UISystem::OnClickNextButton() {
  // Only the next button's listener goes; the continue button keeps its own.
  nextClick_.Reset();
  events_.onGameNextLevel.Invoke();
}
