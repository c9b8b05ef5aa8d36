/*
 * Names five component types explicitly, with one engine::TypeOf call each; the base
 * MonoBehaviorComponent comes before EntityComponent, whose reflection refers to it.
 */
#include "framework/ecs/framework_types.h"

#include "engine/scene/reflection.h"
#include "framework/ecs/collision_component.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/life_time_component.h"
#include "framework/ecs/mono_behavior_component.h"
#include "framework/ecs/trigger_component.h"

namespace RuvoUtility {

void RegisterFrameworkTypes() {
  engine::TypeOf<MonoBehaviorComponent>();
  engine::TypeOf<EntityComponent>();
  engine::TypeOf<CollisionComponent>();
  engine::TypeOf<TriggerComponent>();
  engine::TypeOf<LifeTimeComponent>();
}

}  // namespace RuvoUtility
