#include "engine/content/file_loader.h"

#include <algorithm>

#include "engine/content/content_path.h"
#include "engine/content/value_reader.h"

namespace engine::content_detail {
namespace {

constexpr std::string_view kObjectKeys[] = {"name",       "active",   "layer",
                                            "position",   "rotation", "scale",
                                            "components", "children", "instance"};

bool Contains(std::initializer_list<std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

const char* CategoryName(TypeCategory category) {
  switch (category) {
    case TypeCategory::Component:
      return "a component type";
    case TypeCategory::Record:
      return "a record type";
    case TypeCategory::Asset:
      return "an asset type";
  }
  return "a type";
}

std::string FieldNames(const TypeInfo& type) {
  std::string names;
  type.ForEachField([&](const FieldInfo& f) {
    names += names.empty() ? "" : ", ";
    names += f.name;
  });
  return names.empty() ? "it has no fields" : "its fields: " + names;
}

// The first object along `path` ("A/B", names of children) below `start`; "" is `start`.
GameObject* FindBelow(GameObject* start, std::string_view path) {
  if (path.empty()) {
    return start;
  }
  GameObject* current = start;
  while (current != nullptr) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    GameObject* next = nullptr;
    const Transform& t = current->transform();
    for (int i = 0; i < t.childCount(); ++i) {
      GameObject* child = t.GetChild(i)->gameObject();
      if (child->name == name) {
        next = child;
        break;
      }
    }
    current = next;
    if (slash == std::string_view::npos) {
      break;
    }
    path.remove_prefix(slash + 1);
  }
  return current;
}

const char* RefForm(FieldKind kind) {
  switch (kind) {
    case FieldKind::AssetRef:
      return "{\"asset\": \"folder/name\"}";
    case FieldKind::ComponentRef:
    case FieldKind::ComponentRefList:
      return "{\"ref\": \"A/B\", \"component\": \"Type\"} or {\"prefab\": \"path\", \"component\": "
             "\"Type\"}";
    default:
      return "{\"ref\": \"A/B\"} or {\"prefab\": \"path\"}";
  }
}

}  // namespace

FileLoader::FileLoader(ContentStore& store, std::string file, FileScope scope)
    : store_(store), file_(std::move(file)), scope_(scope) {}

GameObject* FileLoader::BuildObject(const Json& j, const std::string& path, Scene& scene,
                                    Transform* parent) {
  if (!j.is_object()) {
    Fail(file_, path,
         "expected an object like {\"name\": \"Player\", ...} or {\"instance\": \"prefab\"}, got " +
             Describe(j));
  }
  for (auto& [key, value] : j.items()) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
      Fail(file_, JoinKey(path, key),
           "unknown key \"" + key +
               "\" of an object (expected name, active, layer, position, rotation, scale, "
               "components, children or instance)");
    }
  }

  GameObject* go = nullptr;
  auto instance = j.find("instance");
  if (instance != j.end()) {
    std::string instancePath = JoinKey(path, "instance");
    std::string prefab = ReadString(*instance, file_, instancePath);
    if (std::string problem = ContentPathProblem(prefab); !problem.empty()) {
      Fail(file_, instancePath, problem);
    }
    ContentStore::Requester from{file_, instancePath};
    GameObject* source =
        store_.LoadTemplate(ContentStore::TemplateKind::Prefab, prefab, &from, true);
    go = scene.Instantiate(*source, parent);
    if (auto name = j.find("name"); name != j.end()) {
      go->name = ReadString(*name, file_, JoinKey(path, "name"));
    }
  } else {
    auto name = j.find("name");
    if (name == j.end()) {
      Fail(file_, path, "an object needs a \"name\"");
    }
    go = scene.CreateObject(ReadString(*name, file_, JoinKey(path, "name")), parent);
  }

  if (auto v = j.find("layer"); v != j.end()) {
    int32_t layer = ReadInt(*v, file_, JoinKey(path, "layer"));
    if (layer < 0 || layer > 31) {
      Fail(file_, JoinKey(path, "layer"),
           "layer " + std::to_string(layer) + " is out of range (0 to 31)");
    }
    go->layer = layer;
  }
  if (auto v = j.find("position"); v != j.end()) {
    go->transform().SetLocalPosition(ReadVec3(*v, file_, JoinKey(path, "position")));
  }
  if (auto v = j.find("rotation"); v != j.end()) {
    go->transform().SetLocalRotation(ReadEuler(*v, file_, JoinKey(path, "rotation")));
  }
  if (auto v = j.find("scale"); v != j.end()) {
    go->transform().SetLocalScale(ReadVec3(*v, file_, JoinKey(path, "scale")));
  }
  if (auto v = j.find("active"); v != j.end()) {
    go->SetActive(ReadBool(*v, file_, JoinKey(path, "active")));
  }
  if (auto v = j.find("components"); v != j.end()) {
    std::string listPath = JoinKey(path, "components");
    if (!v->is_array()) {
      Fail(file_, listPath, "expected an array of components, got " + Describe(*v));
    }
    for (size_t i = 0; i < v->size(); ++i) {
      BuildComponent(*go, (*v)[i], JoinIndex(listPath, i));
    }
  }
  if (auto v = j.find("children"); v != j.end()) {
    std::string listPath = JoinKey(path, "children");
    if (!v->is_array()) {
      Fail(file_, listPath, "expected an array of objects, got " + Describe(*v));
    }
    for (size_t i = 0; i < v->size(); ++i) {
      BuildObject((*v)[i], JoinIndex(listPath, i), scene, &go->transform());
    }
  }
  return go;
}

