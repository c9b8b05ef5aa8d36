#include "bot/pointer_driver.h"

#include <algorithm>
#include <cmath>

namespace bot {
namespace {

using Action = engine::ScriptedInputSource::Action;

// Pixels the finger moves each frame it steers: enough for a clean direction in 32-bit floats,
// small enough that it rarely reaches an edge.
constexpr float kStepPixels = 0.5f;
// Share of the screen kept free at each edge before the finger presses again at the middle.
constexpr float kEdgeShare = 0.15f;

constexpr float kFramesPerSecond = 60.f;
// The share of the wobble's offset kept from one frame to the next.
constexpr float kWobbleKeep = 0.85f;

}  // namespace

PointerDriver::PointerDriver(const Persona& persona, uint32_t seed)
    : human_(!persona.expert()),
      stepPixels_(persona.stepPixels),
      wholePixels_(persona.wholePixels),
      noisePixels_(persona.motorNoisePixels),
      turnPerFrame_(persona.handTurnRate / kFramesPerSecond),
      random_(seed ^ 0x2545f491u) {}

void PointerDriver::SetScreen(float width, float height) {
  width_ = width;
  height_ = height;
}

PointerDriver::Event PointerDriver::Make(int64_t frame, Action action, engine::Vec3 at) {
  if (wholePixels_) {
    at = {std::round(at.x), std::round(at.y), 0};
  }
  position_ = at;
  held_ = action != Action::Up;
  if (action == Action::Down) {
    aim_ = at;
    fresh_ = true;
  }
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
  if (human_) {
    return HumanStep(intent, frame);
  }
  engine::Vec3 next = position_ + engine::Vec3{intent.heading.x, intent.heading.z, 0} * kStepPixels;
  float marginX = kEdgeShare * width_, marginY = kEdgeShare * height_;
  if (next.x < marginX || next.x > width_ - marginX || next.y < marginY ||
      next.y > height_ - marginY) {
    return Make(frame, Action::Up, position_);
  }
  return Make(frame, Action::Move, next);
}

// The hand's direction of travel turns toward the heading at its rate (a fresh press starts
// along it), the aim moves one step along it, and the reported point is the aim with this
// frame's wobble, in whole pixels when the persona's screen reports them.
std::optional<PointerDriver::Event> PointerDriver::HumanStep(const Intent& intent, int64_t frame) {
  engine::Vec3 wanted{intent.heading.x, intent.heading.z, 0};
  if (fresh_ || turnPerFrame_ <= 0) {
    travel_ = wanted;
  } else {
    float have = std::atan2(travel_.y, travel_.x);
    float angle = std::remainder(std::atan2(wanted.y, wanted.x) - have, 6.2831853f);
    angle = std::clamp(angle, -turnPerFrame_, turnPerFrame_);
    travel_ = {std::cos(have + angle), std::sin(have + angle), 0};
  }
  fresh_ = false;
  aim_ += travel_ * stepPixels_;
  float marginX = kEdgeShare * width_, marginY = kEdgeShare * height_;
  if (aim_.x < marginX || aim_.x > width_ - marginX || aim_.y < marginY ||
      aim_.y > height_ - marginY) {
    return Make(frame, Action::Up, position_);
  }
  if (noisePixels_ > 0) {
    // The wobble drifts rather than jumps: each frame keeps most of the last one's offset, so
    // that it keeps its standard deviation with a correlation time of about 0.1 s, as a hand's
    // tremor does, instead of shaking the finger's direction anew every frame.
    const float keep = kWobbleKeep, fresh = std::sqrt(1 - kWobbleKeep * kWobbleKeep);
    wobbleOffset_.x = keep * wobbleOffset_.x + fresh * noisePixels_ * wobble_(random_);
    wobbleOffset_.y = keep * wobbleOffset_.y + fresh * noisePixels_ * wobble_(random_);
  }
  engine::Vec3 next = aim_ + wobbleOffset_;
  if (wholePixels_) {
    next = {std::round(next.x), std::round(next.y), 0};
  }
  if (next.x == position_.x && next.y == position_.y) {
    return std::nullopt;
  }
  return Make(frame, Action::Move, next);
}

}  // namespace bot
