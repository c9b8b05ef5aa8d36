#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/content_origin.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace engine {

namespace content_detail {
class FileLoader;
}

// Reads the JSON content under one content root (see content/FORMAT.md):
//   scenes/<name>.json      a scene, read anew on every LoadScene
//   prefabs/<path>.json     templates instanced by scenes and referenced by fields
//   resources/<path>.json   templates loaded by path at run time
//   assets/<path>.json      shared authored data
// Templates and assets are read once and kept for the store's lifetime; the templates live in a
// scene of the store that is never live, so they are never awoken. Scenes, and everything
// instantiated from the templates, point into the store: it must outlive the runtime's scenes.
//
// Every problem with a file is a ContentError naming the file, the JSON path and what was
// expected. A failed load leaves the store as it was before the call: nothing half-read is kept.
class ContentStore : public ContentSource {
 public:
  explicit ContentStore(std::filesystem::path contentRoot);
  ~ContentStore() override;
  ContentStore(const ContentStore&) = delete;
  ContentStore& operator=(const ContentStore&) = delete;

  // scenes/<name>.json as a new scene that is not live yet (the Runtime makes it live).
  std::unique_ptr<Scene> LoadScene(std::string_view name) override;
  // The root of resources/<path>.json; nullptr when that file does not exist.
  GameObject* LoadResource(std::string_view path) override;
  // assets/<path>.json; throws ContentError when it is missing.
  Asset* LoadAsset(std::string_view path) override;
  // The root of prefabs/<path>.json; throws ContentError when it is missing.
  GameObject* LoadPrefab(std::string_view path);
  // Makes `text` the content of prefabs/<path>.json for this store, in place of any file (a level
  // made by the game itself). A template loaded before from the path is dropped, so nothing may
  // point into it any more (no live copy of it refers back to it); the next LoadPrefab reads the
  // new text.
  void AddPrefabText(std::string_view path, std::string text);

  // Checks a whole scene once it is built and resolved, before it can go live: what no single
  // field can say (which objects a scene must hold). Throws ContentError naming `file`.
  using SceneCheck = std::function<void(const std::string& file, const Scene& scene)>;
  void SetSceneCheck(SceneCheck check) { sceneCheck_ = std::move(check); }

  // The one record of a place in the content, kept for the store's lifetime: a scene read again
  // points at the records of its first reading. Records of a failed load stay (the retry reuses
  // them).
  const ContentOrigin* Origin(const std::string& file, const std::string& jsonPath);

  const std::filesystem::path& contentRoot() const { return root_; }
  // The scene holding the prefab and resource templates (never live).
  const Scene& templates() const { return *templates_; }

 private:
  friend class content_detail::FileLoader;

  enum class State {
    Creating,   // objects and fields being built; nothing may point into the file yet
    Resolving,  // all objects exist; references of the file are being resolved
    Done,
  };
  struct Entry {
    State state = State::Creating;
    GameObject* root = nullptr;    // prefabs and resources
    std::unique_ptr<Asset> asset;  // assets
  };
  enum class TemplateKind { Prefab, Resource };
  // Who asked for a file: a field of another file (for messages), or game code when null.
  struct Requester {
    const std::string& file;
    const std::string& jsonPath;
  };
  class LoadCall;
  class InstanceDepth;

  // `forInstance`: the caller copies the template at once, so it must be fully resolved.
  GameObject* LoadTemplate(TemplateKind kind, std::string_view path, const Requester* from,
                           bool forInstance);
  Asset* LoadAssetFile(std::string_view path, const Requester* from);
  // The entry of `key` if it may be used now; throws on a cycle.
  Entry* Cached(const std::string& key, bool needDone, const Requester* from);
  [[noreturn]] void ThrowCycle(const std::string& key, const Requester* from) const;
  void Rollback();

  std::filesystem::path root_;
  // Declared before the template scene: template components point at assets, so the scene
  // goes first.
  std::unordered_map<std::string, Entry> files_;  // by file name, e.g. "prefabs/enemy.json"
  std::unordered_map<std::string, std::string> madeFiles_;  // AddPrefabText, by file name
  // Looked up by views of the two strings, so that finding a known place copies nothing.
  struct OriginKey {
    std::string_view file;
    std::string_view jsonPath;
  };
  struct OriginHash {
    using is_transparent = void;
    size_t operator()(OriginKey key) const;
    size_t operator()(const ContentOrigin& o) const {
      return (*this)(OriginKey{o.file, o.jsonPath});
    }
  };
  struct OriginEqual {
    using is_transparent = void;
    static OriginKey Key(OriginKey key) { return key; }
    static OriginKey Key(const ContentOrigin& o) { return {o.file, o.jsonPath}; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return Key(a).file == Key(b).file && Key(a).jsonPath == Key(b).jsonPath;
    }
  };
  // Node-based: a record's address stays put while others are added.
  std::unordered_set<ContentOrigin, OriginHash, OriginEqual> origins_;
  std::unique_ptr<Scene> templates_;
  std::vector<std::string> loading_;       // files being read, outermost first (cycle messages)
  std::vector<std::string> loadedByCall_;  // entries added by the current public call
  size_t templateMark_ = 0;                // template objects that existed when the call began
  SceneCheck sceneCheck_;
  int callDepth_ = 0;
  int instanceDepth_ = 0;  // "instance" entries whose prefab is being read, outermost first
};

}  // namespace engine
