#pragma once

#include <array>

#include "engine/core/vec.h"
#include "game/feedback/confetti.h"
#include "game/feedback/dust_bursts.h"
#include "game/feedback/level_follower.h"
#include "game/feedback/score_pops.h"

namespace engine {
class Scene;
class UiSystem;
}  // namespace engine

// What is thrown up where things happen: dust and a "+1" over each drop, the loop's running
// count ("x3") over the last one, confetti round the character at a clear.
class PopsAndConfetti : public FeedbackPart {
 public:
  // `persistent` holds the particle effects (made on the first level); `ui` gives the pops'
  // font (may be null).
  PopsAndConfetti(engine::Scene& persistent, engine::UiSystem* ui)
      : persistent_(persistent), pops_(ui) {}

  void Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) override;
  void Leave() override { player_ = nullptr; }
  void Update(float deltaTime) override;
  // Moves the pops on; every frame, followed level or not.
  void Animate(float deltaTime) { pops_.Update(deltaTime); }

  ScorePops& pops() { return pops_; }
  const ScorePops& pops() const { return pops_; }
  const DustBursts& dust() const { return dust_; }
  const Confetti& confetti() const { return confetti_; }

 private:
  void OnGenerateHole(const std::vector<engine::Vec3>& outline);
  void OnDropObj(RuvoUtility::Entity* entity);
  void OnGameCleared(bool isResult);

  engine::Scene& persistent_;
  const engine::Transform* player_ = nullptr;
  ScorePops pops_;
  Confetti confetti_;
  DustBursts dust_;
  std::array<engine::Vec3, 32> pendingDrops_{};
  int pendingDropCount_ = 0;
  int dropsThisLoop_ = 0;
  bool cleared_ = false;  // announced this frame, thrown after its drops
};
