#include "bot/pointer_driver.h"

namespace bot {
namespace {

using Action = engine::ScriptedInputSource::Action;

// Pixels the finger moves each frame it steers: enough for a clean direction in 32-bit floats,
// small enough that it rarely reaches an edge.
constexpr float kStepPixels = 0.5f;
// Share of the screen kept free at each edge before the finger presses again at the middle.
constexpr float kEdgeShare = 0.15f;

}  // namespace

void PointerDriver::SetScreen(float width, float height) {
  width_ = width;
  height_ = height;
}

PointerDriver::Event PointerDriver::Make(int64_t frame, Action action, engine::Vec3 at) {
  position_ = at;
  held_ = action != Action::Up;
  return {frame, action, at.x, at.y};
}

std::optional<PointerDriver::Event> PointerDriver::Next(const Intent& intent, int64_t frame) {
  switch (intent.kind) {
    case Intent::Kind::Lift:
      tapping_ = false;
      if (held_) {
        return Make(frame, Action::Up, position_);
      }
      return std::nullopt;
    case Intent::Kind::Tap:
      if (held_) {
        tapping_ = false;
        return Make(frame, Action::Up, position_);
      }
      tapping_ = true;
      return Make(frame, Action::Down, intent.screenPoint);
    case Intent::Kind::Steer:
      break;
  }
  if (!held_ || tapping_) {
    if (held_) {
      tapping_ = false;
      return Make(frame, Action::Up, position_);
    }
    // Below the middle, where no button of the start or play screen lies.
    return Make(frame, Action::Down, {0.5f * width_, 0.3f * height_, 0});
  }
  engine::Vec3 next = position_ + engine::Vec3{intent.heading.x, intent.heading.z, 0} * kStepPixels;
  float marginX = kEdgeShare * width_, marginY = kEdgeShare * height_;
  if (next.x < marginX || next.x > width_ - marginX || next.y < marginY ||
      next.y > height_ - marginY) {
    return Make(frame, Action::Up, position_);
  }
  return Make(frame, Action::Move, next);
}

}  // namespace bot
