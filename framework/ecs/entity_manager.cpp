/*
 * Creates one chunk per registered group type and passes each added or removed entity to every
 * chunk.
 */
#include "framework/ecs/entity_manager.h"

namespace RuvoUtility {

// Walking the list in slot order makes each chunk's index equal its slot, which ChunkOf relies on.
EntityManager::EntityManager() {
  for (const ComponentGroupType& type : ECSDefinition::ComponentGroupTypes()) {
    componentChunks.push_back(std::make_unique<ComponentChunks>(
        type.create(), ECSDefinition::GetComponentGroupIDSlot(type.type)));
  }
}

void EntityManager::AddEntity(Entity* entity) {
  for (auto& chunk : componentChunks) {
    chunk->AddEntity(entity);
  }
}

void EntityManager::RemoveEntity(Entity* entity) {
  for (auto& chunk : componentChunks) {
    chunk->RemoveEntity(entity);
  }
}

}  // namespace RuvoUtility
