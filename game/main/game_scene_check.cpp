/*
 * Throws a content error when a second object with a GameMain turns up in a scene, or when
 * MainScene has none. One pass remembers the first holder, and JSON paths are built only on
 * failure, so that the message can name both places.
 */
#include "game/main/game_scene_check.h"

#include <vector>

#include "engine/content/content_error.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/main/game_main.h"

namespace {

// The JSON path of `go` as a scene file writes it: objects[i].children[j]... (an object inside
// an instance is counted among the children the instance's prefab gave it).
std::string JsonPathOf(const engine::GameObject& go, const engine::Scene& scene) {
  // Runs from `go` up to its root. The object's own transform always goes in, so back() has an
  // entry to return.
  std::vector<const engine::Transform*> chain;
  for (const engine::Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
    chain.push_back(t);
  }
  std::string path;
  const engine::Transform* root = chain.back();
  // Counts parentless objects only, since the scene's list also holds children: with root A, its
  // child B and root C, C is objects[1].
  size_t rootIndex = 0;
  for (const auto& object : scene.objects()) {
    if (object->transform().parent() == nullptr) {
      if (&object->transform() == root) {
        break;
      }
      ++rootIndex;
    }
  }
  path = "objects[" + std::to_string(rootIndex) + "]";
  // Goes back down from the root, finding each next transform among its parent's children. A root
  // object has a chain of one and adds nothing.
  for (size_t i = chain.size() - 1; i > 0; --i) {
    const engine::Transform* parent = chain[i];
    for (int c = 0; c < parent->childCount(); ++c) {
      if (parent->GetChild(c) == chain[i - 1]) {
        path += ".children[" + std::to_string(c) + "]";
        break;
      }
    }
  }
  return path;
}

}  // namespace

void CheckGameScene(const std::string& file, const engine::Scene& scene) {
  const engine::GameObject* first = nullptr;
  for (const auto& object : scene.objects()) {
    if (object->GetComponent<GameMain>() == nullptr) {
      continue;
    }
    if (first != nullptr) {
      throw engine::ContentError(file, JsonPathOf(*object, scene) + ".components",
                                 "expected one GameMain in a scene, got a second one (the first "
                                 "is on " +
                                     JsonPathOf(*first, scene) + ", \"" + first->name + "\")");
    }
    first = object.get();
  }
  // Scenes with other names may do without a GameMain.
  if (first == nullptr && scene.name() == "MainScene") {
    throw engine::ContentError(file, "objects",
                               "expected an object with a GameMain component, got none (the "
                               "game scene needs one to run a level)");
  }
}
