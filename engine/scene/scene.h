#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class Runtime;

// A set of scene objects. A live scene belongs to a Runtime and its objects take part in the
// frame; a scene that is not live (templates read as resources) only holds authored data.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool live() const { return runtime_ != nullptr; }
  Runtime* runtime() const { return runtime_; }

  // A new active object with no components. In a live scene it is awoken at once.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);

  // Copies `source` and its children, with every component's authored fields, into this scene.
  // References that point inside the copied hierarchy are re-pointed to the copy's own objects
  // and components; other references are kept. In a live scene the copy is awoken.
  GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr);

  // Removes the object and its children at the end of the frame (at once if not live).
  void Destroy(GameObject* object);

  // Objects in creation order (children after the objects that existed when they were made).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Root objects in creation order (allocates; not for per-frame use).
  std::vector<GameObject*> Roots() const;
  // An object by path of names from a root, "Level/Enemies/Spawn0"; nullptr when absent.
  GameObject* Find(std::string_view path) const;

  // Hands a root object and its children over to `target` (objects that survive scene loads).
  void MoveRootTo(GameObject* root, Scene& target);

  // Internal to the runtime.
  void AttachToRuntime(Runtime& runtime);  // makes the scene live and awakes its active objects
  void FlushDestroyed();
  // The per-frame walks over the objects; they visit only objects present at their start.
  void RunStartAndUpdate(float deltaTime);
  void RunFixedUpdate(float fixedDeltaTime);

 private:
  friend class GameObject;
  void AwakeHierarchy(GameObject& root);
  void DestroyNow(GameObject& object);

  // Position of a walk over objects_ (AttachToRuntime, the update walks) that a callback may
  // shorten by moving objects to another scene (DontDestroyOnLoad); MoveRootTo keeps it on the
  // object that comes next.
  struct WalkCursor {
    ptrdiff_t index = 0;
    ptrdiff_t end = 0;  // objects present when the walk began
  };
  class Walk;
  WalkCursor* walk_ = nullptr;

  std::string name_;
  Runtime* runtime_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> pendingDestroy_;
};

}  // namespace engine
