#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace engine {
class Collider;
class Image;
class RectTransform;
}  // namespace engine
namespace RuvoUtility {
class Entity;
class GameEvent;
}  // namespace RuvoUtility

// The first level's hint: a hand that presses, holds and draws a circle, over and over, until
// the player's first loop closes (onGenerateHole), the character is caught or the level ends
// (onGameCleared). On any
// other level it stays hidden. The hand is drawn on a canvas that every state shows and catches
// no touches; this behaviour sits on an object that is active from the scene's start (the
// screens' root) and only listens to the channels.
class HintHand : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  engine::RectTransform* hand = nullptr;  // moved along the circle
  engine::Image* press = nullptr;         // the ring under the fingertip, shown while pressing
  int32_t level = 1;                      // the stored level that shows the hint
  float radius = 110;                     // canvas units
  float holdSeconds = 0.6f;               // pressing before the circle starts
  float circleSeconds = 1.8f;             // one turn
  float restSeconds = 0.5f;               // lifted before the next press

  void Start() override;
  void Update(float deltaTime) override;
  void OnDestroy() override;

  // Where the fingertip is `t` seconds into a cycle, relative to the circle's lowest point,
  // and whether the finger is down then.
  engine::Vec2 OffsetAt(float t) const;
  bool PressedAt(float t) const;
  float CycleSeconds() const { return holdSeconds + circleSeconds + restSeconds; }

 private:
  void Hide();
  void Listen(RuvoUtility::GameEvent* events);
  void StopListening();
  void OnGenerateHole(const std::vector<engine::Vec3>& loop);
  void OnGameCleared(bool isResult);
  void OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other);

  RuvoUtility::GameEvent* events_ = nullptr;  // the table listened to; not owned
  engine::SubscriptionList subscriptions_;
  engine::Vec2 rest_;  // the hand's authored anchored position
  float cycle_ = 0;
  bool showing_ = false;
};
