/*
 * Turns two ordered type lists into lookup tables from type to number. The setters check and store
 * the lists, Init builds the tables from them once, and the lookups then only read. A type's
 * position in its list is its number, so list order decides component ids, mask bits and group
 * slots alike. The lists must be in place before Init, because a later setter call can only
 * confirm what is already stored.
 */
#include "framework/ecs/ecs_definition.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "framework/ecs/entity.h"

namespace RuvoUtility {
namespace {

// The lists the program supplies, and the tables Init builds from them.
struct Registry {
  std::vector<std::type_index> componentTypes;
  std::vector<ComponentGroupType> groupTypes;
  std::unordered_map<std::type_index, int32_t> entityIdTable;
  std::unordered_map<std::type_index, int64_t> entityBitTable;
  std::unordered_map<std::type_index, int32_t> groupIdSlotTable;
};

// The static is constructed on the first call, so the registry is usable even from another file's
// static initialiser.
Registry& registry() {
  static Registry r;
  return r;
}

std::string TypeName(std::type_index type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If demangling
  // fails, the raw name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : type.name();
}

[[noreturn]] void ThrowNotRegistered(const char* what, std::type_index type) {
  throw std::out_of_range(std::string("ECSDefinition: ") + what + " type " + TypeName(type) +
                          " is not registered");
}

// Checks size first, then duplicates; `key` extracts the type from an entry. It throws before the
// setters store anything, so a refused list leaves the previous one in place.
template <class List, class Key>
void CheckList(const List& types, Key key, int32_t limit, const char* what) {
  if (static_cast<int64_t>(types.size()) > limit) {
    throw std::length_error(std::string("ECSDefinition: ") + std::to_string(types.size()) + " " +
                            what + " types, at most " + std::to_string(limit) + " fit the mask");
  }
  std::unordered_set<std::type_index> seen;
  for (const auto& entry : types) {
    if (!seen.insert(key(entry)).second) {
      throw std::invalid_argument(std::string("ECSDefinition: ") + what + " type " +
                                  TypeName(key(entry)) + " is listed twice");
    }
  }
}

}  // namespace

void ECSDefinition::SetComponentTypes(std::vector<std::type_index> types) {
  CheckList(
      types, [](std::type_index t) { return t; }, kMaxComponentTypes, "component");
  if (initialized_) {
    // The comparison includes order: the same types rearranged would mean different ids, so they
    // are refused too.
    if (types != registry().componentTypes) {
      throw std::logic_error(
          "ECSDefinition: the component types cannot change once the registry is initialised");
    }
    return;
  }
  registry().componentTypes = std::move(types);
}

void ECSDefinition::SetComponentGroupTypes(std::vector<ComponentGroupType> types) {
  auto key = [](const ComponentGroupType& g) { return g.type; };
  // Group slots index an int32 array; no mask limits them.
  CheckList(types, key, INT32_MAX, "group");
  if (initialized_) {
    const auto& current = registry().groupTypes;
    bool same = types.size() == current.size();
    for (size_t i = 0; same && i < types.size(); ++i) {
      // Only the types are compared; a different `create` under the same type passes, and the
      // stored list is kept.
      same = types[i].type == current[i].type;
    }
    if (!same) {
      throw std::logic_error(
          "ECSDefinition: the group types cannot change once the registry is initialised");
    }
    return;
  }
  registry().groupTypes = std::move(types);
}

void ECSDefinition::Init() {
  if (initialized_) {
    return;
  }
  initialized_ = true;
  SetupEntityIDTables();
  SetupComponentGroup();
}

void ECSDefinition::SetupEntityIDTables() {
  Registry& r = registry();
  r.entityIdTable.clear();
  r.entityBitTable.clear();
  TypeNumbers = static_cast<int32_t>(r.componentTypes.size());
  for (int32_t id = 0; id < TypeNumbers; ++id) {
    std::type_index type = r.componentTypes[static_cast<size_t>(id)];
    r.entityIdTable.emplace(type, id);
    // Bit and id stay paired: id 0 gives mask 1, id 3 gives mask 8.
    r.entityBitTable.emplace(type, int64_t{1} << id);
  }
}

void ECSDefinition::SetupComponentGroup() {
  Registry& r = registry();
  r.groupIdSlotTable.clear();
  for (size_t slot = 0; slot < r.groupTypes.size(); ++slot) {
    r.groupIdSlotTable.emplace(r.groupTypes[slot].type, static_cast<int32_t>(slot));
  }
  // Equals the list's length, since the setter refuses duplicates that would collapse into one
  // table entry.
  groupNumbers = static_cast<int32_t>(r.groupIdSlotTable.size());
}

int32_t ECSDefinition::GetComponentId(std::type_index type) {
  const auto& table = registry().entityIdTable;
  auto it = table.find(type);
  if (it == table.end()) {
    ThrowNotRegistered("component", type);
  }
  return it->second;
}

int64_t ECSDefinition::GetComponentBit(std::type_index type) {
  const auto& table = registry().entityBitTable;
  auto it = table.find(type);
  if (it == table.end()) {
    ThrowNotRegistered("component", type);
  }
  return it->second;
}

int32_t ECSDefinition::GetComponentGroupIDSlot(std::type_index type) {
  const auto& table = registry().groupIdSlotTable;
  auto it = table.find(type);
  if (it == table.end()) {
    ThrowNotRegistered("group", type);
  }
  return it->second;
}

const std::vector<ComponentGroupType>& ECSDefinition::ComponentGroupTypes() {
  // Before Init the result is empty even if a list was supplied, so callers never see a group type
  // that has no slot yet.
  static const std::vector<ComponentGroupType> none;
  return initialized_ ? registry().groupTypes : none;
}

bool ECSDefinition::IsGroup(const Entity& entity, int64_t bit) {
  // Keeps the wanted bits the entity lacks. With mask 5 and entity bits 1, 5 & ~1 leaves 4, so the
  // answer is false.
  return (bit & ~entity.bits()) == 0;
}

}  // namespace RuvoUtility
