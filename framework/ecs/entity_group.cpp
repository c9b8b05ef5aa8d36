#include "framework/ecs/entity_group.h"

#include <cassert>

#include "framework/ecs/entity.h"
#include "framework/events/channel_table.h"
#include "framework/events/game_event.h"

namespace RuvoUtility {

EntityGroup::EntityGroup(int64_t bit) : groupBit(bit) {
  GameEvent& events = *ChannelTable::current();
  addEntity_ = events.onAddEntity.Subscribe(this, &EntityGroup::AddEntity);
  removeEntity_ = events.onRemoveEntity.Subscribe(this, &EntityGroup::RemoveEntity);
}

void EntityGroup::OnDestroy() {
  addEntity_.Reset();
  removeEntity_.Reset();
}

void EntityGroup::AddEntity(Entity* entity) {
  assert(entity != nullptr && "an announced entity is never null");
  if (!entity->HasComponents(groupBit)) {
    return;
  }
  ++grouCount_;
  if (bannedIndexies.empty()) {
    groupEntities_.push_back(entity);
    return;
  }
  groupEntities_[static_cast<size_t>(bannedIndexies.back())] = entity;
  bannedIndexies.pop_back();
}

void EntityGroup::RemoveEntity(Entity* entity) {
  assert(entity != nullptr && "an announced entity is never null");
  if (!entity->HasComponents(groupBit)) {
    return;
  }
  // A removal is accepted only for an entity that holds a slot, so that the count always equals
  // the number of filled slots and every emptied index is named once.
  for (size_t i = 0; i < groupEntities_.size(); ++i) {
    if (groupEntities_[i] == entity) {
      --grouCount_;
      groupEntities_[i] = nullptr;
      bannedIndexies.push_back(static_cast<int32_t>(i));
      return;
    }
  }
}

}  // namespace RuvoUtility
