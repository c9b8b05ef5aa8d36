#pragma once

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {
class RectTransform;
}

// Keeps the level's picture below the top bar of the screens (the progress row, the special
// gauge and the pause button), so that no enemy, however far up the level it stands, is ever
// drawn under them: the main camera draws into the part of the screen under the bar's lowest
// edge, less `gap` pixels, and the bar stands on the sky colour above it. Set every frame, so a
// turned or resized screen follows at once; it only moves where the picture is drawn, never
// the camera, so nothing the rules or the bot see changes.
class PlayViewBand : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  engine::RectTransform* bar = nullptr;  // the top bar; required
  float gap = 6;                         // canvas units between the bar and the picture

  void Start() override;
  void Update(float deltaTime) override;

  // The share of the screen's height, from the bottom, that the picture keeps for a bar whose
  // lowest edge is `barBottom` pixels up a screen `screenHeight` pixels tall.
  static float PictureShare(float barBottom, float gapPixels, float screenHeight);

 private:
  void Fit();
};
