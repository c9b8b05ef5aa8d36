#pragma once

#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "framework/ecs/component_group.h"

namespace RuvoUtility {

class Entity;

// The process-wide registry of component types: ids 0, 1, 2... in the order of the list the
// program supplies, each with one bit of a 64-bit mask, and the slots of the group types.
// Built once by the first Init and never changed afterwards. Types are keyed by their exact
// runtime type; a base class has no id.
class ECSDefinition {
 public:
  ECSDefinition() = delete;

  // The most component types a 64-bit mask can tell apart.
  static constexpr int32_t kMaxComponentTypes = 64;

  // Number of component types: the length of every entity's `components` array.
  static inline int32_t TypeNumbers = 0;
  // Number of group types: the length of every entity's `groupIds` array.
  static inline int32_t groupNumbers = 0;

  // The component types in id order, to be given before the first Init. Throws
  // std::length_error beyond 64 types, std::invalid_argument on a type listed twice, and
  // std::logic_error when called after Init with a different list (the ids are fixed by then).
  static void SetComponentTypes(std::vector<std::type_index> types);
  // The group types in slot order (none in the game), before the first Init; same rules.
  static void SetComponentGroupTypes(std::vector<ComponentGroupType> types);

  // Builds the tables from the lists above; only the first call in the process does anything.
  static void Init();
  static bool initialized() { return initialized_; }

  // Lookups throw std::out_of_range naming the type when it is not registered (also a base
  // such as MonoBehaviorComponent, and any type before Init).
  static int32_t GetComponentId(std::type_index type);
  template <class T>
  static int32_t GetComponentId() {
    if (initialized_) {
      // Ids never change after Init: each type is looked up (hashing its name) once. A type
      // that is not registered throws here every time, as the static is then left unset.
      static const int32_t id = GetComponentId(std::type_index(typeid(T)));
      return id;
    }
    return GetComponentId(std::type_index(typeid(T)));
  }
  static int64_t GetComponentBit(std::type_index type);
  template <class T>
  static int64_t GetComponentBit() {
    return GetComponentBit(std::type_index(typeid(T)));
  }
  static int32_t GetComponentGroupIDSlot(std::type_index type);

  // The group types in slot order, as registered at Init.
  static const std::vector<ComponentGroupType>& ComponentGroupTypes();

  // Whether the entity carries every bit of `bit`; a zero mask is always true.
  static bool IsGroup(const Entity& entity, int64_t bit);
  static bool IsGroup(const Entity* entity, int64_t bit) { return IsGroup(*entity, bit); }

 private:
  static void SetupEntityIDTables();
  static void SetupComponentGroup();

  static inline bool initialized_ = false;
};

}  // namespace RuvoUtility
