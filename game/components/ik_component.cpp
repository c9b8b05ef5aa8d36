/*
 * Passes the engine's inverse-kinematics callback on to the shared event table, naming the owning
 * entity and dropping the layer index, so subscribers cannot tell layers apart.
 */
#include "game/components/ik_component.h"

#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"

void IKComponent::OnAnimatorIK(int /*layerIndex*/) {
  RuvoUtility::Singleton::instance->gameEvent->onAnimatorIK.Invoke(owner());
}
