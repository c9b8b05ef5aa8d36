#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "framework/ecs/component_chunks.h"
#include "framework/ecs/ecs_definition.h"

namespace RuvoUtility {

class Entity;

// The typed variant of entity groups: one chunk per registered group type, in slot order. The
// scheduler forwards every announcement to it. With no group types it holds no chunk and its
// add and remove change nothing.
class EntityManager {
 public:
  EntityManager();

  void AddEntity(Entity* entity);
  void RemoveEntity(Entity* entity);

  // Calls callBack(T&, deltaTime) for every instance in T's chunk.
  template <class T, class F>
  void Foreach(F&& callBack, float deltaTime) {
    ChunkOf<T>().template Iterate<T>(callBack, deltaTime);
  }
  // Entities added to T's chunk minus entities removed.
  template <class T>
  int32_t GetGroupNumbers() {
    return ChunkOf<T>().groupnumbers;
  }
  // The entries of T's chunk in index order; emptied entries stay null. Allocates.
  template <class T>
  std::vector<T*> GetGroup() {
    ComponentChunks& chunk = ChunkOf<T>();
    std::vector<T*> result;
    result.reserve(chunk.groups.size());
    for (auto& entry : chunk.groups) {
      result.push_back(entry != nullptr ? &dynamic_cast<T&>(*entry) : nullptr);
    }
    return result;
  }

 private:
  template <class T>
  ComponentChunks& ChunkOf() {
    int32_t slot = ECSDefinition::GetComponentGroupIDSlot(typeid(T));
    return *componentChunks[static_cast<size_t>(slot)];
  }

  std::vector<std::unique_ptr<ComponentChunks>> componentChunks;  // at the index of their slot
};

}  // namespace RuvoUtility
