/*
 * Keeps a scene's objects in one flat list in creation order, while the transforms hold the
 * hierarchy, and takes the objects through waking, updates and destruction. Component callbacks
 * may create, move or destroy objects in the middle of a loop, and much of the code is shaped by
 * that. Walks go by index up to a fixed end, and a move to another scene corrects the cursor of
 * the walk under way. In a live scene Destroy only queues; FlushDestroyed later runs the callbacks
 * and then frees the memory. Copying works in two passes, so that references can be re-pointed
 * before anything wakes.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <functional>
#include <typeinfo>

#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"

namespace engine {

// Registers a walk over the scene's objects for the time of one loop (also when a callback
// throws).
class Scene::Walk {
 public:
  explicit Walk(Scene& scene) : scene_(scene), outer_(scene.walk_) {
    // Fixed at the start: objects that callbacks append lie past this end and wait for the next
    // walk.
    cursor_.end = static_cast<ptrdiff_t>(scene.objects_.size());
    // The scene points at this walk only while it lives: the destructor puts the outer walk back.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    scene_.walk_ = &cursor_;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
  ~Walk() {
    scene_.walk_ = outer_;
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  bool More() const {
    return cursor_.index < cursor_.end &&
           cursor_.index < static_cast<ptrdiff_t>(scene_.objects_.size());
  }
  GameObject& Current() const {
    return *scene_.objects_[static_cast<size_t>(cursor_.index)];
  }
  void Next() {
    ++cursor_.index;
  }

 private:
  Scene& scene_;
  WalkCursor* outer_;
  WalkCursor cursor_;
};

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Destroy callbacks run while every object still exists, newest first, so that a component
  // may still look at objects it references during its OnDestroy.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    GameObject& go = **it;
    // Marked before the callbacks, so a Destroy of this object from its own OnDisable or OnDestroy
    // does nothing.
    go.destroyed_ = true;
    for (auto& c : go.components_) {
      c->StopAllRoutines();
      if (c->enableCalled_) {
        // Cleared before the call, so OnDisable is not repeated if the callback leads back here.
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
  }
  // A separate pass: when the first OnDestroy runs, the components of all objects have already
  // been disabled.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    for (auto& c : (*it)->components_) {
      if (c->awoken_) {
        c->OnDestroy();
      }
    }
  }
  // Children are unlinked before their parents go away.
  for (auto& go : objects_) {
    go->transform_.SetParent(nullptr, false);
  }
  objects_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(std::move(name), *this));
  GameObject* go = objects_.back().get();
  if (parent != nullptr) {
    // The local placement is kept, so the new object sits at its parent's origin.
    go->transform().SetParent(parent, false);
  }
  return go;
}

GameObject* Scene::Instantiate(const GameObject& source, Transform* parent) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> copiedComponents;

  // Pass 1: objects, transforms and components with their fields copied as they are.
  std::function<GameObject*(const GameObject&, Transform*)> copyTree =
      [&](const GameObject& from, Transform* newParent) -> GameObject* {
    // The list may reallocate here even when `source` is in this same scene; `from` stays valid
    // because the list holds pointers, not the objects themselves.
    objects_.push_back(std::make_unique<GameObject>(from.name, *this));
    GameObject* to = objects_.back().get();
    map.Add(&from, to);
    to->layer = from.layer;
    to->origin_ = from.origin_;  // a copy names the place its values were authored
    // Written directly, so no callbacks run on a half-built copy.
    to->activeSelf_ = from.activeSelf_;
    if (newParent != nullptr) {
      to->transform_.SetParent(newParent, false);
    }
    to->transform_.SetLocalPosition(from.transform_.localPosition());
    to->transform_.SetLocalRotation(from.transform_.localRotation());
    to->transform_.SetLocalScale(from.transform_.localScale());
    for (auto& c : from.components_) {
      std::unique_ptr<Object> copy = c->GetTypeInfo().CloneObject(*c);
      auto* component = static_cast<Component*>(copy.release());
      component->gameObject_ = to;
      component->enabled_ = c->enabled_;
      component->origin_ = c->origin_;
      to->components_.emplace_back(component);
      map.Add(static_cast<const Component*>(c.get()), component);
      copiedComponents.emplace_back(c.get(), component);
    }
    // Depth first, so each parent stands before its children in objects_.
    for (int i = 0; i < from.transform_.childCount(); ++i) {
      copyTree(*from.transform_.GetChild(i)->gameObject(), &to->transform_);
    }
    return to;
  };
  // Copied without a parent and linked afterwards. If `parent` lies inside `source`, linking first
  // would let the child loop meet the copy itself and never end.
  GameObject* root = copyTree(source, nullptr);
  if (parent != nullptr) {
    root->transform_.SetParent(parent, false);
  } else if (source.transform_.parent() != nullptr) {
    // A copy of a child object lands at the source's world placement.
    root->transform_.SetPosition(source.transform_.position());
    root->transform_.SetRotation(source.transform_.rotation());
  }

  // Pass 2: references into the copied hierarchy now point at the copy.
  for (auto& copied : copiedComponents) {
    Component* to = copied.second;  // a plain name: lambdas cannot capture structured bindings
    to->GetTypeInfo().ForEachField([&](const FieldInfo& field) {
      if (field.remap) {
        field.remap(*to, map);
      }
    });
  }
  // Last, so that Awake code already sees references to the copy's own objects.
  if (live()) {
    AwakeHierarchy(*root);
  }
  return root;
}

void Scene::AwakeHierarchy(GameObject& root) {
  // An inactive root is left asleep together with everything below it.
  if (root.activeInHierarchy()) {
    root.PropagateActive(false);
  }
}

void Scene::Destroy(GameObject* object) {
  if (object == nullptr || object->destroyed_) {
    return;
  }
  // A scene that is not live has no end of frame to wait for, so objects are removed and freed
  // here.
  if (!live()) {
    DestroyNow(*object);
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& go) { return go->destroyed_; }),
                   objects_.end());
    return;
  }
  // No mark is set yet, so an object can be queued twice; DestroyNow ignores the second entry.
  pendingDestroy_.push_back(object);
}

void Scene::DestroyNow(GameObject& object) {
  if (object.destroyed_) {
    return;
  }
  // Children go first, the last one foremost. Each call ends by unlinking the child from this
  // object, which is what makes the count fall and the loop finish.
  while (object.transform_.childCount() > 0) {
    GameObject* child =
        object.transform_.GetChild(object.transform_.childCount() - 1)->gameObject();
    DestroyNow(*child);
  }
  for (auto& c : object.components_) {
    c->StopAllRoutines();
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
  // Set between the two callbacks: OnDisable still sees a normal object, while during OnDestroy
  // the object is already left out of Roots and of the root search in Find. The memory stays until
  // the caller erases it from objects_.
  object.destroyed_ = true;
  for (auto& c : object.components_) {
    if (c->awoken_) {
      c->OnDestroy();
    }
  }
  object.transform_.SetParent(nullptr, false);
}

void Scene::FlushDestroyed() {
  if (pendingDestroy_.empty()) {
    return;
  }
  // Destroying may queue more objects (OnDestroy code); loop until nothing is left.
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    // Swapped out, because callbacks may append to pendingDestroy_ while the batch is being read.
    batch.swap(pendingDestroy_);
    for (GameObject* go : batch) {
      DestroyNow(*go);
    }
  }
  // Freed only once the queue is empty. If a parent and its child are both queued, the parent's
  // turn destroys the child too, and the child's own entry must still be able to read destroyed_.
  // This erase does not correct walk_, so a flush must not happen during a walk.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const auto& go) { return go->destroyed_; }),
                 objects_.end());
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> roots;
  for (auto& go : objects_) {
    // Destroying unlinks an object from its parent, so without the second test a destroyed child
    // would pass for a root until it is erased.
    if (go->transform_.parent() == nullptr && !go->destroyed_) {
      roots.push_back(go.get());
    }
  }
  return roots;
}

GameObject* Scene::Find(std::string_view path) const {
  // For "Level/Enemies/Spawn0" the slash is at 5 and the head is "Level"; the loop below then
  // looks for "Enemies" and, with no slash left, "Spawn0". A path without a slash makes the whole
  // text the head.
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  GameObject* current = nullptr;
  for (auto& go : objects_) {
    if (go->transform_.parent() == nullptr && !go->destroyed_ && go->name == head) {
      // The first match in creation order wins at each level, with no turning back: if two roots
      // are named "Level", only the older one's children are searched.
      current = go.get();
      break;
    }
  }
  while (current != nullptr && slash != std::string_view::npos) {
    path = path.substr(slash + 1);
    slash = path.find('/');
    head = path.substr(0, slash);
    GameObject* next = nullptr;
    for (int i = 0; i < current->transform_.childCount(); ++i) {
      GameObject* child = current->transform_.GetChild(i)->gameObject();
      if (child->name == head) {
        next = child;
        break;
      }
    }
    current = next;
  }
  return current;
}

void Scene::MoveRootTo(GameObject* root, Scene& target) {
  if (root == nullptr || &target == this) {
    return;
  }
  // Accepts a child object as well: it is cut from its parent and keeps its world placement.
  root->transform_.SetParent(nullptr, true);
  std::vector<GameObject*> tree;
  std::function<void(GameObject*)> collect = [&](GameObject* go) {
    tree.push_back(go);
    for (int i = 0; i < go->transform_.childCount(); ++i) {
      collect(go->transform_.GetChild(i)->gameObject());
    }
  };
  collect(root);
  for (GameObject* go : tree) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [go](const auto& owned) { return owned.get() == go; });
    // Descendants owned by another scene stay with their owner.
    if (it == objects_.end()) {
      continue;
    }
    go->scene_ = &target;
    // Only ownership moves; the object keeps its address, so pointers to it stay valid.
    target.objects_.push_back(std::move(*it));
    ptrdiff_t removed = it - objects_.begin();
    objects_.erase(it);
    if (walk_ != nullptr) {
      // If object 2 moves itself during a walk with end 5, index becomes 1 and end 4; Next() then
      // gives 2, where the former object 3 now stands. For object 0 the index is -1 for a moment,
      // so it has to be signed.
      if (removed <= walk_->index) {
        --walk_->index;
      }
      // Objects added since the walk began lie at or past `end` and were never counted in it.
      if (removed < walk_->end) {
        --walk_->end;
      }
    }
  }
}

void Scene::AttachToRuntime(Runtime& runtime) {
  // Set before anything wakes, so that Awake code finds a live scene: what it instantiates wakes
  // at once, and what it destroys is queued.
  runtime_ = &runtime;
  for (Walk walk(*this); walk.More(); walk.Next()) {
    GameObject& go = walk.Current();
    // Children are reached through their root, so they are not woken separately here.
    if (go.transform_.parent() == nullptr) {
      AwakeHierarchy(go);
    }
  }
}

namespace {

// Which of the per-frame calls `c` needs, from its type's description: only when the
// description is of its exact type, since a derived class without one of its own may override
// what its described base does not.
void DecideFrameCalls(const Component& c, bool& skipsUpdate, bool& skipsFixedUpdate) {
  const TypeInfo& type = c.GetTypeInfo();
  // A description without a componentType counts as not exact, and then both calls are made.
  const bool exact = type.componentType != nullptr && typeid(c) == *type.componentType;
  skipsUpdate = exact && !type.overridesUpdate;
  skipsFixedUpdate = exact && !type.overridesFixedUpdate;
}

}  // namespace

void Scene::RunStartAndUpdate(float deltaTime) {
  for (Walk walk(*this); walk.More(); walk.Next()) {
    GameObject& go = walk.Current();
    if (go.destroyed_ || !go.activeInHierarchy()) {
      continue;
    }
    // Components added by a callback wait for the next frame; the second test in the loop covers a
    // list that has become shorter.
    size_t componentCount = go.components_.size();
    for (size_t k = 0; k < componentCount && k < go.components_.size(); ++k) {
      Component& c = *go.components_[k];
      if (c.started_ && c.skipsUpdate_) {
        continue;  // started, and nothing to call: whatever its state, nothing would happen
      }
      if (!c.enabled_ || go.destroyed_ || !go.activeInHierarchy()) {
        continue;
      }
      if (!c.started_) {
        // Set before the call, so Start runs at most once even if it throws.
        c.started_ = true;
        DecideFrameCalls(c, c.skipsUpdate_, c.skipsFixedUpdate_);
        c.Start();
        // Start may have disabled the component or deactivated its object, so the state is tested
        // again. Otherwise the first Update follows Start in the same frame.
        if (c.skipsUpdate_ || go.destroyed_ || !c.enabled_ || !go.activeInHierarchy()) {
          continue;
        }
      }
      c.Update(deltaTime);
    }
  }
}

void Scene::RunFixedUpdate(float fixedDeltaTime) {
  for (Walk walk(*this); walk.More(); walk.Next()) {
    GameObject& go = walk.Current();
    if (go.destroyed_ || !go.activeInHierarchy()) {
      continue;
    }
    size_t componentCount = go.components_.size();
    for (size_t k = 0; k < componentCount && k < go.components_.size(); ++k) {
      Component& c = *go.components_[k];
      // Fixed steps come before RunStartAndUpdate in a frame, so a new component gets its first
      // FixedUpdate in the frame after its Start at the earliest. skipsFixedUpdate_ is also
      // decided only at that Start.
      if (c.enabled_ && c.started_ && !c.skipsFixedUpdate_ && !go.destroyed_) {
        c.FixedUpdate(fixedDeltaTime);
      }
    }
  }
}

}  // namespace engine
