/*
 * Walks the scene's objects once, remembering the first GameMain found so that a second can be
 * reported along with the first one's place; a missing one can only be judged after the whole
 * walk.
 */
#include "game/main/game_scene_check.h"

#include "engine/content/content_error.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/main/game_main.h"

void CheckGameScene(const std::string& file, const engine::Scene& scene) {
  const GameMain* first = nullptr;
  for (const auto& object : scene.objects()) {
    const GameMain* main = object->GetComponent<GameMain>();
    if (main == nullptr) {
      continue;
    }
    if (first != nullptr) {
      // Each named where it was written: an instance's GameMain is its prefab's.
      throw engine::ContentError(engine::FieldPlace(*main),
                                 "expected one GameMain in a scene, got a second one (the first "
                                 "is at " +
                                     engine::FieldPlace(*first).Text() + ", on \"" +
                                     first->gameObject()->name + "\")");
    }
    // Reached at most once per call, since a second find throws above.
    first = main;
  }
  // The duplicate check above ran whatever the scene's name; only absence depends on it. With no
  // component to point at, the error names the file's object list instead.
  if (first == nullptr && scene.name() == "MainScene") {
    throw engine::ContentError(file, "objects",
                               "expected an object with a GameMain component, got none (the "
                               "game scene needs one to run a level)");
  }
}
