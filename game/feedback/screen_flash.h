#pragma once

#include "engine/core/color.h"
#include "engine/render/draw2d.h"

// A full-screen tint over everything else that fades out, for the moment the character is
// caught.
class ScreenFlash : public engine::Overlay2D {
 public:
  // Starts at `color`'s alpha and fades to nothing over `seconds`.
  void Flash(engine::Color color, float seconds);
  void Update(float deltaTime);
  void Stop() { left_ = 0; }
  float alpha() const;

  void DrawOverlay(engine::Draw2D& draw) override;

 private:
  engine::Color color_{1, 0, 0, 0};
  float seconds_ = 0;
  float left_ = 0;
};
