/*
 * Turns anchors, pivot and offsets into rectangles, and edits the offsets through size and
 * position. ScreenRectOf climbs recursively to the root canvas, or to the topmost object, then
 * resolves each RectTransform on the way back down with the canvas's scale. Nothing is cached, so
 * each size or rectangle query repeats the climb and reflects the current screen and ancestors.
 */
#include "engine/ui/rect_transform.h"

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/ui/canvas.h"

namespace engine {

LT_REFLECT(RectTransform, "RectTransform",
           t.Field("anchorMin", &RectTransform::anchorMin)
               .Field("anchorMax", &RectTransform::anchorMax)
               .Field("pivot", &RectTransform::pivot)
               .Field("offsetMin", &RectTransform::offsetMin)
               .Field("offsetMax", &RectTransform::offsetMax);)

namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}
}  // namespace

void RectTransform::SetSizeDelta(Vec2 newSizeDelta) {
  // The growth is shared out by the pivot. With pivot.x 0.25, growing by 40 moves the left edge 10
  // left and the right edge 30 right, and anchoredPosition stays the same.
  Vec2 delta = newSizeDelta - sizeDelta();
  offsetMin = offsetMin - Mul(delta, pivot);
  offsetMax = offsetMax + Mul(delta, Vec2{1 - pivot.x, 1 - pivot.y});
}

Vec2 RectTransform::anchoredPosition() const {
  return offsetMin + Mul(sizeDelta(), pivot);
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  // Both offsets move by the same amount, so sizeDelta is unchanged.
  Vec2 delta = position - anchoredPosition();
  offsetMin = offsetMin + delta;
  offsetMax = offsetMax + delta;
}

Rect2D RectTransform::Resolve(const Rect2D& parent, float scale) const {
  // Only the offsets are scaled; anchors are fractions of pixels already. In a parent 800 wide at
  // x 0, anchors of 0.5 with offsets -50 and 50 at scale 2 give 300 to 500. Crossed offsets give a
  // negative size, which is passed on as it is.
  float minX = parent.x + anchorMin.x * parent.width + offsetMin.x * scale;
  float minY = parent.y + anchorMin.y * parent.height + offsetMin.y * scale;
  float maxX = parent.x + anchorMax.x * parent.width + offsetMax.x * scale;
  float maxY = parent.y + anchorMax.y * parent.height + offsetMax.y * scale;
  return {minX, minY, maxX - minX, maxY - minY};
}

Rect2D RectTransform::ScreenRect() const {
  return gameObject() != nullptr ? ScreenRectOf(*gameObject()) : Rect2D{};
}

Vec2 RectTransform::size() const {
  float scale = 1;
  Rect2D pixels = gameObject() != nullptr ? ScreenRectOf(*gameObject(), &scale) : Rect2D{};
  return {pixels.width / scale, pixels.height / scale};
}

Rect2D RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Canvas* RootCanvasOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (Canvas* canvas = t->gameObject()->GetComponent<Canvas>()) {
      // Keeps overwriting on the way up, so the outermost canvas is the one left.
      root = canvas;
    }
  }
  return root;
}

Rect2D ScreenRectOf(const GameObject& object, float* scale) {
  // The recursion stops at a root canvas, whose own RectTransform is ignored. A nested canvas is
  // resolved like an ordinary element.
  Canvas* canvas = object.GetComponent<Canvas>();
  if (canvas != nullptr && canvas->isRootCanvas()) {
    if (scale != nullptr) {
      *scale = canvas->scaleFactor();
    }
    return canvas->pixelRect();
  }
  float parentScale = 1;
  Rect2D parent;
  if (const Transform* up = object.transform().parent()) {
    parent = ScreenRectOf(*up->gameObject(), &parentScale);
  } else {
    parent = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  }
  if (scale != nullptr) {
    *scale = parentScale;
  }
  const RectTransform* rt = object.GetComponent<RectTransform>();
  return rt != nullptr ? rt->Resolve(parent, parentScale) : parent;
}

}  // namespace engine
