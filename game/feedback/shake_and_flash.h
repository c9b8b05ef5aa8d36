#pragma once

#include "game/feedback/camera_shake.h"
#include "game/feedback/feedback_switches.h"
#include "game/feedback/level_follower.h"
#include "game/feedback/screen_flash.h"

namespace engine {
class RenderWorld;
}

// The drawn view's shake on drops and on being caught, and the red flash of the catch; both
// stay still with reduced motion.
class ShakeAndFlash : public FeedbackPart {
 public:
  // `render` (may be null) is the view shaken.
  ShakeAndFlash(engine::RenderWorld* render, const FeedbackSwitches& switches)
      : render_(render), switches_(switches) {}

  void Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) override;
  void Update(float deltaTime) override;
  // Moves the view and the flash on; runs every frame, followed level or not, so that a shake
  // dies out over a scene change.
  void Animate(float deltaTime);
  void Stop();

  ScreenFlash& flash() { return flash_; }
  const CameraShake& shake() const { return shake_; }
  float flashAlpha() const { return flash_.alpha(); }

 private:
  void OnDropObj(RuvoUtility::Entity* entity);
  void OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other);
  void OnGameCleared(bool isResult);

  engine::RenderWorld* render_;
  const FeedbackSwitches& switches_;
  CameraShake shake_;
  ScreenFlash flash_;
  int pendingDrops_ = 0;
  bool caught_ = false;
  bool over_ = false;
};
