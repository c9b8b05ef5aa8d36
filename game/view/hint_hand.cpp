#include "game/view/hint_hand.h"

#include <cmath>
#include <numbers>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "game/definitions/level_progress.h"
#include "game/view/catch_contact.h"

LT_REFLECT(HintHand, "HintHand",
           t.Field("hand", &HintHand::hand)
               .Required()
               .Field("press", &HintHand::press)
               .Required()
               .Field("level", &HintHand::level)
               .Field("radius", &HintHand::radius)
               .Field("holdSeconds", &HintHand::holdSeconds)
               .Field("circleSeconds", &HintHand::circleSeconds)
               .Field("restSeconds", &HintHand::restSeconds))

namespace {
// The level being played, as the game main object published it on creation; 1 without one.
int32_t StoredLevel() {
  const LevelProgress* progress = LevelProgressRecord::Find();
  return progress != nullptr ? progress->nextLevel : LevelProgress().nextLevel;
}
}  // namespace

void HintHand::Start() {
  if (StoredLevel() != level) {
    Hide();
    return;
  }
  rest_ = hand->anchoredPosition();
  showing_ = true;
}

void HintHand::Hide() {
  showing_ = false;
  StopListening();
  if (hand != nullptr) {
    hand->gameObject()->SetActive(false);
  }
}

engine::Vec2 HintHand::OffsetAt(float t) const {
  const float turn = t - holdSeconds;
  // Covers the hold before the circle, and also keeps a zero circleSeconds out of the division
  // below.
  if (turn <= 0 || circleSeconds <= 0) {
    return {0, 0};
  }
  // Counter-clockwise from the lowest point, like the finger the demo drag draws.
  const float angle = 2 * std::numbers::pi_v<float> * std::min(turn / circleSeconds, 1.0f);
  // With the default values, t = 1.05 is a quarter turn and gives (110, 110), and t = 1.5 is half
  // a turn and gives (0, 220). After the full turn the share is held at 1, so the lifted hand
  // waits at its starting point.
  return {radius * std::sin(angle), radius * (1 - std::cos(angle))};
}

bool HintHand::PressedAt(float t) const {
  return t < holdSeconds + circleSeconds;
}

void HintHand::Update(float deltaTime) {
  if (!showing_) {
    return;
  }
  // The channel table is made anew by each level's start-up, a few frames after this object.
  RuvoUtility::GameEvent* current = RuvoUtility::Singleton::CurrentGameEvent();
  // Comparing with events_ subscribes once per table instead of once per frame.
  if (current != nullptr && current != events_) {
    Listen(current);
  }
  // The remainder carries over, which keeps the rhythm even: with a cycle of 2.9 s, 2.8 + 0.2
  // continues at 0.1.
  cycle_ = std::fmod(cycle_ + deltaTime, CycleSeconds());
  hand->SetAnchoredPosition(rest_ + OffsetAt(cycle_));
  press->color.a = PressedAt(cycle_) ? 0.8f : 0;
}

void HintHand::Listen(RuvoUtility::GameEvent* events) {
  subscriptions_.Clear();
  events_ = events;
  subscriptions_.Add(events_->onGenerateHole.Subscribe(this, &HintHand::OnGenerateHole));
  subscriptions_.Add(events_->onGameCleared.Subscribe(this, &HintHand::OnGameCleared));
  subscriptions_.Add(events_->onTriggerEnter.Subscribe(this, &HintHand::OnTriggerEnter));
}

void HintHand::StopListening() {
  // A handle whose table was replaced does nothing.
  subscriptions_.Clear();
  events_ = nullptr;
}

void HintHand::OnGenerateHole(const std::vector<engine::Vec3>& /*loop*/) {
  Hide();
}

void HintHand::OnGameCleared(bool /*isResult*/) {
  Hide();
}

void HintHand::OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other) {
  // Caught: the level is lost; the two seconds before the failure screen are not for drawing.
  if (CatcherOf(owner, other) != nullptr) {
    Hide();
  }
}

void HintHand::OnDestroy() {
  StopListening();
}
