#include "game/feedback/screen_flash.h"

#include <algorithm>

#include "engine/render/screen.h"

void ScreenFlash::Flash(engine::Color color, float seconds) {
  color_ = color;
  // Without this floor, a zero duration would leave left_ at 0 and nothing would show.
  seconds_ = std::max(seconds, 0.001f);
  left_ = seconds_;
}

void ScreenFlash::Update(float deltaTime) {
  left_ = std::max(0.0f, left_ - deltaTime);
}

float ScreenFlash::alpha() const {
  // Linear fade: alpha 0.4 with 0.25 of 0.5 seconds left gives 0.2.
  return left_ > 0 ? color_.a * (left_ / seconds_) : 0;
}

void ScreenFlash::DrawOverlay(engine::Draw2D& draw) {
  const float a = alpha();
  if (a <= 0) {
    return;
  }
  // A glow in from the screen's edges rather than a wash over all of it: a colour laid over
  // the whole picture would turn the grass and the figures to another hue, where the middle
  // of the picture is what the player looks at. Rings from the edge inward, fading out.
  constexpr int kRings = 10;
  constexpr float kDepthShare = 0.2f;  // of the screen's short side
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float band = std::min(w, h) * kDepthShare / kRings;
  for (int i = 0; i < kRings; ++i) {
    const float in = band * static_cast<float>(i);
    const engine::Color ring{color_.r, color_.g, color_.b,
                             a * (1 - static_cast<float>(i) / kRings)};
    draw.FillRect({in, in, w - 2 * in, band}, ring);                               // bottom
    draw.FillRect({in, h - in - band, w - 2 * in, band}, ring);                    // top
    draw.FillRect({in, in + band, band, h - 2 * in - 2 * band}, ring);             // left
    draw.FillRect({w - in - band, in + band, band, h - 2 * in - 2 * band}, ring);  // right
  }
}
