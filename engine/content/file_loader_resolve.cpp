/*
 * Walks the references noted while the file was read and stores each target through the field's
 * setters. A reference is first turned into an object, searched for in this file or in a prefab
 * loaded through the store; a component reference then searches that object's components, while an
 * asset reference goes straight to the store. Lookups that find nothing throw with the file and
 * JSON path, so the setters are not reached for a missing target. The scene roots or the template
 * root must be set before this pass, as paths inside the file start from them.
 */
#include "engine/content/file_loader.h"

#include "engine/content/value_reader.h"

// Pass 2 of a file: every noted reference pointed at its object, component or asset.

namespace engine::content_detail {
namespace {

// The first object along `path` ("A/B", names of children) below `start`; "" is `start`.
GameObject* FindBelow(GameObject* start, std::string_view path) {
  if (path.empty()) {
    return start;
  }
  GameObject* current = start;
  // Takes one name per turn: "A/B" finds the first child "A" of `start`, then the first child "B"
  // of that. There is no backtracking, so if two children are called "A" and only the second has a
  // "B", the result is null.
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
    // The last name has been handled. Without this exit, npos + 1 would wrap to 0, nothing would
    // be cut from `path`, and the same name would be searched for again one level down.
    if (slash == std::string_view::npos) {
      break;
    }
    path.remove_prefix(slash + 1);
  }
  return current;
}

}  // namespace

void FileLoader::ResolveReferences() {
  // Resolving may load other files, which never touches this loader's list.
  for (Pending& pending : pending_) {
    // Entries go in file order, which gives a component reference list its order.
    for (const Reference& reference : pending.refs) {
      Resolve(*pending.owner, *pending.field, reference);
    }
  }
  // Reached only when every reference resolved; a failure throws past it and leaves the list
  // filled.
  pending_.clear();
}

void FileLoader::Resolve(Object& owner, const FieldInfo& field, const Reference& reference) {
  switch (field.kind) {
    case FieldKind::ObjectRef:
      field.setObject(owner, ResolveObject(reference));
      return;
    case FieldKind::TransformRef:
      // ResolveObject throws rather than return null, so the dereference needs no check.
      field.setTransform(owner, &ResolveObject(reference)->transform());
      return;
    case FieldKind::ComponentRef:
      field.setTarget(owner, ResolveComponent(field, reference));
      return;
    case FieldKind::ComponentRefList:
      // A null entry is handed on as nullptr instead of being skipped, so it is not lost from the
      // list.
      field.appendTarget(owner, reference.null ? nullptr : ResolveComponent(field, reference));
      return;
    case FieldKind::AssetRef: {
      std::string assetPath = JoinKey(reference.path, "asset");
      ContentStore::Requester from{file_, assetPath};
      Asset* asset = store_.LoadAssetFile(reference.asset, &from);
      // The asset's real type is known only once it is loaded, so the match with the field is
      // tested here and not when the reference is parsed.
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
  // A prefab path overrides the file's scope, which is how asset files can reach objects. `ref` is
  // then optional: left out or empty, it yields the prefab's root.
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
    // Needs no break, because Fail does not return.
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
      // For "A/B/C" the head "A" picks the root and "B/C" is searched below it. The first root
      // with that name decides; a later one of the same name is not tried even if the rest of the
      // path is missing here.
      for (GameObject* root : sceneRoots_) {
        // An empty path matches no root, not even one with an empty name, because a scene has no
        // single root for it to mean.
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
  // The type named in the file narrows or widens the search; without one, the field's own type is
  // searched for.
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
  // Matters when the named type is wider than the field's. With "Collider" named for a BoxCollider
  // field, the first collider of any type is taken, and if that is not a BoxCollider the reference
  // fails, even if a BoxCollider follows it.
  if (!field.targetType->isInstance(*found)) {
    Fail(file_, where,
         "the first " + wanted.name + " on " + DescribeTarget(reference) + " is of type " +
             found->GetTypeInfo().name + ", but field \"" + field.name + "\" holds a " +
             field.targetType->name);
  }
  return found;
}

}  // namespace engine::content_detail
