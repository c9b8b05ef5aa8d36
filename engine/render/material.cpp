/*
 * Holds a material's named floats and turns its shader name into a kind. Reads and writes of a
 * float go through Find, a linear search that takes the first match, so names need to be unique.
 * Lookups tolerate bad authored data by skipping it or falling back, while Validate applies
 * stricter rules and reports the first problem it meets.
 */
#include "engine/render/material.h"
#include "engine/scene/reflection.h"

#include <memory>

namespace engine {

LT_REFLECT(MaterialFloat, "MaterialFloat",
           t.Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);)

LT_REFLECT(Material, "Material",
           t.Field("color", &Material::color)
               .Field("shader", &Material::shader)
               .Field("emission", &Material::emission)
               .Field("ground", &Material::ground)
               .Field("floats", &Material::floats);)

bool ParseShaderKind(std::string_view name, ShaderKind& out) {
  struct Entry {
    std::string_view name;
    ShaderKind kind;
  };
  static constexpr Entry kShaders[] = {
      {"lit", ShaderKind::Lit},   {"unlit", ShaderKind::Unlit}, {"gauge", ShaderKind::Gauge},
      {"line", ShaderKind::Line}, {"hole", ShaderKind::Hole},   {"particle", ShaderKind::Particle},
  };
  // The match is exact and case-sensitive. On failure the output is left untouched, which
  // shaderKind relies on for its default.
  for (const Entry& e : kShaders) {
    if (e.name == name) {
      out = e.kind;
      return true;
    }
  }
  return false;
}

// The returned pointer stays owned by the list. It is mutable although the method is const,
// because SetFloat writes through it.
MaterialFloat* Material::Find(std::string_view name) const {
  const TypeInfo& floatType = TypeOf<MaterialFloat>();
  for (const auto& record : floats) {
    // Comparing type identity makes the static_cast valid; empty slots and records of another type
    // are passed over.
    if (record && &record->GetTypeInfo() == &floatType) {
      auto* property = static_cast<MaterialFloat*>(record.get());
      if (property->name == name) {
        return property;
      }
    }
  }
  return nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
  if (MaterialFloat* property = Find(name)) {
    property->value = value;
    return;
  }
  auto property = std::make_unique<MaterialFloat>();
  property->name = std::string(name);
  property->value = value;
  floats.push_back(std::move(property));
}

float Material::GetFloat(std::string_view name) const {
  return GetFloat(name, 0);
}

float Material::GetFloat(std::string_view name, float fallback) const {
  const MaterialFloat* property = Find(name);
  // The fallback applies only when the property is absent; a stored 0 is returned as 0.
  return property != nullptr ? property->value : fallback;
}

bool Material::HasFloat(std::string_view name) const {
  return Find(name) != nullptr;
}

ShaderKind Material::shaderKind() const {
  // Lit is set beforehand because the parse result is ignored and an unknown name leaves this
  // value in place.
  ShaderKind kind = ShaderKind::Lit;
  ParseShaderKind(shader, kind);
  return kind;
}

std::string Material::Validate() const {
  ShaderKind kind;
  if (!ParseShaderKind(shader, kind)) {
    return "shader: expected a shader (lit, unlit, gauge, line, hole or particle), got \"" +
           shader + "\"";
  }
  const TypeInfo& floatType = TypeOf<MaterialFloat>();
  for (size_t i = 0; i < floats.size(); ++i) {
    const std::string field = "floats[" + std::to_string(i) + "]: ";
    if (!floats[i] || &floats[i]->GetTypeInfo() != &floatType) {
      return field + "expected a record of type MaterialFloat, got " +
             (floats[i] ? "a " + floats[i]->GetTypeInfo().name : std::string("none"));
    }
    const auto& property = static_cast<const MaterialFloat&>(*floats[i]);
    if (property.name.empty()) {
      return field + "expected a float property with a name, got an empty name";
    }
    // Records before i have already passed the type check, so the cast needs no check here. With
    // the names "_Range", "_Depth", "_Range", i = 2 stops at j = 0 and reports floats[2] as
    // clashing with floats[0].
    for (size_t j = 0; j < i; ++j) {
      if (static_cast<const MaterialFloat&>(*floats[j]).name == property.name) {
        return field + "expected a name no other float property has, got \"" + property.name +
               "\", the name of floats[" + std::to_string(j) + "]";
      }
    }
  }
  return {};
}

}  // namespace engine
