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
// Names this system's click listener on both buttons (with the system as receiver).
constexpr const char* kNextButtonKey = "OnClickNextButton";
}  // namespace

UISystem::UISystem(StartCanvas* _startCanvas, PlayCanvas* _playCanvas, ClearCanvas* _clearCanvas,
                   FailureCanvas* _failureCanvas)
    : startCanvas(_startCanvas),
      playCanvas(_playCanvas),
      clearCanvas(_clearCanvas),
      failureCanvas(_failureCanvas),
      enemyGroup(Define::Group::EnemyGroup()),
      events_(RuvoUtility::Singleton::CurrentGameEvent()) {
  clearCanvas->nextButton->onClick.AddListener(this, kNextButtonKey,
                                               [this] { OnClickNextButton(); });
  failureCanvas->continueButton->onClick.AddListener(this, kNextButtonKey,
                                                     [this] { OnClickNextButton(); });
  SwitchCanvas(UIState::START);
  events_->onGamePlayed.AddListener(this, &UISystem::OnGamePlayed);
  events_->onGameCleared.AddListener(this, &UISystem::OnGameCleared);
  events_->onDropObj.AddListener(this, &UISystem::OnDropObj);
}

void UISystem::OnDestroy() {
  clearCanvas->nextButton->onClick.RemoveListener(this, kNextButtonKey);
  failureCanvas->continueButton->onClick.RemoveListener(this, kNextButtonKey);
  // A table that is no longer current was destroyed with every subscription in it.
  if (events_ != RuvoUtility::Singleton::CurrentGameEvent()) {
    return;
  }
  events_->onGamePlayed.RemoveListener(this, &UISystem::OnGamePlayed);
  events_->onGameCleared.RemoveListener(this, &UISystem::OnGameCleared);
  events_->onDropObj.RemoveListener(this, &UISystem::OnDropObj);
}

void UISystem::SwitchCanvas(UIState state) {
  startCanvas->gameObject()->SetActive(state == UIState::START);
  playCanvas->gameObject()->SetActive(state == UIState::PLAY);
  clearCanvas->gameObject()->SetActive(state == UIState::CLEAR);
  failureCanvas->gameObject()->SetActive(state == UIState::FAILURE);
}

void UISystem::OnGamePlayed() {
  events_->onGamePlayed.RemoveListener(this, &UISystem::OnGamePlayed);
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
  float t = engine::Clamp01(2.0f * deltaTime);
  gauge.fillAmount = gauge.fillAmount + (GaugeTarget() - gauge.fillAmount) * t;
}

void UISystem::OnDropObj(RuvoUtility::Entity* entity) {
  if (RuvoUtility::ECSDefinition::IsGroup(entity, Define::Group::EnemyGroup())) {
    dropCount += 1;
  }
}

void UISystem::OnGameCleared(bool isResult) {
  // Only the first result of a level is shown: a failure raised after a clear changes nothing.
  events_->onGameCleared.RemoveListener(this, &UISystem::OnGameCleared);
  SwitchCanvas(isResult ? UIState::CLEAR : UIState::FAILURE);
  isReady = false;
}

void UISystem::OnClickNextButton() {
  // Only the next button's listener goes; the continue button keeps its own.
  clearCanvas->nextButton->onClick.RemoveListener(this, kNextButtonKey);
  events_->onGameNextLevel.Invoke();
}
