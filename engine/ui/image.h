#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

// A coloured rectangle, optionally textured by a sprite and partly shown by a fill amount.
class Image : public Graphic {
 public:
  LT_REFLECT_DECLARE()

  // The built-in sprite: a white rounded rectangle whose corners keep their radius
  // (cornerRadius canvas units) at any size.
  static constexpr const char* kRoundedRect = "builtin:RoundedRect";

  enum FillMethodKind : int32_t {
    FillNone = 0,        // the whole rectangle; fillAmount is not used
    FillHorizontal = 1,  // a strip from the fillOrigin edge, fillAmount of the width
    FillRadial360 = 2,   // a pie sector from the top centre, fillAmount of a full turn
  };
  enum FillOriginKind : int32_t { OriginLeft = 0, OriginRight = 1 };

  // Empty: plain colour. Else a PNG path relative to the content root ("sprites/gauge.png") or
  // kRoundedRect.
  std::string sprite;
  int32_t fillMethod = FillNone;
  float fillAmount = 1;  // 0..1, clamped when drawn
  int32_t fillOrigin = OriginLeft;
  bool fillClockwise = true;
  float cornerRadius = 16;

  void Awake() override;
  // Loads the sprite ahead of the first draw (when a UiSystem runs).
  void OnEnable() override;
  void Draw(UiPainter& painter, const Rect2D& pixels, float scale) override;
};

}  // namespace engine
