#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "framework/ecs/component_group.h"

namespace RuvoUtility {

class Entity;

// The instances of one group type, one per added entity that carries the type's mask. An entry
// is emptied when its entity is removed; entries are never reused and the list never shrinks.
class ComponentChunks {
 public:
  ComponentChunks(std::unique_ptr<ComponentGroup> groupModel, int32_t _groupID);

  bool IsTargetGroup(int32_t slotID) const { return slotID == groupSlotId; }
  bool IsTarget(const Entity& entity) const;

  void AddEntity(Entity* entity);
  // Empties the entry of an entity this chunk added; an entity it does not hold changes nothing.
  void RemoveEntity(Entity* entity);

  // Calls back with every filled entry as a T, in index order over the entries present at the
  // start. An entry that is not a T throws std::bad_cast.
  template <class T, class F>
  void Iterate(F&& callBack, float deltaTime) {
    size_t n = groups.size();
    for (size_t i = 0; i < n; ++i) {
      if (ComponentGroup* entry = groups[i].get()) {
        callBack(dynamic_cast<T&>(*entry), deltaTime);
      }
    }
  }

  std::vector<std::unique_ptr<ComponentGroup>> groups;  // one entry per added entity
  int32_t groupnumbers = 0;                             // entities added minus removed

 private:
  int32_t groupSlotId;
  int64_t bits;
  std::unique_ptr<ComponentGroup> model;  // the prototype
  std::vector<Entity*> entryEntities_;    // the entity each entry was made for
};

}  // namespace RuvoUtility
