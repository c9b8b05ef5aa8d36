#pragma once

#include "bot/observation.h"

namespace engine {
class Scene;
}

namespace bot {

// Reads an Observation from the live scene: the transforms, the records the renderer draws
// from, the screens. It only reads; nothing in the scene is built, moved or changed, so a run
// with the bot watching is the run without it.
class SceneView {
 public:
  void Read(const engine::Scene& scene, Observation& out) const;
};

}  // namespace bot
