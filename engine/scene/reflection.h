#pragma once

// What a registration file needs to build a reflected type: the field kinds of C++ types, the
// builder and LT_REFLECT.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/quat.h"
#include "engine/core/vec.h"
#include "engine/scene/reflected.h"
#include "engine/scene/type_info.h"

namespace engine {

namespace reflection_detail {

// True when T's Update (or FixedUpdate) is Component's own empty one: `&T::Update` names the
// member of the most derived class that declares it. An overload set or a member T hides from
// here counts as an override, so that such a type keeps its calls.
template <class T>
constexpr bool KeepsEmptyUpdate() {
  if constexpr (requires { &T::Update; }) {
    return std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
  } else {
    return false;
  }
}
template <class T>
constexpr bool KeepsEmptyFixedUpdate() {
  if constexpr (requires { &T::FixedUpdate; }) {
    return std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)(float)>;
  } else {
    return false;
  }
}

template <class F>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<int32_t> {
  static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
};
template <>
struct FieldTraits<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
};
template <>
struct FieldTraits<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
};
template <>
struct FieldTraits<Quat> {
  static constexpr FieldKind kind = FieldKind::Quat;
};
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<GameObject*> {
  static constexpr FieldKind kind = FieldKind::ObjectRef;
};
template <>
struct FieldTraits<Transform*> {
  static constexpr FieldKind kind = FieldKind::TransformRef;
};
template <class T>
requires std::is_base_of_v<Component, T>
struct FieldTraits<T*> {
  static constexpr FieldKind kind = FieldKind::ComponentRef;
  using Target = T;
};
template <class T>
requires std::is_base_of_v<Asset, T>
struct FieldTraits<T*> {
  static constexpr FieldKind kind = FieldKind::AssetRef;
  using Target = T;
};
template <class T>
requires std::is_base_of_v<Component, T>
struct FieldTraits<std::vector<T*>> {
  static constexpr FieldKind kind = FieldKind::ComponentRefList;
  using Target = T;
};
template <>
struct FieldTraits<RecordList> {
  static constexpr FieldKind kind = FieldKind::RecordList;
};
template <>
struct FieldTraits<std::vector<float>> {
  static constexpr FieldKind kind = FieldKind::FloatList;
};
template <>
struct FieldTraits<std::vector<Vec3>> {
  static constexpr FieldKind kind = FieldKind::Vec3List;
};

void RemapRecord(Record& record, const CloneMap& map);

}  // namespace reflection_detail

