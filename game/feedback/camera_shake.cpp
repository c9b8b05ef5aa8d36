#include "game/feedback/camera_shake.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDecayPerSecond = 1.8f;
constexpr float kMaxOffset = 0.35f;  // world units at full trauma

}  // namespace

void CameraShake::Kick(float trauma) {
  trauma_ = std::min(1.0f, trauma_ + std::max(0.0f, trauma));
}

void CameraShake::Update(float deltaTime) {
  trauma_ = std::max(0.0f, trauma_ - kDecayPerSecond * deltaTime);
  time_ = trauma_ > 0 ? time_ + deltaTime : 0;
}

void CameraShake::Stop() {
  trauma_ = 0;
  time_ = 0;
}

engine::Vec3 CameraShake::offset() const {
  if (trauma_ <= 0) {
    return {0, 0, 0};
  }
  // Trauma to the power 1.5: a single drop (trauma 0.3) moves the picture about 4 pixels at
  // 750 wide, enough to feel; squared it moved 1 pixel and was not seen at all.
  const float amount = trauma_ * std::sqrt(trauma_) * kMaxOffset;
  // Unrelated frequencies per axis, so the path never settles into a visible circle.
  const float x = std::sin(time_ * 47.0f) * 0.6f + std::sin(time_ * 83.0f) * 0.4f;
  const float y = std::sin(time_ * 59.0f + 1.3f) * 0.6f + std::sin(time_ * 97.0f) * 0.4f;
  const float z = std::sin(time_ * 71.0f + 2.1f);
  return {x * amount, y * amount * 0.5f, z * amount * 0.5f};
}
