#pragma once

#include "engine/core/vec.h"

namespace engine {
class RectTransform;
}

namespace RuvoUtility {

// Resizing a UI rectangle about its pivot: the change of size is split between the two corner
// offsets in the ratio of the pivot, so the pivot point stays where it is on screen. Sizes are in
// canvas units. Main thread only: the intermediate values pass through the shared `vector`.
class ReactTransformExtensions {
 public:
  ReactTransformExtensions() = delete;

  // Scratch value of the last resize.
  static engine::Vec2 vector;

  static void SetSize(engine::RectTransform& trans, engine::Vec2 newSize);
  // Keeps the current height exactly.
  static void SetWidth(engine::RectTransform& trans, float newSize);
  // Keeps the current width exactly.
  static void SetHeight(engine::RectTransform& trans, float newSize);
};

}  // namespace RuvoUtility
