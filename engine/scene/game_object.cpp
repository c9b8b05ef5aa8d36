#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(std::string name_, Scene& scene)
    : name(std::move(name_)), transform_(*this), scene_(&scene) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (!t->gameObject()->activeSelf_) {
      return false;
    }
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) {
    return;
  }
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  if (wasActive != activeInHierarchy()) {
    PropagateActive(wasActive);
  }
}

// Called on an object whose active-in-hierarchy state just flipped; recurses into children that
// follow it (a child switched off by itself stays as it was).
void GameObject::PropagateActive(bool wasActive) {
  if (!scene_->live() || destroyed_) {
    return;
  }
  bool nowActive = !wasActive;
  // Components may add components; walk by index over the ones present now.
  size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    if (nowActive) {
      if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
      }
      if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
      }
    } else if (c.enableCalled_) {
      c.enableCalled_ = false;
      c.OnDisable();
    }
  }
  for (int i = 0; i < transform_.childCount(); ++i) {
    GameObject* child = transform_.GetChild(i)->gameObject();
    if (child->activeSelf_) {
      child->PropagateActive(wasActive);
    }
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  if (scene_->live() && activeInHierarchy()) {
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->enableCalled_ && !destroyed_) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
  }
  return c;
}

}  // namespace engine
