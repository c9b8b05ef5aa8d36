/*
 * Fills and empties an entity's component slots and keeps its bit mask in step with them. The
 * registry supplies the slot index and the bit for each type, and list queries are folded into one
 * mask for the inline HasComponents test.
 */
#include "framework/ecs/entity.h"

#include <stdexcept>
#include <typeinfo>

namespace RuvoUtility {
namespace {

// Types with ids 0 and 2 give 1 | 4 = 5. An unregistered type throws rather than counting as
// absent.
template <class Range>
int64_t MaskOf(const Range& types) {
  int64_t mask = 0;
  for (std::type_index type : types) {
    mask |= ECSDefinition::GetComponentBit(type);
  }
  return mask;
}

}  // namespace

Entity::Entity() {
  // The slot arrays are sized once; an entity made before the registry would have none.
  if (!ECSDefinition::initialized()) {
    throw std::logic_error("Entity built before ECSDefinition::Init");
  }
  components.assign(static_cast<size_t>(ECSDefinition::TypeNumbers), nullptr);
  groupIds.assign(static_cast<size_t>(ECSDefinition::groupNumbers), 0);
}

void Entity::AddComponent(IComponent* component) {
  std::type_index type(typeid(*component));
  int32_t id = ECSDefinition::GetComponentId(type);
  int64_t bit = ECSDefinition::GetComponentBit(type);
  components[static_cast<size_t>(id)] = component;
  component->setOwner(this);
  bits_ |= bit;
}

void Entity::RemoveComponent(IComponent* component) {
  // Dereferencing makes typeid yield the runtime type, not IComponent; a null pointer throws
  // std::bad_typeid.
  std::type_index type(typeid(*component));
  int32_t id = ECSDefinition::GetComponentId(type);
  int64_t bit = ECSDefinition::GetComponentBit(type);
  bits_ &= ~bit;
  components[static_cast<size_t>(id)] = nullptr;
}

bool Entity::HasComponents(std::initializer_list<std::type_index> types) const {
  return HasComponents(MaskOf(types));
}

bool Entity::HasComponents(const std::vector<std::type_index>& types) const {
  return HasComponents(MaskOf(types));
}

}  // namespace RuvoUtility
