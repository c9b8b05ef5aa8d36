/*
 * Turns a wanted size into changes of the two corner offsets; SetWidth and SetHeight pass the
 * other dimension through unchanged.
 */
#include "framework/ui/react_transform_extensions.h"

#include "engine/ui/rect_transform.h"

namespace RuvoUtility {

engine::Vec2 ReactTransformExtensions::vector;

void ReactTransformExtensions::SetSize(engine::RectTransform& trans, engine::Vec2 newSize) {
  // Measured before either offset moves. Widening 100 to 140 with pivot.x 0.25 gives 40:
  // offsetMin.x drops by 10 and offsetMax.x grows by 30.
  engine::Vec2 delta = newSize - trans.size();
  vector = {delta.x * trans.pivot.x, delta.y * trans.pivot.y};
  trans.offsetMin = trans.offsetMin - vector;
  vector = {delta.x * (1.0f - trans.pivot.x), delta.y * (1.0f - trans.pivot.y)};
  trans.offsetMax = trans.offsetMax + vector;
}

void ReactTransformExtensions::SetWidth(engine::RectTransform& trans, float newSize) {
  SetSize(trans, {newSize, trans.size().y});
}

void ReactTransformExtensions::SetHeight(engine::RectTransform& trans, float newSize) {
  SetSize(trans, {trans.size().x, newSize});
}

}  // namespace RuvoUtility
