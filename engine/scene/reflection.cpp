/*
 * Implements the run-time side of reflection: finding fields, cloning objects, checking authored
 * limits and looking types up by name. It knows objects only through the FieldInfo accessors that
 * TypeBuilder created, so a field's kind must match the real member type behind its address.
 * Cloning and remapping are separate steps: CloneObject copies values, and RemapRecord later
 * redirects references inside records.
 */
#include "engine/scene/reflection.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace engine {

// Searches the type itself before its bases, so a derived field hides a base field of the same
// name.
const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base) {
    for (auto& field : t->fields) {
      if (field.name == fieldName) {
        return &field;
      }
    }
  }
  return nullptr;
}

// The source's own type decides what is created, not the TypeInfo this is called on, so a clone
// through a base description is not sliced. Members that are not reflected keep what the default
// constructor gave them, and copied references still point at the source's targets.
std::unique_ptr<Object> TypeInfo::CloneObject(const Object& source) const {
  const TypeInfo& concrete = source.GetTypeInfo();
  if (!concrete.create) {
    throw std::logic_error("cannot clone an object of abstract type " + concrete.name);
  }
  std::unique_ptr<Object> copy = concrete.create();
  concrete.ForEachField([&](const FieldInfo& field) { field.copy(source, *copy); });
  return copy;
}

namespace {

// A limit or a value as an author wrote it: 0.005, 8000, -24.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Both limits are inclusive, and NaN fails the comparisons and is reported. The limits are
// dereferenced unchecked, so callers must first make sure that both are set.
std::string RangeProblem(const FieldInfo& field, double value) {
  if (value >= *field.minimum && value <= *field.maximum) {
    return {};
  }
  return std::string(field.kind == FieldKind::Int ? "expected an integer from "
                                                  : "expected a number from ") +
         Number(*field.minimum) + " to " + Number(*field.maximum) + ", got " + Number(value);
}

std::string NamesProblem(const FieldInfo& field, const std::string& value) {
  std::string expected;
  for (size_t i = 0; i < field.allowedNames.size(); ++i) {
    if (field.allowedNames[i] == value) {
      return {};
    }
    // Three names read as "a", "b" or "c": commas between the earlier ones and " or " before the
    // last.
    expected += i == 0 ? "" : i + 1 == field.allowedNames.size() ? " or " : ", ";
    expected += "\"" + field.allowedNames[i] + "\"";
  }
  return "expected " + expected + ", got \"" + value + "\"";
}

size_t ListSize(const FieldInfo& field, Object& object) {
  switch (field.kind) {
    case FieldKind::FloatList:
      return static_cast<std::vector<float>*>(field.address(object))->size();
    case FieldKind::Vec3List:
      return static_cast<std::vector<Vec3>*>(field.address(object))->size();
    case FieldKind::RecordList:
      return static_cast<RecordList*>(field.address(object))->size();
    default:
      return 0;
  }
}

}  // namespace

// Returns the first problem found, or an empty string. `where` is set only for a bad list element,
// such as "[2]" for the third number, and is cleared first so that a reused string carries no old
// index.
std::string FieldLimitProblem(const FieldInfo& field, const Object& constObject,
                              std::string& where) {
  where.clear();
  // The accessors take a mutable object; nothing here writes through them.
  Object& object = const_cast<Object&>(constObject);
  // Zero means no length limit. The length is tested before the elements, so an overlong list is
  // reported as such even if its numbers are also out of range.
  if (field.maxItems > 0) {
    const size_t size = ListSize(field, object);
    if (size > field.maxItems) {
      return "expected at most " + std::to_string(field.maxItems) + " entries, got " +
             std::to_string(size);
    }
  }
  if (!field.allowedNames.empty() && field.kind == FieldKind::String) {
    return NamesProblem(field, *static_cast<const std::string*>(field.address(object)));
  }
  if (!field.minimum || !field.maximum) {
    return {};
  }
  switch (field.kind) {
    case FieldKind::Int:
      return RangeProblem(field, *static_cast<const int32_t*>(field.address(object)));
    case FieldKind::Float:
      return RangeProblem(field, *static_cast<const float*>(field.address(object)));
    case FieldKind::FloatList: {
      const auto& list = *static_cast<const std::vector<float>*>(field.address(object));
      for (size_t i = 0; i < list.size(); ++i) {
        if (std::string problem = RangeProblem(field, list[i]); !problem.empty()) {
          where = "[" + std::to_string(i) + "]";
          return problem;
        }
      }
      return {};
    }
    default:
      return {};
  }
}

// Built on first use, so a type can register whatever the order of static initialisation.
TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

// Stores the pointer without owning it, so the TypeInfo must outlive the registry's use of it, as
// LT_REFLECT's static storage does. Registering a name again replaces the earlier entry.
void TypeRegistry::Register(TypeInfo* type) {
  types_[type->name] = type;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

namespace reflection_detail {

// Fields without a remap function, such as numbers and shared assets, stay as copied. A record
// list's remap calls back into this function, so nested records are reached too.
void RemapRecord(Record& record, const CloneMap& map) {
  record.GetTypeInfo().ForEachField([&](const FieldInfo& field) {
    if (field.remap) {
      field.remap(record, map);
    }
  });
}

}  // namespace reflection_detail
}  // namespace engine
