/*
 * Loads scenes, templates and assets from JSON below a content root, and caches templates and
 * assets by file name. An entry is put in files_ before its file is read and then moves to
 * Resolving and Done, which lets a request during loading tell a cycle from a finished file.
 * Nested loads share the call depth, the loading_ stack and the rollback list, and a failure of
 * the outermost one undoes them together. Template objects live in one internal scene and assets
 * in their entries, while scenes go to the caller uncached.
 */
#include "engine/content/content_store.h"

#include <system_error>
#include <utility>

#include "engine/content/content_error.h"
#include "engine/content/content_limits.h"
#include "engine/content/content_path.h"
#include "engine/content/file_loader.h"
#include "engine/content/json_text.h"
#include "engine/content/value_reader.h"
#include "engine/scene/type_info.h"

namespace engine {

using content_detail::Describe;
using content_detail::FileLoader;
using content_detail::FileScope;
using content_detail::JoinIndex;
using content_detail::JoinKey;
using content_detail::Json;

// Brackets one public load. Files may load other files; when the outermost call fails, every
// entry and template object made since it began is dropped again, because a file that loaded
// completely may still point into one that failed.
class ContentStore::LoadCall {
 public:
  // The old depth is tested, so just the call that raises it from 0 is outermost. It notes how
  // many template objects exist, and Rollback removes those from that index on.
  explicit LoadCall(ContentStore& store) : store_(store), outer_(store.callDepth_++ == 0) {
    if (outer_) {
      store_.templateMark_ = store_.templates_->objects().size();
    }
  }
  ~LoadCall() {
    --store_.callDepth_;
    // An inner failure cleans up nothing itself; that waits until the outermost call ends. A
    // failed load leaves its name on loading_, so that list is emptied here too.
    if (outer_) {
      if (!committed_) {
        store_.Rollback();
      }
      store_.loadedByCall_.clear();
      store_.loading_.clear();
    }
  }
  LoadCall(const LoadCall&) = delete;
  LoadCall& operator=(const LoadCall&) = delete;

  void Commit() { committed_ = true; }

 private:
  ContentStore& store_;
  bool outer_;
  bool committed_ = false;
};

// Counts the instance loads under way while it lives.
class ContentStore::InstanceDepth {
 public:
  // With `counts` false the depth is left alone. The destructor takes back the same amount, also
  // when the load throws.
  InstanceDepth(ContentStore& store, bool counts) : store_(store), counts_(counts) {
    store_.instanceDepth_ += counts_ ? 1 : 0;
  }
  ~InstanceDepth() { store_.instanceDepth_ -= counts_ ? 1 : 0; }
  InstanceDepth(const InstanceDepth&) = delete;
  InstanceDepth& operator=(const InstanceDepth&) = delete;

