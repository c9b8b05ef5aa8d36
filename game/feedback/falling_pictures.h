#pragma once

#include <array>
#include <vector>

#include "engine/core/vec.h"
#include "game/feedback/level_follower.h"

namespace engine {
class Renderer;
}

// Where falling and catching bodies are drawn, apart from where the rules keep them: a body
// falling into a hole is drawn slid clear of the rim (so it does not seem to sink through the
// ground beside the hole), and the enemy that caught the character is drawn at its side rather
// than inside it. Only renderers' draw offsets change; no body moves.
class FallingPictures : public FeedbackPart {
 public:
  FallingPictures();

  void Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) override;
  void Leave() override;
  void Update(float deltaTime) override;

  // Where the enemy that caught the character is drawn, on the ground plane; false before a
  // catch.
  bool CatcherDrawnAt(engine::Vec3& at) const;

 private:
  struct PendingDrop {
    engine::Vec3 position;
    RuvoUtility::Entity* entity;
  };
  // A body falling into a hole (its renderers are a range of fallingRenderers_).
  struct Falling {
    engine::Vec3 shift;
    float age;
    int first, count;
  };

  void KeepClearOfTheRim(const PendingDrop& drop);
  void UpdateFalling(float deltaTime);
  void KeepTheCatcherAtTheSide();

  void OnGenerateHole(const std::vector<engine::Vec3>& outline);
  void OnDropObj(RuvoUtility::Entity* entity);
  void OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other);
  void OnGameCleared(bool isResult);

  const engine::Transform* player_ = nullptr;
  bool over_ = false;
  std::array<PendingDrop, 32> pendingDrops_{};
  int pendingDropCount_ = 0;
  // The latest loops' outlines, to find the hole a body fell into.
  std::array<std::vector<engine::Vec3>, 5> outlines_;
  int nextOutline_ = 0;
  std::array<Falling, 64> falling_{};
  int fallingCount_ = 0;
  std::vector<engine::Renderer*> fallingRenderers_;  // capacity kept for the process
  const engine::Transform* catcher_ = nullptr;
  std::vector<engine::Renderer*> catcherRenderers_;  // capacity kept for the process
};