// Builds the TypeInfo of T field by field.
template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeInfo& info, const char* name) : info_(info) {
    info_.name = name;
    if constexpr (std::is_base_of_v<Asset, T>) {
      info_.category = TypeCategory::Asset;
    } else if constexpr (std::is_base_of_v<Record, T>) {
      info_.category = TypeCategory::Record;
    } else {
      static_assert(std::is_base_of_v<Component, T>, "reflected types derive from Object kinds");
      info_.category = TypeCategory::Component;
      info_.componentType = &typeid(T);
      info_.overridesUpdate = !reflection_detail::KeepsEmptyUpdate<T>();
      info_.overridesFixedUpdate = !reflection_detail::KeepsEmptyFixedUpdate<T>();
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info_.create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
    }
    info_.isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
  }

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = &TypeOf<B>();
    return *this;
  }

  template <class F>
  TypeBuilder& Field(const char* name, F T::*member) {
    using Traits = reflection_detail::FieldTraits<F>;
    FieldInfo f;
    f.name = name;
    f.kind = Traits::kind;
    f.address = [member](Object& o) -> void* { return &(static_cast<T&>(o).*member); };
    if constexpr (Traits::kind == FieldKind::RecordList) {
      f.copy = [member](const Object& from, Object& to) {
        auto& dst = static_cast<T&>(to).*member;
        dst.clear();
        for (auto& record : static_cast<const T&>(from).*member) {
          std::unique_ptr<Object> copy =
              record ? record->GetTypeInfo().CloneObject(*record) : nullptr;
          dst.emplace_back(static_cast<Record*>(copy.release()));
        }
      };
      f.remap = [member](Object& o, const CloneMap& map) {
        for (auto& record : static_cast<T&>(o).*member) {
          if (record) {
            reflection_detail::RemapRecord(*record, map);
          }
        }
      };
      f.appendRecord = [member](Object& o, std::unique_ptr<Record> r) {
        (static_cast<T&>(o).*member).push_back(std::move(r));
      };
    } else {
      f.copy = [member](const Object& from, Object& to) {
        static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
      };
    }
    if constexpr (Traits::kind == FieldKind::ObjectRef || Traits::kind == FieldKind::TransformRef ||
                  Traits::kind == FieldKind::ComponentRef) {
      f.remap = [member](Object& o, const CloneMap& map) {
        auto& p = static_cast<T&>(o).*member;
        p = map.Remap(p);
      };
    }
    if constexpr (Traits::kind == FieldKind::ComponentRefList) {
      f.remap = [member](Object& o, const CloneMap& map) {
        for (auto& p : static_cast<T&>(o).*member) {
          p = map.Remap(p);
        }
      };
    }
    if constexpr (Traits::kind == FieldKind::ObjectRef) {
      f.setObject = [member](Object& o, GameObject* g) { static_cast<T&>(o).*member = g; };
    }
    if constexpr (Traits::kind == FieldKind::TransformRef) {
      f.setTransform = [member](Object& o, Transform* t) { static_cast<T&>(o).*member = t; };
    }
    if constexpr (Traits::kind == FieldKind::ComponentRef || Traits::kind == FieldKind::AssetRef) {
      using Target = typename Traits::Target;
      f.targetType = &TypeOf<Target>();
      f.setTarget = [member](Object& o, Object* target) {
        static_cast<T&>(o).*member = dynamic_cast<Target*>(target);
      };
    }
    if constexpr (Traits::kind == FieldKind::ComponentRefList) {
      using Target = typename Traits::Target;
      f.targetType = &TypeOf<Target>();
      f.appendTarget = [member](Object& o, Object* target) {
        (static_cast<T&>(o).*member).push_back(dynamic_cast<Target*>(target));
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Limits of the value field declared just before (see FieldInfo): a range for a number (or
  // every number of a list), the names a string may take, the most entries a list may have.
  TypeBuilder& Range(double minimum, double maximum) {
    FieldInfo& field = Last("Range()");
    if (field.kind != FieldKind::Int && field.kind != FieldKind::Float &&
        field.kind != FieldKind::FloatList) {
      throw std::logic_error(info_.name + "." + field.name + ": only numbers have a range");
    }
    field.minimum = minimum;
    field.maximum = maximum;
    return *this;
  }
  TypeBuilder& OneOf(std::vector<std::string> names) {
    FieldInfo& field = Last("OneOf()");
    if (field.kind != FieldKind::String || names.empty()) {
      throw std::logic_error(info_.name + "." + field.name + ": only strings take a set of names");
    }
    field.allowedNames = std::move(names);
    return *this;
  }
  TypeBuilder& MaxItems(size_t count) {
    FieldInfo& field = Last("MaxItems()");
    if (field.kind != FieldKind::FloatList && field.kind != FieldKind::Vec3List &&
        field.kind != FieldKind::RecordList) {
      throw std::logic_error(info_.name + "." + field.name + ": only lists have a length limit");
    }
    field.maxItems = count;
    return *this;
  }

  // Marks the field declared just before as a reference the content must set; the content
  // loader checks it when it reads the object, once, for every type that declares it.
  TypeBuilder& Required() {
    FieldInfo& field = Last("Required()");
    const FieldKind kind = field.kind;
    if (kind != FieldKind::ObjectRef && kind != FieldKind::TransformRef &&
        kind != FieldKind::ComponentRef && kind != FieldKind::AssetRef &&
        kind != FieldKind::ComponentRefList) {
      throw std::logic_error(info_.name + "." + field.name + ": only references can be required");
    }
    field.required = true;
    return *this;
  }

 private:
  FieldInfo& Last(const char* what) {
    if (info_.fields.empty()) {
      throw std::logic_error(info_.name + ": " + what + " follows the Field it marks");
    }
    return info_.fields.back();
  }

  TypeInfo& info_;
};

}  // namespace engine

// Defines the reflection of TYPE under the content name NAME, in the type's .cpp:
//   LT_REFLECT(LevelComponent, "LevelComponent", t.Field("level", &LevelComponent::level);)
// The class body declares it with LT_REFLECT_DECLARE() (engine/scene/reflected.h). A type is known
// to the content loader once TypeOf<TYPE>() has run: each module lists its types in its
// Register...Types() function, because a static library drops object files that nothing references.
// The builder runs once, on first use; a field that refers to its own type (a Waypoint* in a
// Waypoint) reaches TypeOf<TYPE>() again while it runs and gets the storage being filled, whose
// address is all it keeps. Types are built on the main thread (the Register...Types functions).
#define LT_REFLECT(TYPE, NAME, BODY)                         \
  template <>                                                \
  const ::engine::TypeInfo& engine::TypeOf<TYPE>() {         \
    static ::engine::TypeInfo storage;                       \
    static bool started = false;                             \
    if (!started) {                                          \
      started = true;                                        \
      ::engine::TypeBuilder<TYPE> t(storage, NAME);          \
      BODY;                                                  \
      ::engine::TypeRegistry::Instance().Register(&storage); \
    }                                                        \
    return storage;                                          \
  }                                                          \
  const ::engine::TypeInfo& TYPE::GetTypeInfo() const {      \
    return ::engine::TypeOf<TYPE>();                         \
  }
