#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

// N particle effects made once, each on its own object in the scene that survives loads, and
// reused from then on, so that playing one allocates nothing.
template <int N>
class ParticleEffectSet {
 public:
  static constexpr int kCount = N;

  // On the first call, makes the effects named `name` + index in `persistent`; `configure(effect,
  // index)` sets each one's fields before it awakes (which sizes its storage from them).
  template <class Configure>
  void EnsureCreated(engine::Scene& persistent, const char* name, Configure configure) {
    if (effects_[0] != nullptr) {
      return;
    }
    for (int i = 0; i < N; ++i) {
      engine::GameObject* object = persistent.CreateObject(name + std::to_string(i));
      auto effect = std::make_unique<engine::ParticleSystem>();
      configure(*effect, i);
      effects_[static_cast<size_t>(i)] =
          static_cast<engine::ParticleSystem*>(object->AddComponent(std::move(effect)));
    }
  }

  // The effect at `index`; null before EnsureCreated.
  engine::ParticleSystem* operator[](int index) const {
    return effects_[static_cast<size_t>(index)];
  }

  // Removes every particle in flight.
  void Clear() {
    for (engine::ParticleSystem* effect : effects_) {
      if (effect != nullptr) {
        effect->Clear();
      }
    }
  }

  int aliveCount() const {
    int count = 0;
    for (const engine::ParticleSystem* effect : effects_) {
      count += effect != nullptr ? effect->aliveCount() : 0;
    }
    return count;
  }

 private:
  std::array<engine::ParticleSystem*, N> effects_{};  // owned by their scene objects
};
