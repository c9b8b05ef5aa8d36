/*
 * Turns the level's hole, drop and clear events into dust, labels and confetti. The listeners only
 * record what happened; Update then shows it in a fixed order: dust and "+1" for each drop, the
 * loop's running count, the confetti. Join has to come first, since it creates the effects and
 * sets the character the confetti falls round.
 */
#include "game/feedback/pops_and_confetti.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/transform.h"
#include "framework/ecs/entity.h"
#include "framework/events/game_event.h"

namespace {
// Pops appear above the thing that fell, in world units over the ground.
constexpr float kPopHeight = 1.6f;
constexpr float kComboHeight = 2.8f;
constexpr engine::Color kPopColor{1, 1, 1, 1};
constexpr engine::Color kComboColor{1, 0.78f, 0.2f, 1};
}  // namespace

void PopsAndConfetti::Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) {
  subscriptions.Add(level.events.onGenerateHole.Subscribe(this, &PopsAndConfetti::OnGenerateHole));
  subscriptions.Add(level.events.onDropObj.Subscribe(this, &PopsAndConfetti::OnDropObj));
  subscriptions.Add(level.events.onGameCleared.Subscribe(this, &PopsAndConfetti::OnGameCleared));
  player_ = &level.player;
  dust_.EnsureCreated(persistent_);
  dust_.Clear();
  confetti_.EnsureCreated(persistent_);
  // The effects outlive the level, so particles still in flight from the last one are removed
  // here.
  confetti_.Clear();
  pops_.Clear();
  pendingDropCount_ = 0;
  dropsThisLoop_ = 0;
  cleared_ = false;
}

void PopsAndConfetti::Update(float /*deltaTime*/) {
  const int count = pendingDropCount_;
  pendingDropCount_ = 0;
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 at = pendingDrops_[static_cast<size_t>(i)];
    ++dropsThisLoop_;
    // Grows with the drops of this frame, not of the loop: one drop gives 1, three give 2 each.
    dust_.Burst(at, 1 + 0.5f * static_cast<float>(count - 1));
    pops_.Pop("+1", at + engine::Vec3{0, kPopHeight, 0}, kPopColor, 1);
  }
  if (count > 0 && dropsThisLoop_ >= 2) {
    // The loop's running count, over the last thing that fell.
    char combo[ScorePops::kTextSize];
    std::snprintf(combo, sizeof combo, "x%d", dropsThisLoop_);
    const engine::Vec3 at = pendingDrops_[static_cast<size_t>(count - 1)];
    // The lettering grows with the count: 1.4 at "x2", held at 2 from "x8" on.
    pops_.Pop(combo, at + engine::Vec3{0, kComboHeight, 0}, kComboColor,
              std::min(2.0f, 1.2f + 0.1f * static_cast<float>(dropsThisLoop_)));
  }
  if (cleared_) {
    confetti_.Shower(player_->position());
    cleared_ = false;
  }
}

void PopsAndConfetti::OnGenerateHole(const std::vector<engine::Vec3>& /*outline*/) {
  dropsThisLoop_ = 0;
}

void PopsAndConfetti::OnDropObj(RuvoUtility::Entity* entity) {
  // Drops beyond the array's 32 in one frame get no dust or label and are left out of the running
  // count.
  if (entity == nullptr || entity->transform == nullptr ||
      pendingDropCount_ >= static_cast<int>(pendingDrops_.size())) {
    return;
  }
  const engine::Vec3 at = entity->transform->position();
  pendingDrops_[static_cast<size_t>(pendingDropCount_++)] = {at.x, 0.05f, at.z};
}

void PopsAndConfetti::OnGameCleared(bool isResult) {
  // A later call with false does not cancel a clear still waiting for Update.
  cleared_ = cleared_ || isResult;
}
