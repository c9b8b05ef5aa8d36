/*
 * Plays dust puffs from a fixed ring of particle effects. EnsureCreated must come first, since
 * Burst does nothing while its slot is empty.
 */
#include "game/feedback/dust_bursts.h"

#include <algorithm>

#include "engine/scene/transform.h"

namespace {

constexpr int kBaseBurst = 18;
constexpr int kMaxParticles = 48;

}  // namespace

void DustBursts::EnsureCreated(engine::Scene& persistent) {
  effects_.EnsureCreated(persistent, "DustBurst", [](engine::ParticleSystem& effect, int) {
    effect.startColor = {0.82f, 0.74f, 0.6f, 0.9f};
    effect.endColor = {0.6f, 0.55f, 0.48f, 0};
    effect.burst = kBaseBurst;
    effect.lifetime = 0.6f;
    effect.speed = 3.5f;
    effect.spread = 70;
    effect.size = 0.22f;
    effect.gravity = 5;
    effect.maxParticles = kMaxParticles;
    effect.loop = false;
  });
}

void DustBursts::Burst(engine::Vec3 position, float strength) {
  engine::ParticleSystem* effect = effects_[next_];
  if (effect == nullptr) {
    return;
  }
  // Moves on to the slot used longest ago, so a seventh burst takes over the first effect.
  next_ = (next_ + 1) % kEffects;
  effect->transform()->SetPosition(position);
  // Strength 2 gives 36 particles; 3 would give 54 and is held at 48, while anything below 1 still
  // gives 18.
  effect->burst = std::clamp(static_cast<int>(kBaseBurst * strength), kBaseBurst, kMaxParticles);
  effect->Play();
}

void DustBursts::Clear() {
  effects_.Clear();
}
