#include "framework/ecs/entity_component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"

namespace RuvoUtility {

Entity* EntityComponent::ToEntity() {
  if (owner() != nullptr) {
    return owner();
  }
  entity_ = std::make_unique<Entity>();
  Entity* entity = entity_.get();
  entity->gameObject = gameObject();
  entity->transform = transform();

  // The authoring behaviour takes the EntityComponent slot, so the entity leads back to it.
  setOwner(entity);
  entity->AddComponent(this);

  // Counts are taken once: a component's adoption never changes the lists, but the loop must
  // not depend on that. Empty entries and records that cannot join an entity are skipped.
  size_t recordCount = components.size();
  for (size_t i = 0; i < recordCount; ++i) {
    if (auto* component = dynamic_cast<IComponent*>(components[i].get())) {
      entity->AddComponent(component);
      component->setOwner(entity);
    }
  }
  size_t behaviourCount = monoBehaviorComponents.size();
  for (size_t i = 0; i < behaviourCount; ++i) {
    if (MonoBehaviorComponent* component = monoBehaviorComponents[i]) {
      entity->AddComponent(component);
      component->setOwner(entity);
    }
  }
  return entity;
}

}  // namespace RuvoUtility

LT_REFLECT(RuvoUtility::EntityComponent, "EntityComponent",
           t.Base<RuvoUtility::MonoBehaviorComponent>()
               .Field("components", &RuvoUtility::EntityComponent::components)
               .Field("monoBehaviorComponents",
                      &RuvoUtility::EntityComponent::monoBehaviorComponents);)
