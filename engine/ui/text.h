#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

// A label drawn from a TrueType font in the content. Lines break at '\n' only (no wrapping);
// characters outside U+0020..U+00FF are drawn as '?'. Unlike other graphics a Text does not
// catch the pointer unless raycastTarget is set, so a label never blocks the touches around it.
class Text : public Graphic {
 public:
  LT_REFLECT_DECLARE()

  static constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";

  enum Alignment : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
  };

  Text() { raycastTarget = false; }

  std::string text;
  std::string font = kDefaultFont;  // path relative to the content root
  int32_t fontSize = 32;            // canvas units from one line to the next
  int32_t alignment = UpperLeft;
  float lineSpacing = 1;

  void Awake() override;
  // Bakes the font's glyph atlas for the canvas's current scale (when a UiSystem runs).
  void OnEnable() override;
  void Draw(UiPainter& painter, const Rect2D& pixels, float scale) override;

  // Pixel height of the glyphs on a canvas of `scale`; 0 draws nothing.
  int PixelHeight(float scale) const;
};

}  // namespace engine
