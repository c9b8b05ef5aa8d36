/*
 * Looks up type descriptions and uses them to clone objects and redirect their references. A clone
 * first shares the source's pointers; the remap step comes later, once the caller's CloneMap is
 * filled.
 */
#include "engine/scene/reflection.h"

#include <stdexcept>

namespace engine {

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
  // The type's own fields come before its bases', so a derived field hides a base field of the
  // same name.
  for (const TypeInfo* t = this; t != nullptr; t = t->base) {
    for (auto& field : t->fields) {
      if (field.name == fieldName) {
        return &field;
      }
    }
  }
  return nullptr;
}

std::unique_ptr<Object> TypeInfo::CloneObject(const Object& source) const {
  // The source's dynamic type decides what is built, whichever TypeInfo the call is made on.
  const TypeInfo& concrete = source.GetTypeInfo();
  if (!concrete.create) {
    throw std::logic_error("cannot clone an object of abstract type " + concrete.name);
  }
  std::unique_ptr<Object> copy = concrete.create();
  concrete.ForEachField([&](const FieldInfo& field) { field.copy(source, *copy); });
  return copy;
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Register(TypeInfo* type) {
  types_[type->name] = type;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

namespace reflection_detail {

void RemapRecord(Record& record, const CloneMap& map) {
  record.GetTypeInfo().ForEachField([&](const FieldInfo& field) {
    // Plain values and asset references have no remap; a nested record list has one that leads
    // back here.
    if (field.remap) {
      field.remap(record, map);
    }
  });
}

}  // namespace reflection_detail
}  // namespace engine
