#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_store.h"
#include "engine/scene/type_info.h"

namespace engine::content_detail {

using Json = nlohmann::json;

// What {"ref": "A/B"} paths of a file start from.
enum class FileScope {
  Scene,     // names of the file's top-level objects first
  Template,  // relative to the template's root; "" is the root itself
  Asset,     // no objects: only {"prefab": ...} references reach objects
};

// Reads one content file in two passes. Pass 1 (BuildObject, ReadFields) creates the objects,
// components, records and plain values and notes every reference; pass 2
// (ResolveReferences) points the references at their targets, so a reference may name an
// object that comes later in the file. References into other files load them through the store.
class FileLoader {
 public:
  FileLoader(ContentStore& store, std::string file, FileScope scope);

  // An OBJECT entry (or an "instance" entry) at `path` as a new object of `scene`.
  GameObject* BuildObject(const Json& j, const std::string& path, Scene& scene, Transform* parent);
  // Every member of `j` but `reserved` must be a field of `type`; values are stored in `target`.
  // Every required reference of `type` (and its bases) must be set: one message names the file,
  // the JSON path and Type.field.
  void ReadFields(Object& target, const TypeInfo& type, const Json& j, const std::string& path,
                  std::initializer_list<std::string_view> reserved);

  // The registered type named by `typeValue`, which must be a concrete type of `category`;
  // `role` says what was expected ("a component type").
  const TypeInfo& LookUpType(const Json& typeValue, const std::string& path, TypeCategory category,
                             const char* role) const;

  void AddSceneRoot(GameObject* root) { sceneRoots_.push_back(root); }
  void SetTemplateRoot(GameObject* root) { templateRoot_ = root; }

  void ResolveReferences();

  const std::string& file() const { return file_; }

 private:
  void CheckRequired(const TypeInfo& type, const Json& j, const std::string& path) const;

  // One reference as written in the file, its shape already checked.
  struct Reference {
    std::string path;  // JSON path of the reference value
    bool null = false;
    bool hasRef = false;
    std::string ref;                      // object path inside the file or the prefab
    std::string prefab;                   // prefab path, or empty
    std::string asset;                    // asset path, or empty
    const TypeInfo* component = nullptr;  // named by "component"
  };
  struct Pending {
    Object* owner;
    const FieldInfo* field;
    std::vector<Reference> refs;  // one entry, or the entries of a component reference list
  };

  // Adds `added` objects to the file's count; throws at `path` past kMaxObjectsPerFile.
  void CountObjects(size_t added, const std::string& path);
  void BuildComponent(GameObject& go, const Json& j, const std::string& path);
  void ReadField(Object& target, const FieldInfo& field, const Json& v, const std::string& path);
  void ReadRecords(Object& target, const FieldInfo& field, const Json& v, const std::string& path);
  Reference ParseRef(const FieldInfo& field, const Json& v, const std::string& path) const;

  void Resolve(Object& owner, const FieldInfo& field, const Reference& reference);
  GameObject* ResolveObject(const Reference& reference);
  Object* ResolveComponent(const FieldInfo& field, const Reference& reference);
  std::string DescribeTarget(const Reference& reference) const;

  ContentStore& store_;
  std::string file_;
  FileScope scope_;
  std::vector<GameObject*> sceneRoots_;
  GameObject* templateRoot_ = nullptr;
  std::vector<Pending> pending_;
  size_t objectCount_ = 0;
};

}  // namespace engine::content_detail
