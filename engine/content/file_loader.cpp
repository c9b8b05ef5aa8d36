/*
 * Builds the objects of one content file from parsed JSON, and stops at the first entry that
 * breaks a rule. BuildObject recurses through children and hands each component entry to
 * BuildComponent, which creates the registered type and lets ReadFields fill it. ReadFields passes
 * each member to ReadField: plain values are stored at once, record lists go through ReadRecords
 * and back into ReadFields, and non-null references are queued in pending_. The queue holds
 * addresses of the components and records built here, so those must stay in place until
 * ResolveReferences has run. The object count is shared by the whole recursion, so the limits hold
 * for the file and not for one branch.
 */
#include "engine/content/file_loader.h"

#include <algorithm>
#include <string>

#include "engine/content/content_limits.h"
#include "engine/content/content_path.h"
#include "engine/content/type_names.h"
#include "engine/content/value_reader.h"
#include "engine/scene/type_info.h"

// Pass 1 of a file: objects, components, records and their plain fields.

namespace engine::content_detail {
namespace {

constexpr std::string_view kObjectKeys[] = {"name",       "active",   "layer",
                                            "position",   "rotation", "scale",
                                            "components", "children", "instance"};

bool Contains(std::initializer_list<std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Ends the unknown-field message, so that an author sees what the type accepts: fields speed and
// target give "its fields: speed, target".
std::string FieldNames(const TypeInfo& type) {
  std::string names;
  type.ForEachField([&](const FieldInfo& f) {
    names += names.empty() ? "" : ", ";
    names += f.name;
  });
  return names.empty() ? "it has no fields" : "its fields: " + names;
}

// Counts the root and everything below it, inactive objects included. A root with two children,
// one of which has a child of its own, gives 1 + 1 + 2 = 4.
size_t CountHierarchy(const GameObject& root) {
  size_t count = 1;
  const Transform& t = root.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    count += CountHierarchy(*t.GetChild(i)->gameObject());
  }
  return count;
}

}  // namespace

// The sum is updated first and compared with ">", so a file may hold exactly the limit and fails
// on the next object. A template must pass both limits, the template one being tested first.
// Callers count before they create or copy, so an entry that goes over the limit builds nothing.
void FileLoader::CountObjects(size_t added, const std::string& path) {
  objectCount_ += added;
  if (scope_ == FileScope::Template && objectCount_ > kMaxObjectsPerTemplate) {
    Fail(file_, path,
         "expected at most " + std::to_string(kMaxObjectsPerTemplate) +
             " objects in one template (instanced copies included: each copy of the template "
             "builds them all), got more by this entry");
  }
  if (objectCount_ > kMaxObjectsPerFile) {
    Fail(file_, path,
         "expected at most " + std::to_string(kMaxObjectsPerFile) +
             " objects in one file (instanced copies included), got more by this entry");
  }
}

FileLoader::FileLoader(ContentStore& store, std::string file, FileScope scope)
    : store_(store), file_(std::move(file)), scope_(scope) {}

GameObject* FileLoader::BuildObject(const Json& j, const std::string& path, Scene& scene,
                                    Transform* parent) {
  if (!j.is_object()) {
    Fail(file_, path,
         "expected an object like {\"name\": \"Player\", ...} or {\"instance\": \"prefab\"}, got " +
             Describe(j));
  }
  // Keys are checked before anything is created. Without this a misspelt key such as "postion"
  // would be ignored and the object would quietly keep its default.
  for (auto& [key, value] : j.items()) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
      Fail(file_, JoinKey(path, key),
           "unknown key \"" + key + "\" of an object" +
               DidYouMean(key, {std::begin(kObjectKeys), std::end(kObjectKeys)}) +
               " (expected name, active, layer, position, rotation, scale, components, children "
               "or instance)");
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
    // The prefab is asked for fully resolved because Instantiate copies it a few lines below;
    // references still waiting in the prefab's own loader would be missing from the copy. The
    // requester lets an error name the field that asked for the prefab.
    GameObject* source =
        store_.LoadTemplate(ContentStore::TemplateKind::Prefab, prefab, &from, true);
    // Each instance counts in full: a prefab of 12 objects used three times adds 36. Instances
    // nested in the prefab are already expanded in its tree, so they are counted too.
    CountObjects(CountHierarchy(*source), instancePath);
    go = scene.Instantiate(*source, parent);
    // An instance may leave out the name, while an object written out in full must have one.
    if (auto name = j.find("name"); name != j.end()) {
      go->name = ReadString(*name, file_, JoinKey(path, "name"));
    }
  } else {
    auto name = j.find("name");
    if (name == j.end()) {
      Fail(file_, path, "an object needs a \"name\"");
    }
    std::string objectName = ReadString(*name, file_, JoinKey(path, "name"));
    CountObjects(1, path);
    go = scene.CreateObject(std::move(objectName), parent);
    go->SetOrigin(store_.Origin(file_, path));
  }

  // From here on, new objects and instances are treated alike. For an instance these keys override
  // what the prefab brought, a missing key leaves the value as it is, and components and children
  // are added to those of the copy.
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
    // The limit is on the list in this entry; components that an instance brought from its prefab
    // are not part of the number.
    if (v->size() > kMaxComponentsPerObject) {
      Fail(file_, listPath,
           "expected at most " + std::to_string(kMaxComponentsPerObject) +
               " components on one object, got " + std::to_string(v->size()));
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
    if (v->size() > kMaxChildrenPerObject) {
      Fail(file_, listPath,
           "expected at most " + std::to_string(kMaxChildrenPerObject) +
               " children on one object, got " + std::to_string(v->size()));
    }
    // The new object's transform is the parent for the next level, so an object always exists
    // before its children. The objects they create are counted in the same objectCount_.
    for (size_t i = 0; i < v->size(); ++i) {
      BuildObject((*v)[i], JoinIndex(listPath, i), scene, &go->transform());
    }
  }
  return go;
}

