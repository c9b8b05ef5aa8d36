#pragma once

#include <memory>
#include <vector>

#include "engine/scene/reflected.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/mono_behavior_component.h"

namespace RuvoUtility {

// The authoring behaviour of an entity: its data records and the behaviour components that join
// it. The entity is built from these lists by the first ToEntity and owned by this behaviour, so
// it lives exactly as long as the scene object. A clone of the object copies the records by value
// and has no entity until its own ToEntity.
class EntityComponent : public MonoBehaviorComponent {
 public:
  LT_REFLECT_DECLARE()

  // The entity's data records, each stored with its concrete type; entries that are components
  // (IComponent) join the entity.
  engine::RecordList components;
  // Behaviour components on this or another scene object that join the entity.
  std::vector<MonoBehaviorComponent*> monoBehaviorComponents;

  // The entity of this object, built on the first call and returned unchanged afterwards (the
  // lists are not read again). Building announces nothing.
  Entity* ToEntity();

 private:
  std::unique_ptr<Entity> entity_;
};

}  // namespace RuvoUtility
