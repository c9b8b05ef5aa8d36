/*
 * Turns the JSON value of a reference field into a Reference record and throws on the first thing
 * that does not fit the field's kind. Only the written form and the named component type are
 * examined here, so the result says nothing about whether the target exists. The JSON path is
 * stored along with the texts because errors found later, when the target is looked up, must still
 * point at the same spot in the file.
 */
#include "engine/content/file_loader.h"

#include "engine/content/content_path.h"
#include "engine/content/type_names.h"
#include "engine/content/value_reader.h"

// The shape of one reference value, checked when the file is read; its target is looked up in
// pass 2 (file_loader_resolve.cpp).

namespace engine::content_detail {

FileLoader::Reference FileLoader::ParseRef(const FieldInfo& field, const Json& v,
                                           const std::string& path) const {
  Reference reference;
  reference.path = path;
  // A null reference keeps the default in every other member, so code that uses the record must
  // test `null` before it reads an empty `ref` as a root object.
  if (v.is_null()) {
    reference.null = true;
    return reference;
  }
  const bool assetRef = field.kind == FieldKind::AssetRef;
  const bool componentRef =
      field.kind == FieldKind::ComponentRef || field.kind == FieldKind::ComponentRefList;
  if (!v.is_object()) {
    Fail(file_, path,
         std::string("expected a reference ") + RefForm(field.kind) + " or null, got " +
             Describe(v));
  }
  std::string componentName;
  bool hasComponent = false;
  for (auto& [key, value] : v.items()) {
    std::string keyPath = JoinKey(path, key);
    // The field's kind decides the keys: "component" passes for a component field but is an
    // unknown key for an object or transform field.
    bool allowed = assetRef
                       ? key == "asset"
                       : (key == "ref" || key == "prefab" || (componentRef && key == "component"));
    if (!allowed) {
      Fail(file_, keyPath,
           "unknown key \"" + key + "\" in a reference (expected " + RefForm(field.kind) + ")");
    }
    std::string text = ReadString(value, file_, keyPath);
    if (key == "ref") {
      // Presence is kept apart from the text because "" is a meaningful path: it names the root of
      // a template or prefab.
      reference.hasRef = true;
      reference.ref = std::move(text);
    } else if (key == "prefab" || key == "asset") {
      if (std::string problem = ContentPathProblem(text); !problem.empty()) {
        Fail(file_, keyPath, problem);
      }
      (key == "prefab" ? reference.prefab : reference.asset) = std::move(text);
    } else {
      hasComponent = true;
      componentName = std::move(text);
    }
  }
  // {"component": "X"} alone ends up here, since it names no object to search; {"ref": ""} passes.
  if (assetRef ? reference.asset.empty() : (!reference.hasRef && reference.prefab.empty())) {
    Fail(file_, path,
         std::string("expected a reference ") + RefForm(field.kind) + ", got " +
             (v.empty() ? "an empty object" : "no target"));
  }
  // Looked up after the target check, so a reference with neither target nor known type is
  // reported for its missing target.
  if (hasComponent) {
    std::string keyPath = JoinKey(path, "component");
    const TypeInfo* named = TypeRegistry::Instance().Find(componentName);
    if (named == nullptr) {
      Fail(file_, keyPath, "unknown type \"" + componentName + "\" (expected a component type)");
    }
    if (named->category != TypeCategory::Component) {
      Fail(file_, keyPath,
           "type \"" + componentName + "\" is " + CategoryName(named->category) +
               ", expected a component type");
    }
    // The named type may be narrower than the field's (a BoxCollider for a Collider field) or
    // wider (a Collider for a BoxCollider field, checked on the found component); unrelated
    // types can never match.
    const TypeInfo& wanted = *field.targetType;
    if (!named->IsA(wanted) && !wanted.IsA(*named)) {
      Fail(file_, keyPath,
           "field \"" + field.name + "\" holds a " + wanted.name + " reference; a " +
               componentName + " is not one");
    }
    reference.component = named;
  }
  return reference;
}

}  // namespace engine::content_detail
