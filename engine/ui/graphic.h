#pragma once

#include "engine/core/color.h"
#include "engine/render/draw2d.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

class UiPainter;

// Something a canvas draws in its object's rectangle. A graphic with raycastTarget catches the
// pointer over its rectangle (whatever its alpha), hiding what lies below from clicks and from
// UI::IsPointerOverGameObject.
class Graphic : public Component {
 public:
  LT_REFLECT_DECLARE()

  Color color;
  bool raycastTarget = true;

  // Multiplies the colour while drawing (a button's pressed or disabled look); not authored.
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  Color drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
  }

  // Draws into `pixels` (screen pixels) on a canvas of `scale` pixels per canvas unit.
  virtual void Draw(UiPainter& painter, const Rect2D& pixels, float scale) = 0;

 private:
  Color tint_;
};

}  // namespace engine
