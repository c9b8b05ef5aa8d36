/*
 * Shakes the view for drops and for a level's first catch, which also flashes red. Drops are
 * counted as they are raised and kicked together in Update, while a catch acts inside its own
 * event. Animate advances both effects and hands the offset to the renderer.
 */
#include "game/feedback/shake_and_flash.h"

#include "engine/render/render_world.h"
#include "framework/events/game_event.h"

namespace {
constexpr float kDropTrauma = 0.3f;
constexpr float kExtraDropTrauma = 0.15f;
constexpr float kCaughtTrauma = 0.5f;
constexpr engine::Color kCaughtFlash{0.9f, 0.05f, 0.05f, 0.45f};
constexpr float kCaughtFlashSeconds = 0.6f;
}  // namespace

void ShakeAndFlash::Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) {
  subscriptions.Add(level.events.onDropObj.Subscribe(this, &ShakeAndFlash::OnDropObj));
  subscriptions.Add(level.events.onTriggerEnter.Subscribe(this, &ShakeAndFlash::OnTriggerEnter));
  subscriptions.Add(level.events.onGameCleared.Subscribe(this, &ShakeAndFlash::OnGameCleared));
  Stop();
  pendingDrops_ = 0;
  caught_ = false;
  over_ = false;
}

void ShakeAndFlash::Update(float /*deltaTime*/) {
  // One kick for the frame's drops, stronger for several at once.
  if (pendingDrops_ > 0 && !switches_.reducedMotion) {
    // One drop kicks 0.3; three kick 0.3 + 0.15 * 2 = 0.6.
    shake_.Kick(kDropTrauma + kExtraDropTrauma * static_cast<float>(pendingDrops_ - 1));
  }
  // Reset under reduced motion too, or the drops counted meanwhile would all kick once it is
  // switched off.
  pendingDrops_ = 0;
}

void ShakeAndFlash::Animate(float deltaTime) {
  shake_.Update(deltaTime);
  flash_.Update(deltaTime);
  if (render_ != nullptr) {
    // Zero is written as well, so no earlier offset stays on the view.
    render_->viewShake = switches_.reducedMotion ? engine::Vec3{0, 0, 0} : shake_.offset();
  }
}

void ShakeAndFlash::Stop() {
  shake_.Stop();
  flash_.Stop();
}

void ShakeAndFlash::OnDropObj(RuvoUtility::Entity* entity) {
  if (entity != nullptr) {
    ++pendingDrops_;
  }
}

void ShakeAndFlash::OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other) {
  // Only the first catch counts, and none after the level has ended; both flags hold until the
  // next Join.
  if (caught_ || over_ || CatchingEnemy(owner, other) == nullptr) {
    return;
  }
  caught_ = true;
  if (!switches_.reducedMotion) {
    flash_.Flash(kCaughtFlash, kCaughtFlashSeconds);
    shake_.Kick(kCaughtTrauma);
  }
}

void ShakeAndFlash::OnGameCleared(bool /*isResult*/) {
  over_ = true;
}
