#pragma once

// The descriptions of reflected types, as the content loader and cloning read them. Types are
// built with engine/scene/reflection.h and declared with engine/scene/reflected.h.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"

namespace engine {

// What a reflected field holds; the content loader reads each kind from JSON and the scene's
// Instantiate copies and re-points fields by kind.
enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Quat,
  Color,
  ObjectRef,         // GameObject*
  TransformRef,      // Transform*
  ComponentRef,      // T* with T a Component type
  AssetRef,          // T* with T an Asset type
  ComponentRefList,  // std::vector<T*> with T a Component type
  RecordList,        // std::vector<std::unique_ptr<Record>>: typed records stored by value
  FloatList,         // std::vector<float>
  Vec3List,          // std::vector<Vec3>
};

// Maps source objects and components to their copies while a hierarchy is instantiated.
class CloneMap {
 public:
  void Add(const void* source, void* copy) { map_[source] = copy; }
  GameObject* Remap(GameObject* p) const { return Find(p); }
  Transform* Remap(Transform* p) const {
    if (p == nullptr) {
      return nullptr;
    }
    GameObject* go = Find(p->gameObject());
    return go != nullptr ? &go->transform() : p;
  }
  template <class T>
  requires std::is_base_of_v<Component, T> T* Remap(T* p) const {
    if (p == nullptr) {
      return nullptr;
    }
    auto it = map_.find(static_cast<const Component*>(p));
    return it == map_.end() ? p : static_cast<T*>(static_cast<Component*>(it->second));
  }

 private:
  template <class T>
  T* Find(T* p) const {
    auto it = map_.find(p);
    return it == map_.end() ? p : static_cast<T*>(it->second);
  }
  std::unordered_map<const void*, void*> map_;
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  // A reference the content must set (TypeBuilder::Required): the loader refuses content that
  // leaves it out or null, or, for a list, leaves it empty or with a null entry.
  bool required = false;
  // What a value field may hold (TypeBuilder::Range, OneOf, MaxItems), declared once for the
  // loader and the schema generator alike. A range holds for an Int or Float field and for every
  // entry of a FloatList; allowed names for a String; maxItems (0: no limit) for a list.
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::vector<std::string> allowedNames;
  size_t maxItems = 0;
  // For references and lists of them: the type a target must be (null for objects/transforms).
  const TypeInfo* targetType = nullptr;
  // Address of the field inside an object of the owning type (for the value kinds).
  std::function<void*(Object&)> address;
  // Copies the field's value from one object to another of the owning type; records are copied
  // deeply (a new record of the same concrete type with its fields copied).
  std::function<void(const Object& from, Object& to)> copy;
  // Re-points references (and references inside records) through the map.
  std::function<void(Object&, const CloneMap&)> remap;
  // Reference setters used by the loader; the target was checked against targetType.
  std::function<void(Object&, GameObject*)> setObject;
  std::function<void(Object&, Transform*)> setTransform;
  std::function<void(Object&, Object*)> setTarget;     // component or asset reference
  std::function<void(Object&, Object*)> appendTarget;  // component reference list
  std::function<void(Object&, std::unique_ptr<Record>)> appendRecord;
};

// What breaks `field`'s declared limits in `object`'s value of it, worded for a content message
// ("expected a number from 0 to 1, got 3"), or empty. `where` gets the JSON path below the field
// ("[2]" for a list entry, else empty).
std::string FieldLimitProblem(const FieldInfo& field, const Object& object, std::string& where);

enum class TypeCategory { Component, Record, Asset };

class TypeInfo {
 public:
  std::string name;
  TypeCategory category = TypeCategory::Component;
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;  // own fields only; see ForEachField for inherited ones
  // Null for abstract types.
  std::function<std::unique_ptr<Object>()> create;
  // Whether an Object* is of this type (exact or derived).
  std::function<bool(const Object&)> isInstance;
  // Component types: the C++ type described, and whether it (or a class between it and
  // Component) overrides Update and FixedUpdate. The scene's walks leave out the calls that
  // reach only Component's empty ones; a component whose exact type is not the one described
  // here (a derived class with no description of its own) always gets them.
  const std::type_info* componentType = nullptr;
  bool overridesUpdate = true;
  bool overridesFixedUpdate = true;

  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
      if (t == &other) {
        return true;
      }
    }
    return false;
  }
  // Fields of the base types first, then the type's own.
  template <class F>
  void ForEachField(F&& f) const {
    if (base != nullptr) {
      base->ForEachField(f);
    }
    for (auto& field : fields) {
      f(field);
    }
  }
  const FieldInfo* FindField(const std::string& fieldName) const;

  // A new object of the same concrete type as `source` with every field copied.
  std::unique_ptr<Object> CloneObject(const Object& source) const;
};

// Every reflected type by name. Types register themselves at static-initialisation time through
// LT_REFLECT (engine/scene/reflection.h), so adding a type to the content format is one
// declaration.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  void Register(TypeInfo* type);
  const TypeInfo* Find(const std::string& name) const;
  const std::unordered_map<std::string, TypeInfo*>& all() const { return types_; }

 private:
  std::unordered_map<std::string, TypeInfo*> types_;
};

// The TypeInfo of T; each reflected type defines TypeOf<T> with LT_REFLECT.
template <class T>
const TypeInfo& TypeOf();

}  // namespace engine
