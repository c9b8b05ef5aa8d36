/*
 * Keeps one group instance per matching entity in a list. AddEntity writes the instance's index
 * into the entity's `groupIds` at this chunk's slot, and RemoveEntity uses it to find the entry
 * without a search.
 */
#include "framework/ecs/component_chunks.h"

#include "framework/ecs/entity.h"

namespace RuvoUtility {

// `bits` is declared before `model`, so the mask is read before the prototype is moved away.
ComponentChunks::ComponentChunks(std::unique_ptr<ComponentGroup> groupModel, int32_t _groupID)
    : groupSlotId(_groupID), bits(groupModel->GetTargetBits()), model(std::move(groupModel)) {}

bool ComponentChunks::IsTarget(const Entity& entity) const {
  return entity.HasComponents(bits);
}

void ComponentChunks::AddEntity(Entity* entity) {
  if (!IsTarget(*entity)) {
    return;
  }
  ++groupnumbers;
  std::unique_ptr<ComponentGroup> instance = model->CreateNewGroup(entity);
  // The index is the size before the push, and both lists must grow together to stay aligned.
  entity->groupIds[static_cast<size_t>(groupSlotId)] = static_cast<int32_t>(groups.size());
  groups.push_back(std::move(instance));
  entryEntities_.push_back(entity);
}

void ComponentChunks::RemoveEntity(Entity* entity) {
  if (!IsTarget(*entity)) {
    return;
  }
  // A fresh entity's index is 0, which may be another entity's entry: check whose it is.
  size_t index = static_cast<size_t>(entity->groupIds[static_cast<size_t>(groupSlotId)]);
  if (index >= groups.size() || groups[index] == nullptr || entryEntities_[index] != entity) {
    return;
  }
  --groupnumbers;
  groups[index].reset();
  entryEntities_[index] = nullptr;
}

}  // namespace RuvoUtility