const TypeInfo& FileLoader::LookUpType(const Json& typeValue, const std::string& path,
                                       TypeCategory category, const char* role) const {
  std::string name = ReadString(typeValue, file_, path);
  const TypeInfo* type = TypeRegistry::Instance().Find(name);
  if (type == nullptr) {
    Fail(file_, path, "unknown type \"" + name + "\" (expected " + role + ")");
  }
  if (type->category != category) {
    Fail(file_, path,
         "type \"" + name + "\" is " + CategoryName(type->category) + ", expected " + role);
  }
  if (!type->create) {
    Fail(file_, path, "type \"" + name + "\" is abstract; name a concrete type");
  }
  return *type;
}

void FileLoader::BuildComponent(GameObject& go, const Json& j, const std::string& path) {
  if (!j.is_object()) {
    Fail(file_, path, "expected a component {\"type\": \"Type\", ...}, got " + Describe(j));
  }
  auto typeValue = j.find("type");
  if (typeValue == j.end()) {
    Fail(file_, path, "a component needs a \"type\"");
  }
  const TypeInfo& type =
      LookUpType(*typeValue, JoinKey(path, "type"), TypeCategory::Component, "a component type");
  std::unique_ptr<Object> created = type.create();
  std::unique_ptr<Component> component(static_cast<Component*>(created.release()));
  ReadFields(*component, type, j, path, {"type", "enabled"});
  if (auto v = j.find("enabled"); v != j.end()) {
    component->SetEnabled(ReadBool(*v, file_, JoinKey(path, "enabled")));
  }
  go.AddComponent(std::move(component));
}

void FileLoader::ReadFields(Object& target, const TypeInfo& type, const Json& j,
                            const std::string& path,
                            std::initializer_list<std::string_view> reserved) {
  for (auto& [key, value] : j.items()) {
    if (Contains(reserved, key)) {
      continue;
    }
    const FieldInfo* field = type.FindField(key);
    if (field == nullptr) {
      Fail(file_, JoinKey(path, key),
           "unknown field \"" + key + "\" of type " + type.name + " (" + FieldNames(type) + ")");
    }
    ReadField(target, *field, value, JoinKey(path, key));
  }
}

void FileLoader::ReadField(Object& target, const FieldInfo& field, const Json& v,
                           const std::string& path) {
  if (ReadValueField(target, field, v, file_, path)) {
    return;
  }
  switch (field.kind) {
    case FieldKind::RecordList:
      ReadRecords(target, field, v, path);
      return;
    case FieldKind::ComponentRefList: {
      if (!v.is_array()) {
        Fail(file_, path, "expected an array of component references, got " + Describe(v));
      }
      Pending pending{&target, &field, {}};
      for (size_t i = 0; i < v.size(); ++i) {
        pending.refs.push_back(ParseRef(field, v[i], JoinIndex(path, i)));
      }
      pending_.push_back(std::move(pending));
      return;
    }
    default: {
      Reference reference = ParseRef(field, v, path);
      if (!reference.null) {
        pending_.push_back({&target, &field, {std::move(reference)}});
      } else if (field.setObject) {
        field.setObject(target, nullptr);
      } else if (field.setTransform) {
        field.setTransform(target, nullptr);
      } else if (field.setTarget) {
        field.setTarget(target, nullptr);
      }
      return;
    }
  }
}

void FileLoader::ReadRecords(Object& target, const FieldInfo& field, const Json& v,
                             const std::string& path) {
  if (!v.is_array()) {
    Fail(file_, path,
         "expected an array of records [{\"type\": \"RecordType\", ...}], got " + Describe(v));
  }
  for (size_t i = 0; i < v.size(); ++i) {
    const Json& entry = v[i];
    std::string entryPath = JoinIndex(path, i);
    if (!entry.is_object()) {
      Fail(file_, entryPath,
           "expected a record {\"type\": \"RecordType\", ...}, got " + Describe(entry));
    }
    auto typeValue = entry.find("type");
    if (typeValue == entry.end()) {
      Fail(file_, entryPath, "a record needs a \"type\"");
    }
    const TypeInfo& type =
        LookUpType(*typeValue, JoinKey(entryPath, "type"), TypeCategory::Record, "a record type");
    std::unique_ptr<Object> created = type.create();
    std::unique_ptr<Record> record(static_cast<Record*>(created.release()));
    ReadFields(*record, type, entry, entryPath, {"type"});
    field.appendRecord(target, std::move(record));
  }
}

