/*
 * Subscribes the empty Vibrate handler during construction, so the Singleton and its gameEvent
 * must already exist.
 */
#include "framework/systems/haptics_system.h"

#include "framework/systems/singleton.h"

namespace RuvoUtility {

HapticsSystem::HapticsSystem()
    : vibrate_(
          Singleton::instance->gameEvent->onVribrate.Subscribe(this, &HapticsSystem::Vibrate)) {}

void HapticsSystem::Vibrate(HapticsType /*type*/) {}

}  // namespace RuvoUtility
