/*
 * Plays dust puffs from a fixed ring of particle effects. EnsureCreated has to run first; it
 * builds the effects in the given scene and does nothing on later calls. Burst then takes the
 * effect whose turn it is, moves it, sizes it by strength and plays it, so no objects are made
 * during play. Clear empties the effects but keeps them for reuse.
 */
#include "game/feedback/dust_bursts.h"

#include <algorithm>
#include <memory>

#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace {

constexpr int kBaseBurst = 18;
constexpr int kMaxParticles = 48;

}  // namespace

void DustBursts::EnsureCreated(engine::Scene& persistent) {
  // The slots are filled together, so the first one tells whether the whole ring exists.
  if (effects_[0] != nullptr) {
    return;
  }
  for (int i = 0; i < kEffects; ++i) {
    engine::GameObject* object = persistent.CreateObject("DustBurst" + std::to_string(i));
    // The fields are set before the effect awakes, which sizes its storage from them.
    auto effect = std::make_unique<engine::ParticleSystem>();
    effect->startColor = {0.82f, 0.74f, 0.6f, 0.9f};
    effect->endColor = {0.6f, 0.55f, 0.48f, 0};
    effect->burst = kBaseBurst;
    effect->lifetime = 0.6f;
    effect->speed = 3.5f;
    effect->spread = 70;
    effect->size = 0.22f;
    effect->gravity = 5;
    // Room for the strongest burst, since storage is sized once while burst changes with each
    // call.
    effect->maxParticles = kMaxParticles;
    effect->loop = false;
    effects_[static_cast<size_t>(i)] =
        static_cast<engine::ParticleSystem*>(object->AddComponent(std::move(effect)));
  }
}

void DustBursts::Burst(engine::Vec3 position, float strength) {
  engine::ParticleSystem* effect = effects_[static_cast<size_t>(next_)];
  // Before EnsureCreated a burst is dropped, and next_ stays where it is.
  if (effect == nullptr) {
    return;
  }
  // With six effects the index runs 0 to 5 and back to 0, so the seventh burst takes over the
  // first effect, wherever that last played.
  next_ = (next_ + 1) % kEffects;
  effect->transform()->SetPosition(position);
  // Strength 1.5 gives 27 particles; strength 3 gives 54, cut to 48. Anything below 1 still gets
  // the base 18.
  effect->burst = std::clamp(static_cast<int>(kBaseBurst * strength), kBaseBurst, kMaxParticles);
  effect->Play();
}

void DustBursts::Clear() {
  // next_ is not reset, as the ring can go on from any slot.
  for (engine::ParticleSystem* effect : effects_) {
    if (effect != nullptr) {
      effect->Clear();
    }
  }
}
