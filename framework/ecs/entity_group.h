#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/subscription.h"

namespace RuvoUtility {

class Entity;

// The entities that carry every bit of a mask, kept in slots. It listens to onAddEntity and
// onRemoveEntity of the channel table current at its construction and sees only announcements
// made after it. A slot keeps its index for the life of the group and the list never shrinks:
// a removal empties its slot, and an addition fills the most recently emptied slot, or appends.
// So loops over the slots by index may run while entities are announced; they skip empty slots.
class EntityGroup {
 public:
  explicit EntityGroup(int64_t bit);
  EntityGroup(const EntityGroup&) = delete;
  EntityGroup& operator=(const EntityGroup&) = delete;

  // The slots; each holds an entity or is null.
  const std::vector<Entity*>& groupEntities() const { return groupEntities_; }
  // The number of filled slots.
  int32_t grouCount() const { return grouCount_; }

  int64_t groupBit;

  // Stops listening to the table subscribed to (destroying the group does the same).
  void OnDestroy();

 private:
  void AddEntity(Entity* entity);
  void RemoveEntity(Entity* entity);

  std::vector<Entity*> groupEntities_;
  std::vector<int32_t> bannedIndexies;  // emptied slots, in the order they were emptied
  int32_t grouCount_ = 0;
  engine::Subscription addEntity_;
  engine::Subscription removeEntity_;
};

}  // namespace RuvoUtility
