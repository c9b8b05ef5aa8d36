#pragma once

#include "framework/systems/game_system.h"
#include "framework/systems/haptics_type.h"

namespace RuvoUtility {

class GameEvent;

// Answers vibration requests on onVribrate. The platform offers no vibration, so a request
// does nothing.
class HapticsSystem : public IGameSystem {
 public:
  HapticsSystem();
  // Unsubscribes when the table subscribed to is still the current one.
  ~HapticsSystem() override;
  HapticsSystem(const HapticsSystem&) = delete;
  HapticsSystem& operator=(const HapticsSystem&) = delete;

  void Vibrate(HapticsType type);
  // Keeps the subscription: the listener goes with its channel table.
  void OnDestroy() override {}

 private:
  GameEvent* events_;  // the table subscribed to; not owned
};

}  // namespace RuvoUtility
