#pragma once

#include "engine/core/vec.h"
#include "engine/render/draw2d.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"

namespace engine {

class Canvas;

// The rectangle of a UI element inside its parent's rectangle. Anchors and pivot are fractions
// (0..1) of a rectangle; offsets are in canvas units (screen pixels divided by the canvas's
// scale factor). The element's lower-left corner is offsetMin from the lower-left anchor point,
// its upper-right corner offsetMax from the upper-right anchor point:
//
//   min = parent.min + anchorMin * parent.size + offsetMin
//   max = parent.min + anchorMax * parent.size + offsetMax
//
// The parent rectangle is that of the nearest ancestor with a RectTransform, or the whole
// canvas for the children of a root canvas. The object's Transform plays no part in UI layout.
class RectTransform : public Component {
 public:
  LT_REFLECT_DECLARE()

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offsetMin;
  Vec2 offsetMax;

  // Size beyond what the anchors span: offsetMax - offsetMin. Equals the size when both anchors
  // are the same point.
  Vec2 sizeDelta() const { return offsetMax - offsetMin; }
  // Resizes about the pivot: the pivot point stays where it is.
  void SetSizeDelta(Vec2 sizeDelta);
  // Position of the pivot relative to the anchor point that the pivot picks between the
  // anchors; independent of the parent's size.
  Vec2 anchoredPosition() const;
  // Moves the element, keeping its size.
  void SetAnchoredPosition(Vec2 position);

  // Width and height in canvas units, from the current parent rectangle.
  Vec2 size() const;
  // Relative to the pivot, in canvas units: x = -pivot.x * width, y = -pivot.y * height.
  Rect2D rect() const;
  // The rectangle on screen, in pixels with the origin bottom-left.
  Rect2D ScreenRect() const;

  // This element's rectangle in pixels inside a parent rectangle in pixels, for a canvas that
  // scales canvas units by `scale`.
  Rect2D Resolve(const Rect2D& parentPixels, float scale) const;
};

// The root canvas an object is drawn on (the outermost Canvas among it and its ancestors), or
// nullptr when it is on none.
Canvas* RootCanvasOf(const GameObject& object);

// The rectangle an object covers on screen in pixels and the scale of its canvas: its own
// RectTransform resolved in its parent's rectangle, the parent's rectangle when it has none,
// and the whole screen at scale 1 for an object on no canvas.
Rect2D ScreenRectOf(const GameObject& object, float* scale = nullptr);

}  // namespace engine
