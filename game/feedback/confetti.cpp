#include "game/feedback/confetti.h"

#include "engine/core/color.h"
#include "engine/scene/transform.h"

namespace {

constexpr engine::Color kPalette[Confetti::kColours] = {
    {0.95f, 0.3f, 0.35f, 1}, {1, 0.82f, 0.2f, 1}, {0.3f, 0.6f, 1, 1}, {0.4f, 0.9f, 0.45f, 1}};
// Each colour starts from its own corner of a small square, so the colours mix in the air.
constexpr float kSpread = 0.8f;
constexpr float kOffsets[Confetti::kColours][2] = {
    {-kSpread, -kSpread}, {kSpread, -kSpread}, {-kSpread, kSpread}, {kSpread, kSpread}};
constexpr float kLaunchHeight = 1.0f;

}  // namespace

void Confetti::EnsureCreated(engine::Scene& persistent) {
  effects_.EnsureCreated(persistent, "Confetti", [](engine::ParticleSystem& effect, int i) {
    effect.startColor = kPalette[i];
    effect.endColor = {kPalette[i].r, kPalette[i].g, kPalette[i].b, 0};
    effect.burst = kPiecesPerColour;
    effect.maxParticles = kPiecesPerColour;
    effect.lifetime = 2.4f;
    effect.speed = 8;
    effect.spread = 35;
    effect.size = 0.2f;
    // Paper drifts down: much less pull than on the dust.
    effect.gravity = 3.5f;
    effect.loop = false;
  });
}

void Confetti::Shower(engine::Vec3 centre) {
  for (int i = 0; i < kColours; ++i) {
    engine::ParticleSystem* effect = effects_[i];
    if (effect == nullptr) {
      continue;
    }
    effect->Clear();
    effect->transform()->SetPosition(
        {centre.x + kOffsets[i][0], centre.y + kLaunchHeight, centre.z + kOffsets[i][1]});
    effect->Play();
  }
}

void Confetti::Clear() {
  effects_.Clear();
}

int Confetti::pieces() const {
  return effects_.aliveCount();
}