FileLoader::Reference FileLoader::ParseRef(const FieldInfo& field, const Json& v,
                                           const std::string& path) const {
  Reference reference;
  reference.path = path;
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
    bool allowed = assetRef
                       ? key == "asset"
                       : (key == "ref" || key == "prefab" || (componentRef && key == "component"));
    if (!allowed) {
      Fail(file_, keyPath,
           "unknown key \"" + key + "\" in a reference (expected " + RefForm(field.kind) + ")");
    }
    std::string text = ReadString(value, file_, keyPath);
    if (key == "ref") {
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
  if (assetRef ? reference.asset.empty() : (!reference.hasRef && reference.prefab.empty())) {
    Fail(file_, path,
         std::string("expected a reference ") + RefForm(field.kind) + ", got " +
             (v.empty() ? "an empty object" : "no target"));
  }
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

void FileLoader::ResolveReferences() {
  // Resolving may load other files, which never touches this loader's list.
  for (Pending& pending : pending_) {
    for (const Reference& reference : pending.refs) {
      Resolve(*pending.owner, *pending.field, reference);
    }
  }
  pending_.clear();
}

void FileLoader::Resolve(Object& owner, const FieldInfo& field, const Reference& reference) {
  switch (field.kind) {
    case FieldKind::ObjectRef:
      field.setObject(owner, ResolveObject(reference));
      return;
    case FieldKind::TransformRef:
      field.setTransform(owner, &ResolveObject(reference)->transform());
      return;
    case FieldKind::ComponentRef:
      field.setTarget(owner, ResolveComponent(field, reference));
      return;
    case FieldKind::ComponentRefList:
      field.appendTarget(owner, reference.null ? nullptr : ResolveComponent(field, reference));
      return;
    case FieldKind::AssetRef: {
      std::string assetPath = JoinKey(reference.path, "asset");
      ContentStore::Requester from{file_, assetPath};
      Asset* asset = store_.LoadAssetFile(reference.asset, &from);
      if (!field.targetType->isInstance(*asset)) {
        Fail(file_, assetPath,
             "asset \"" + reference.asset + "\" is of type " + asset->GetTypeInfo().name +
                 ", but field \"" + field.name + "\" holds a " + field.targetType->name);
      }
      field.setTarget(owner, asset);
      return;
    }
    default:
      return;
  }
}

std::string FileLoader::DescribeTarget(const Reference& reference) const {
  if (!reference.prefab.empty()) {
    return reference.ref.empty()
               ? "the root of prefab \"" + reference.prefab + "\""
               : "object \"" + reference.ref + "\" of prefab \"" + reference.prefab + "\"";
  }
  return reference.ref.empty() ? "the root object" : "object \"" + reference.ref + "\"";
}

GameObject* FileLoader::ResolveObject(const Reference& reference) {
  GameObject* found = nullptr;
  if (!reference.prefab.empty()) {
    std::string prefabPath = JoinKey(reference.path, "prefab");
    ContentStore::Requester from{file_, prefabPath};
    GameObject* root =
        store_.LoadTemplate(ContentStore::TemplateKind::Prefab, reference.prefab, &from, false);
    found = FindBelow(root, reference.ref);
    if (found == nullptr) {
      Fail(file_, JoinKey(reference.path, "ref"),
           "no object \"" + reference.ref + "\" in prefab \"" + reference.prefab + "\"");
    }
    return found;
  }
  std::string refPath = JoinKey(reference.path, "ref");
  switch (scope_) {
    case FileScope::Asset:
      Fail(file_, refPath,
           "an asset file has no objects; refer to an object of a prefab with {\"prefab\": "
           "\"path\", \"ref\": \"A/B\"}");
    case FileScope::Template:
      found = FindBelow(templateRoot_, reference.ref);
      break;
    case FileScope::Scene: {
      std::string_view path = reference.ref;
      size_t slash = path.find('/');
      std::string_view head = path.substr(0, slash);
      for (GameObject* root : sceneRoots_) {
        if (!path.empty() && root->name == head) {
          found = slash == std::string_view::npos ? root : FindBelow(root, path.substr(slash + 1));
          break;
        }
      }
      break;
    }
  }
  if (found == nullptr) {
    Fail(file_, refPath,
         reference.ref.empty() ? std::string("expected the path of an object, got an empty string")
                               : "no object \"" + reference.ref + "\" in this file");
  }
  return found;
}

Object* FileLoader::ResolveComponent(const FieldInfo& field, const Reference& reference) {
  GameObject* go = ResolveObject(reference);
  const TypeInfo& wanted =
      reference.component != nullptr ? *reference.component : *field.targetType;
  Component* found = nullptr;
  for (const auto& c : go->components()) {
    if (wanted.isInstance(*c)) {
      found = c.get();
      break;
    }
  }
  std::string where = JoinKey(reference.path, reference.component != nullptr ? "component" : "ref");
  if (found == nullptr) {
    Fail(file_, where, DescribeTarget(reference) + " has no " + wanted.name + " component");
  }
  if (!field.targetType->isInstance(*found)) {
    Fail(file_, where,
         "the first " + wanted.name + " on " + DescribeTarget(reference) + " is of type " +
             found->GetTypeInfo().name + ", but field \"" + field.name + "\" holds a " +
             field.targetType->name);
  }
  return found;
}

}  // namespace engine::content_detail
