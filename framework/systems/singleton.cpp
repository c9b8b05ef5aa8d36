/*
 * Rebuilds the process-wide services in a fixed order, inside the same holder each time.
 */
#include "framework/systems/singleton.h"

#include "framework/ecs/ecs_definition.h"

namespace RuvoUtility {

void Singleton::Init() {
  if (instance == nullptr) {
    instance = std::make_unique<Singleton>();
  }
  instance->Reset();
}

void Singleton::Reset() {
  gameEvent = std::make_unique<GameEvent>();
  // Only a raw pointer is published, so each replacement of gameEvent has to be published again.
  ChannelTable::Publish(gameEvent.get());
  gameModule = std::make_unique<GameModule>();
  ECSDefinition::Init();
  entityManager = std::make_unique<EntityManager>();
}

}  // namespace RuvoUtility
