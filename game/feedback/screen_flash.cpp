/*
 * Fades one tint by its time left; a new flash replaces the one still showing.
 */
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
  engine::Rect2D whole{0, 0, static_cast<float>(engine::Screen::width()),
                       static_cast<float>(engine::Screen::height())};
  draw.FillRect(whole, {color_.r, color_.g, color_.b, a});
}