 private:
  ContentStore& store_;
  bool counts_;
};

namespace {

// The result is both the key in files_ and the name in messages: "prefabs" and "enemies/bat" give
// "prefabs/enemies/bat.json".
std::string FileName(std::string_view folder, std::string_view path) {
  return std::string(folder) + "/" + std::string(path) + ".json";
}

// Callers run this before joining the path to the root, so a name with ".." segments throws before
// any file is looked up.
void CheckCodePath(std::string_view folder, std::string_view path) {
  if (std::string problem = ContentPathProblem(path); !problem.empty()) {
    throw ContentError(FileName(folder, path), "", problem);
  }
}

// Something other than a folder is at the name. A pipe or a device there is not "missing": the
// reader refuses it by its kind, without waiting on it.
bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Names the file's JSON Schema for editors; the loader ignores it.
constexpr std::string_view kSchemaKey = "$schema";

// The top level of a file must be an object with exactly the members `keys` allows (and
// "$schema").
void CheckTopLevel(const Json& doc, const std::string& file, const char* form,
                   std::initializer_list<std::string_view> keys) {
  if (!doc.is_object()) {
    throw ContentError(file, "", std::string("expected ") + form + ", got " + Describe(doc));
  }
  for (auto& [key, value] : doc.items()) {
    bool known = key == kSchemaKey;
    for (std::string_view k : keys) {
      known = known || k == key;
    }
    if (!known) {
      throw ContentError(file, key, "unknown key \"" + key + "\" (expected " + form + ")");
    }
  }
}

}  // namespace

ContentStore::ContentStore(std::filesystem::path contentRoot)
    : root_(std::move(contentRoot)), templates_(std::make_unique<Scene>("ContentTemplates")) {}

ContentStore::~ContentStore() {
  // Templates go first, because they may point to assets, which the entries in files_ own.
  templates_.reset();
  files_.clear();
}

size_t ContentStore::OriginHash::operator()(OriginKey key) const {
  std::hash<std::string_view> hash;
  // The factor makes the order count: hashes 2 and 3 give 65, swapped they give 95.
  return hash(key.file) * 31 + hash(key.jsonPath);
}

const ContentOrigin* ContentStore::Origin(const std::string& file, const std::string& jsonPath) {
  if (auto found = origins_.find(OriginKey{file, jsonPath}); found != origins_.end()) {
    return &*found;
  }
  return &*origins_.insert(ContentOrigin{file, jsonPath}).first;
}

std::unique_ptr<Scene> ContentStore::LoadScene(std::string_view name) {
  CheckCodePath("scenes", name);
  const std::string file = FileName("scenes", name);
  LoadCall call(*this);
  Json doc = ReadContentJson(root_ / file, file);
  CheckTopLevel(doc, file, "{\"objects\": [OBJECT, ...]}", {"objects"});
  auto objects = doc.find("objects");
  if (objects == doc.end()) {
    throw ContentError(file, "", "a scene file needs an \"objects\" array");
  }
  if (!objects->is_array()) {
    throw ContentError(file, "objects", "expected an array of objects, got " + Describe(*objects));
  }
  auto scene = std::make_unique<Scene>(std::string(name));
  FileLoader loader(*this, file, FileScope::Scene);
  for (size_t i = 0; i < objects->size(); ++i) {
    loader.AddSceneRoot(
        loader.BuildObject((*objects)[i], JoinIndex("objects", i), *scene, nullptr));
  }
  loader.ResolveReferences();
  if (sceneCheck_) {
    sceneCheck_(file, *scene);
  }
  // A throw above, from sceneCheck_ too, skips this. The half-built scene is then destroyed before
  // `call`, which was declared earlier, drops the templates and assets it may point to.
  call.Commit();
  return scene;
}

GameObject* ContentStore::LoadResource(std::string_view path) {
  CheckCodePath("resources", path);
  // With no requester, a missing resource file gives null, while LoadPrefab throws for a missing
  // prefab.
  return LoadTemplate(TemplateKind::Resource, path, nullptr, false);
}

GameObject* ContentStore::LoadPrefab(std::string_view path) {
  CheckCodePath("prefabs", path);
  return LoadTemplate(TemplateKind::Prefab, path, nullptr, false);
}

void ContentStore::AddPrefabText(std::string_view path, std::string text) {
  CheckCodePath("prefabs", path);
  const std::string file = FileName("prefabs", path);
  // Forgets an already loaded version, so the next load parses the new text. The text is only
  // stored here; bad JSON in it surfaces in that load.
  if (auto loaded = files_.find(file); loaded != files_.end()) {
    if (loaded->second.root != nullptr) {
      templates_->Destroy(loaded->second.root);
    }
    files_.erase(loaded);
  }
  madeFiles_[file] = std::move(text);
}

Asset* ContentStore::LoadAsset(std::string_view path) {
  CheckCodePath("assets", path);
  return LoadAssetFile(path, nullptr);
}

ContentStore::Entry* ContentStore::Cached(const std::string& key, bool needDone,
                                          const Requester* from) {
  auto it = files_.find(key);
  if (it == files_.end()) {
    return nullptr;
  }
  Entry& entry = it->second;
  // In Resolving the root or asset pointer already exists, which is enough for a reference, so two
  // files may refer to each other. An instance load passes needDone and accepts only a finished
  // template. Anything else is a cycle.
  if (entry.state == State::Done || (entry.state == State::Resolving && !needDone)) {
    return &entry;
  }
  ThrowCycle(key, from);
}

void ContentStore::ThrowCycle(const std::string& key, const Requester* from) const {
  std::string chain;
  bool inCycle = false;
  for (const std::string& file : loading_) {
    // The chain starts where `key` first appears: with a, b and c being loaded and b requested
    // again, it reads "b -> c -> b" and leaves a out.
    inCycle = inCycle || file == key;
    if (inCycle) {
      chain += file + " -> ";
    }
  }
  chain += key;
  std::string problem =
      key + " is still being read when it is needed again: the files form a " + "cycle " + chain;
  if (from != nullptr) {
    throw ContentError(from->file, from->jsonPath, problem);
  }
  throw ContentError(key, "", problem);
}

GameObject* ContentStore::LoadTemplate(TemplateKind kind, std::string_view path,
                                       const Requester* from, bool forInstance) {
  const char* folder = kind == TemplateKind::Prefab ? "prefabs" : "resources";
  const std::string file = FileName(folder, path);
  if (Entry* cached = Cached(file, forInstance, from)) {
    return cached->root;
  }
  const std::filesystem::path full = root_ / file;
  const auto made = madeFiles_.find(file);
  // Tested before an entry is made, so a missing file is not remembered and a later call looks
  // again. Text from AddPrefabText counts as present and wins over a file on disk.
  if (made == madeFiles_.end() && !IsFile(full)) {
    if (from != nullptr) {
      throw ContentError(from->file, from->jsonPath,
                         "prefab \"" + std::string(path) + "\" not found (no file " + file + ")");
    }
    if (kind == TemplateKind::Resource) {
      return nullptr;
    }
    throw ContentError(file, "", "file not found");
  }

  // Each instance being read loads its prefab inside the reading of the file that names it.
  InstanceDepth depth(*this, forInstance);
  // The guard has already counted this load, so 16 nested instance loads pass and the 17th throws.
  // Templates found in the cache returned earlier and are not counted.
  if (instanceDepth_ > kMaxInstanceDepth) {
    std::string problem = "prefab instances nest deeper than " + std::to_string(kMaxInstanceDepth) +
                          " (" + file + " at depth " + std::to_string(instanceDepth_) + ")";
    if (from != nullptr) {
      throw ContentError(from->file, from->jsonPath, problem);
    }
    throw ContentError(file, "", problem);
  }
  LoadCall call(*this);
  Entry& entry = files_[file];  // map nodes stay put while other files are added
  loadedByCall_.push_back(file);
  loading_.push_back(file);
  Json doc =
      made != madeFiles_.end() ? ParseContentJson(made->second, file) : ReadContentJson(full, file);
  CheckTopLevel(doc, file, "{\"root\": OBJECT}", {"root"});
  auto rootJson = doc.find("root");
  if (rootJson == doc.end()) {
    throw ContentError(file, "", "a template file needs a \"root\" object");
  }
  FileLoader loader(*this, file, FileScope::Template);
  GameObject* root = loader.BuildObject(*rootJson, "root", *templates_, nullptr);
  // The root must be set before Resolving lets Cached hand it out, and Resolving must come before
  // references are followed, or a file that refers back here would be refused as a cycle.
  entry.root = root;
  loader.SetTemplateRoot(root);
  entry.state = State::Resolving;
  loader.ResolveReferences();
  entry.state = State::Done;
  // Nested loads have popped their own names, so the last one is this file. loadedByCall_ keeps
  // it, in case an outer call still fails.
  loading_.pop_back();
  call.Commit();
  return root;
}

Asset* ContentStore::LoadAssetFile(std::string_view path, const Requester* from) {
  const std::string file = FileName("assets", path);
  if (Entry* cached = Cached(file, false, from)) {
    return cached->asset.get();
  }
  const std::filesystem::path full = root_ / file;
  if (!IsFile(full)) {
    if (from != nullptr) {
      throw ContentError(from->file, from->jsonPath,
                         "asset \"" + std::string(path) + "\" not found (no file " + file + ")");
    }
    throw ContentError(file, "", "file not found");
  }

  LoadCall call(*this);
  Entry& entry = files_[file];
  loadedByCall_.push_back(file);
  loading_.push_back(file);
  Json doc = ReadContentJson(full, file);
  if (!doc.is_object()) {
    throw ContentError(file, "",
                       "expected an asset {\"type\": \"AssetType\", ...}, got " + Describe(doc));
  }
  auto typeValue = doc.find("type");
  if (typeValue == doc.end()) {
    throw ContentError(file, "", "an asset file needs a \"type\"");
  }
  FileLoader loader(*this, file, FileScope::Asset);
  const TypeInfo& type =
      loader.LookUpType(*typeValue, "type", TypeCategory::Asset, "an asset type");
  std::unique_ptr<Object> created = type.create();
  // The cast relies on LookUpType having been asked for the Asset category. The entry owns the
  // asset before its fields are read, so a failure from here on frees it through Rollback.
  entry.asset.reset(static_cast<Asset*>(created.release()));
  entry.asset->assetPath = std::string(path);
  loader.ReadFields(*entry.asset, type, doc, "", {"type", kSchemaKey});
  entry.state = State::Resolving;
  loader.ResolveReferences();
  // Runs after references are resolved, so Validate can look at them. A problem drops this asset
  // along with the rest of the outermost load.
  if (std::string problem = entry.asset->Validate(); !problem.empty()) {
    throw ContentError(file, "", problem);
  }
  entry.state = State::Done;
  loading_.pop_back();
  call.Commit();
  return entry.asset.get();
}

void ContentStore::Rollback() {
  // Templates are made only as roots of the template scene, with their children after them.
  std::vector<GameObject*> roots;
  const auto& objects = templates_->objects();
  // Goes by position in the template scene, not by entry, as a load that threw inside BuildObject
  // never set entry.root. With a mark of 10, a root at 10 and its children at 11 and 12, only 10
  // is collected.
  for (size_t i = templateMark_; i < objects.size(); ++i) {
    if (objects[i]->transform().parent() == nullptr) {
      roots.push_back(objects[i].get());
    }
  }
  // A second loop, because destroying may change the list walked above. It runs before the entries
  // are erased, since those own assets the templates may point to.
  for (GameObject* root : roots) {
    templates_->Destroy(root);
  }
  for (const std::string& file : loadedByCall_) {
    files_.erase(file);
  }
}

}  // namespace engine
