#pragma once

#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

class Button;
class Canvas;
class Graphic;

// Marks a scene whose UI answers pointer queries. One per scene; when several are enabled, the
// one enabled last is current.
class EventSystem : public Component {
 public:
  LT_REFLECT_DECLARE()

  void OnEnable() override;
  void OnDisable() override;

  // The current event system, or nullptr when none is enabled.
  static EventSystem* current();
};

// What the pointer hits on the UI: the topmost raycast-target graphic of the topmost canvas.
struct UiHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  explicit operator bool() const { return graphic != nullptr; }
};

namespace UI {

// The raycast-target graphic under a screen position (pixels, origin bottom-left) on the
// enabled canvases, searched from the highest sorting order down. Needs no EventSystem.
UiHit Raycast(Vec3 screenPosition);

// The button that a hit belongs to: the first enabled Button on the hit object or its
// ancestors up to its canvas; nullptr for none.
Button* ButtonOf(const UiHit& hit);

// Whether the pointer is over a raycast-target graphic of an enabled canvas. pointerId is a
// touch index (0 <= pointerId < Input::touchCount()) or -1 for the mouse; other ids are over
// nothing. Throws std::runtime_error("EventSystem.current is null ...") when no EventSystem is
// enabled.
bool IsPointerOverGameObject(int pointerId = -1);

}  // namespace UI
}  // namespace engine
