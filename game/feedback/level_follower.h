#pragma once

#include <vector>

#include "engine/core/subscription.h"

namespace engine {
class Collider;
class Runtime;
class Scene;
class Transform;
}  // namespace engine
namespace RuvoUtility {
class Entity;
class EntityComponent;
class GameEvent;
}  // namespace RuvoUtility
class PlayerComponent;

// The level the feedback follows: its channel table and its character, found once when the
// table appears.
struct FollowedLevel {
  RuvoUtility::GameEvent& events;
  engine::Transform& player;
  const PlayerComponent* playerData;  // null when the character carries none
};

// One concept of the feedback. It subscribes to what it needs when a level is joined (into
// `subscriptions`, which the follower ends when the level goes) and is updated once a frame.
class FeedbackPart {
 public:
  virtual ~FeedbackPart() = default;
  virtual void Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) = 0;
  // The level's scene and table are going: drop every pointer into them.
  virtual void Leave() {}
  virtual void Update(float deltaTime) = 0;
};

// Notices each level's channel table on the frame it appears, before the level's systems
// subscribe (so the parts' listeners run after the game's own), and hands the level to the
// parts. Nothing raises a gone level's table, so leaving it is dropping the subscriptions.
class LevelFollower {
 public:
  explicit LevelFollower(engine::Runtime& runtime) : runtime_(runtime) {}
  ~LevelFollower() { Leave(); }

  void Add(FeedbackPart& part) { parts_.push_back(&part); }
  // Joins or leaves as the scene and the table change; then updates the parts of a level.
  void Update(float deltaTime);
  bool following() const { return level_ != nullptr; }

 private:
  void Join(RuvoUtility::GameEvent& events);
  void Leave();

  engine::Runtime& runtime_;
  std::vector<FeedbackPart*> parts_;
  engine::Scene* scene_ = nullptr;
  RuvoUtility::GameEvent* seen_ = nullptr;   // the last table looked at, joined or not
  RuvoUtility::GameEvent* level_ = nullptr;  // the table joined
  engine::SubscriptionList subscriptions_;
};

// The enemy whose collider `other` entered the character's trigger `owner`, or null when the
// contact is not that (the same test the rules make).
RuvoUtility::EntityComponent* CatchingEnemy(RuvoUtility::Entity* owner, engine::Collider* other);
