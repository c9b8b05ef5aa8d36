#include "framework/systems/haptics_system.h"

#include "framework/systems/singleton.h"

namespace RuvoUtility {

HapticsSystem::HapticsSystem() : events_(Singleton::CurrentGameEvent()) {
  events_->onVribrate.AddListener(this, &HapticsSystem::Vibrate);
}

HapticsSystem::~HapticsSystem() {
  if (events_ == Singleton::CurrentGameEvent()) {
    events_->onVribrate.RemoveListener(this, &HapticsSystem::Vibrate);
  }
}

void HapticsSystem::Vibrate(HapticsType /*type*/) {}

}  // namespace RuvoUtility