// The checks run from general to specific, so that the message fits the mistake: a name that is
// not registered, then a type of the wrong category, then one that cannot be created. Callers rely
// on the category check for their downcasts and on the last check to call create.
const TypeInfo& FileLoader::LookUpType(const Json& typeValue, const std::string& path,
                                       TypeCategory category, const char* role) const {
  std::string name = ReadString(typeValue, file_, path);
  const TypeInfo* type = TypeRegistry::Instance().Find(name);
  if (type == nullptr) {
    std::vector<std::string> names;
    // Only types that would be accepted here are suggested, so a misspelt component is never
    // answered with a record or an abstract type.
    for (const auto& [known, info] : TypeRegistry::Instance().all()) {
      if (info->category == category && info->create) {
        names.push_back(known);
      }
    }
    // NearestName keeps the first of equally near names, so sorting makes the suggestion
    // independent of the registry's order.
    std::sort(names.begin(), names.end());
    Fail(file_, path,
         "unknown type \"" + name + "\"" + DidYouMean(name, names) + " (expected " + role + ")");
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
  // The downcast holds because LookUpType accepted only the Component category. Ownership passes
  // from one pointer to the other within the statement, so a failure while reading fields still
  // frees the component.
  std::unique_ptr<Component> component(static_cast<Component*>(created.release()));
  component->SetOrigin(store_.Origin(file_, path));
  // The fields are read before the component joins the object, so a bad field leaves no
  // half-filled component on it. "type" and "enabled" are handled here and must be reserved, or
  // they would be looked up as fields. References queued by this call hold the component's
  // address, so it must be handed over by moving the pointer and not by copying the component.
  ReadFields(*component, type, j, path, {"type", "enabled"});
  if (auto v = j.find("enabled"); v != j.end()) {
    component->SetEnabled(ReadBool(*v, file_, JoinKey(path, "enabled")));
  }
  go.AddComponent(std::move(component));
}

// Members arrive sorted by key, as nlohmann::json stores them, and not in the order of the file,
// so no field may depend on another being read first.
void FileLoader::ReadFields(Object& target, const TypeInfo& type, const Json& j,
                            const std::string& path,
                            std::initializer_list<std::string_view> reserved) {
  for (auto& [key, value] : j.items()) {
    if (Contains(reserved, key)) {
      continue;
    }
    const FieldInfo* field = type.FindField(key);
    if (field == nullptr) {
      std::vector<std::string> names;
      type.ForEachField([&](const FieldInfo& f) { names.push_back(f.name); });
      Fail(file_, JoinKey(path, key),
           "unknown field \"" + key + "\" of type " + type.name + DidYouMean(key, names) + " (" +
               FieldNames(type) + ")");
    }
    ReadField(target, *field, value, JoinKey(path, key));
  }
  // Runs after the loop so that a misspelt required field is reported as an unknown key with a
  // suggestion, and not as a reference that is not set.
  CheckRequired(type, j, path);
}

// Looks at the JSON and not at the target, because references are still queued at this point and
// the target's pointers say nothing yet. A missing key and an explicit null both count as not set.
void FileLoader::CheckRequired(const TypeInfo& type, const Json& j, const std::string& path) const {
  type.ForEachField([&](const FieldInfo& field) {
    if (!field.required) {
      return;
    }
    const std::string fieldPath = JoinKey(path, field.name);
    const std::string what = "required reference " + type.name + "." + field.name;
    auto value = j.find(field.name);
    if (value == j.end() || value->is_null()) {
      Fail(file_, fieldPath, what + " is not set");
    }
    if (field.kind != FieldKind::ComponentRefList) {
      return;
    }
    // The list's own shape was checked when it was read.
    if (value->empty()) {
      Fail(file_, fieldPath, what + " lists nothing");
    }
    // One null among good entries is enough to fail, and the path points at that entry: in
    // [{"ref": "A"}, null] it is index 1. Lists that are not required skip this test.
    for (size_t i = 0; i < value->size(); ++i) {
      if ((*value)[i].is_null()) {
        Fail(file_, JoinIndex(fieldPath, i), what + " has an entry that is not set");
      }
    }
  });
}

void FileLoader::ReadField(Object& target, const FieldInfo& field, const Json& v,
                           const std::string& path) {
  // True means the field held a plain value that is now stored. What remains is record lists and
  // references.
  if (ReadValueField(target, field, v, file_, path)) {
    return;
  }
  switch (field.kind) {
    case FieldKind::RecordList:
      ReadRecords(target, field, v, path);
      CheckFieldLimits(target, field, file_, path);
      return;
    case FieldKind::ComponentRefList: {
      if (!v.is_array()) {
        Fail(file_, path, "expected an array of component references, got " + Describe(v));
      }
      // A list is queued as one unit with its entries in file order. Null entries and an empty
      // list are queued too, unlike a single null reference, which is settled at once.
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
        // A null has no target to wait for, so it is written now through whichever setter the
        // field has. This clears a value the type set by default, whereas a key left out of the
        // file never gets here and keeps it.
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
  // Checked before the loop, so an oversized list creates no records.
  if (v.size() > kMaxRecordsPerList) {
    Fail(file_, path,
         "expected at most " + std::to_string(kMaxRecordsPerList) + " records in one list, got " +
             std::to_string(v.size()));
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
    // A record may itself hold record lists, in which case this recurses. The record is filled
    // before it is appended, so the target never receives one whose fields failed to read.
    ReadFields(*record, type, entry, entryPath, {"type"});
    field.appendRecord(target, std::move(record));
  }
}

}  // namespace engine::content_detail
