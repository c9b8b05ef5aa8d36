/*
 * Makes group instances from a prototype, calling Init before the caller receives the instance.
 */
#include "framework/ecs/component_group.h"

namespace RuvoUtility {

std::unique_ptr<ComponentGroup> ComponentGroup::CreateNewGroup(Entity* _entity) {
  entity = _entity;
  std::unique_ptr<ComponentGroup> instance = CreateInstance();
  instance->Init(_entity);
  return instance;
}

}  // namespace RuvoUtility
