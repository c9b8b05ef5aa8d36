#pragma once

#include <memory>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/core/vec.h"
#include "framework/systems/game_system.h"

namespace RuvoUtility {
class Entity;
class EntityGroup;
class GameEvent;
}  // namespace RuvoUtility
class GameSettings;
class HoleComponent;

// Turns each closed trail loop into a hole in the ground: a pooled hole entity gets a flat mesh
// of the loop's outline and is announced; every frame each open hole drops the obstacles and the
// not yet dropping enemies that stand inside its outline. A hole stays open for holeOpenTime
// seconds, then shrinks to nothing about its centre in 0.2 s, leaves the groups and goes back to
// the pool.
class HoleSystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  // Seconds a hole stays open before it starts closing, unless a host changes holeOpenTime.
  static constexpr float kOpenSeconds = 3.0f;

  // Creates the groups, fills the hole pool with five copies of settings.holeEc and listens to
  // onGenerateHole, all on the current Singleton's tables.
  explicit HoleSystem(const GameSettings& _settings);
  // Closing animations still running end without touching this system.
  ~HoleSystem() override;
  HoleSystem(const HoleSystem&) = delete;
  HoleSystem& operator=(const HoleSystem&) = delete;

  // The onGenerateHole listener: builds and opens one hole from a closed loop in world units
  // (only x and z are used; the last point joins the first). A loop of fewer than two points is
  // refused with one error line before anything is taken from the pool.
  void OnGenerateHole(const std::vector<engine::Vec3>& holePosList);

  // Drops what lies inside the open holes and starts closing those whose time is up.
  // Allocates nothing, except when a hole starts closing (its scale animation).
  void OnUpdate(float deltaTime) override;
  // Removes the onGenerateHole listener; the groups stay subscribed.
  void OnDestroy() override;

  // Seconds a hole stays open before it starts closing.
  float holeOpenTime = kOpenSeconds;
  // Seconds the closing animation takes.
  static constexpr float kCloseSeconds = 0.2f;

 private:
  // Drops every obstacle, and every enemy not yet dropping, inside the hole; whether any dropped.
  bool DropInside(const HoleComponent& hole);
  void StartClosing(RuvoUtility::Entity* holeEntity, HoleComponent& hole);
  // The end of the closing animation: the hole leaves the groups and returns to the pool.
  void FinishClosing(RuvoUtility::Entity* holeEntity);

  const GameSettings& settings;
  std::unique_ptr<RuvoUtility::EntityGroup> holeGroup;
  std::unique_ptr<RuvoUtility::EntityGroup> enemyGroup;
  std::unique_ptr<RuvoUtility::EntityGroup> obstacleGroup;
  RuvoUtility::GameEvent& events_;  // the table subscribed to; not owned
  engine::Subscription generateHole_;
  // Expires with the system, so that a closing animation outliving it does nothing at its end.
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
