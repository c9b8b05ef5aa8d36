#pragma once

#include <cstdint>
#include <initializer_list>
#include <typeindex>
#include <vector>

#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/i_component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace RuvoUtility {

// What the systems work on: a scene object, its transform, one slot per registered component
// type and the mask of filled slots. Refers to all of these and owns none of them; it is owned
// by the EntityComponent it was built from and lives as long as that scene object.
class Entity {
 public:
  // Sizes the slot arrays from the registry; throws std::logic_error before ECSDefinition::Init.
  Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  engine::GameObject* gameObject = nullptr;
  engine::Transform* transform = nullptr;
  // Slot i holds the component whose exact type has id i, or null. Never resized.
  std::vector<IComponent*> components;
  // Per group type, the index of this entity's instance in that type's chunk.
  std::vector<int32_t> groupIds;

  // The bits of the filled slots.
  int64_t bits() const { return bits_; }

  // Puts the component into the slot of its exact type (replacing the slot's content, whose
  // owner stays as it was), makes this entity its owner and sets the type's bit. An unregistered
  // type throws before anything changes.
  void AddComponent(IComponent* component);
  // Clears the bit and the slot of the component's exact type, whatever the slot holds; the
  // component's owner stays as it was.
  void RemoveComponent(IComponent* component);

  // The component in T's slot, or null. T is a registered concrete type.
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(components[static_cast<size_t>(ECSDefinition::GetComponentId<T>())]);
  }

  // Whether every bit of the mask is set; a zero mask is true.
  bool HasComponents(int64_t targetbits) const { return (targetbits & ~bits_) == 0; }
  // Whether the entity carries every listed type; an empty list is true.
  bool HasComponents(std::initializer_list<std::type_index> types) const;
  bool HasComponents(const std::vector<std::type_index>& types) const;

 private:
  int64_t bits_ = 0;
};

}  // namespace RuvoUtility
