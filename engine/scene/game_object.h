#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;
struct ContentOrigin;

// A named object of a scene with its transform and components. Owned by its Scene.
class GameObject {
 public:
  GameObject(std::string name, Scene& scene);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  int layer = 0;  // physics layer 0..31

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Switches the object's own flag; components of it and its children get OnEnable/OnDisable
  // as their active-in-hierarchy state changes.
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  // First component that is a T (exact type or derived), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  bool destroyed() const { return destroyed_; }

  // Where the content wrote this object (its entry, or the prefab's root for an instance), or
  // nullptr when code made it.
  const ContentOrigin* origin() const { return origin_; }
  void SetOrigin(const ContentOrigin* origin) { origin_ = origin; }

 private:
  friend class Scene;
  void PropagateActive(bool wasActive);

  Transform transform_;
  Scene* scene_;
  const ContentOrigin* origin_ = nullptr;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren() const {
  if (T* own = GetComponent<T>()) {
    return own;
  }
  for (int i = 0; i < transform_.childCount(); ++i) {
    if (T* found = transform_.GetChild(i)->gameObject()->GetComponentInChildren<T>()) {
      return found;
    }
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out) const {
  for (auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
    }
  }
  for (int i = 0; i < transform_.childCount(); ++i) {
    transform_.GetChild(i)->gameObject()->GetComponentsInChildren(out);
  }
}

}  // namespace engine
