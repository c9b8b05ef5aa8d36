#pragma once

#include "engine/core/subscription.h"
#include "framework/systems/game_system.h"
#include "framework/systems/haptics_type.h"

namespace RuvoUtility {

// Answers vibration requests on onVribrate. The platform offers no vibration, so a request
// does nothing.
class HapticsSystem : public IGameSystem {
 public:
  HapticsSystem();
  HapticsSystem(const HapticsSystem&) = delete;
  HapticsSystem& operator=(const HapticsSystem&) = delete;

  void Vibrate(HapticsType type);
  // Keeps the subscription: the listener goes with its channel table, or with this system.
  void OnDestroy() override {}

 private:
  engine::Subscription vibrate_;
};

}  // namespace RuvoUtility
