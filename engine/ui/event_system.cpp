/*
 * Finds which UI graphic lies under a screen point and which button that graphic belongs to.
 * Raycast walks the root canvases from the top one down and searches each object tree in drawing
 * order, resolving rectangles on the way, so it keeps no layout between calls. ButtonOf then
 * climbs from the hit towards its canvas. The shared list of enabled event systems matters only to
 * IsPointerOverGameObject, which refuses to answer when the list is empty.
 */
#include "engine/ui/event_system.h"

#include <stdexcept>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

LT_REFLECT(EventSystem, "EventSystem", )

namespace {

std::vector<EventSystem*> g_eventSystems;

// All four edges count as inside, so a point on the border shared by two elements hits both and
// the later drawn one wins. Empty or inverted rectangles catch nothing.
bool Contains(const Rect2D& r, Vec3 p) {
  return r.width > 0 && r.height > 0 && p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y &&
         p.y <= r.y + r.height;
}

// Depth first in drawing order; the last graphic hit is the one drawn on top.
void RaycastTree(const GameObject& object, const Rect2D& parent, float scale, Vec3 point,
                 Graphic*& hit) {
  // An object without a RectTransform passes its parent's rectangle on unchanged.
  const RectTransform* rt = object.GetComponent<RectTransform>();
  const Rect2D rect = rt != nullptr ? rt->Resolve(parent, scale) : parent;
  if (Contains(rect, point)) {
    for (const auto& component : object.components()) {
      auto* graphic = dynamic_cast<Graphic*>(component.get());
      if (graphic != nullptr && graphic->raycastTarget && graphic->enabled()) {
        hit = graphic;
      }
    }
  }
  // Children are searched even when the point is outside this object, since they may reach beyond
  // its rectangle.
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject& child = *t.GetChild(i)->gameObject();
    if (child.activeSelf() && !child.destroyed()) {
      RaycastTree(child, rect, scale, point, hit);
    }
  }
}

bool CatchesPointer(const Canvas& canvas) {
  const GraphicRaycaster* raycaster = canvas.gameObject()->GetComponent<GraphicRaycaster>();
  return raycaster == nullptr || raycaster->enabled();
}

}  // namespace

void EventSystem::OnEnable() {
  g_eventSystems.push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(g_eventSystems, this);
}

EventSystem* EventSystem::current() {
  // Disabling the current system hands the role back to the one enabled most recently among the
  // rest.
  return g_eventSystems.empty() ? nullptr : g_eventSystems.back();
}

namespace UI {

UiHit Raycast(Vec3 point) {
  const std::vector<Canvas*>& canvases = Canvas::ActiveRootCanvases();
  // The list is sorted lowest first, so it is read backwards. A canvas without a hit lets the
  // point through to the next one below.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    if (!CatchesPointer(*canvas)) {
      continue;
    }
    Graphic* hit = nullptr;
    const GameObject& root = *canvas->gameObject();
    // The canvas object itself covers the screen; its own graphics count too.
    Rect2D screen = canvas->pixelRect();
    float scale = canvas->scaleFactor();
    for (const auto& component : root.components()) {
      auto* graphic = dynamic_cast<Graphic*>(component.get());
      if (graphic != nullptr && graphic->raycastTarget && graphic->enabled() &&
          Contains(screen, point)) {
        // No early exit: a later component or a child may still replace this hit, as it draws on
        // top.
        hit = graphic;
      }
    }
    const Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) {
      const GameObject& child = *t.GetChild(i)->gameObject();
      if (child.activeSelf() && !child.destroyed()) {
        RaycastTree(child, screen, scale, point, hit);
      }
    }
    if (hit != nullptr) {
      return {hit, canvas};
    }
  }
  return {};
}

Button* ButtonOf(const UiHit& hit) {
  if (!hit) {
    return nullptr;
  }
  const GameObject* canvasObject = hit.canvas != nullptr ? hit.canvas->gameObject() : nullptr;
  for (const Transform* t = hit.graphic->transform(); t != nullptr; t = t->parent()) {
    // A disabled button does not stop the climb; an enabled one further up can still take the hit.
    if (Button* button = t->gameObject()->GetComponent<Button>();
        button != nullptr && button->enabled()) {
      return button;
    }
    // Checked after the button lookup, so a Button on the canvas object itself still counts.
    if (t->gameObject() == canvasObject) {
      break;
    }
  }
  return nullptr;
}

bool IsPointerOverGameObject(int pointerId) {
  // Comes before the pointerId check, so even an unknown id throws when no system is enabled.
  if (EventSystem::current() == nullptr) {
    throw std::runtime_error(
        "EventSystem.current is null: no EventSystem is enabled in the active scene");
  }
  Vec3 position;
  if (pointerId == -1) {
    position = Input::mousePosition();
  } else if (pointerId >= 0 && pointerId < Input::touchCount()) {
    position = Input::GetTouch(pointerId).position;
  } else {
    return false;
  }
  return static_cast<bool>(Raycast(position));
}

}  // namespace UI
}  // namespace engine
