/*
 * Shows the player's special-cut count as a bar with a pulsing glow. Start finds the
 * PlayerComponent once and keeps a pointer to it; Update then reads that record each frame, eases
 * the fill towards its share and lets the glow beat only while the share is full.
 */
#include "game/view/charge_bar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/vec.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "framework/ecs/entity_component.h"
#include "game/components/player_component.h"

LT_REFLECT(SpecialCutGauge, "SpecialCutGauge",
           t.Field("player", &SpecialCutGauge::player)
               .Required()
               .Field("fill", &SpecialCutGauge::fill)
               .Required()
               .Field("glow", &SpecialCutGauge::glow)
               .Required()
               .Field("fullAt", &SpecialCutGauge::fullAt)
               .Field("pulseSeconds", &SpecialCutGauge::pulseSeconds)
               .Field("glowAlpha", &SpecialCutGauge::glowAlpha))

namespace {
// Share of the remaining gap the bar closes per second, so a drop reads as a quick fill.
constexpr float kEaseRate = 10;
}  // namespace

void SpecialCutGauge::Start() {
  for (const auto& record : player->components) {
    if (auto* found = dynamic_cast<const PlayerComponent*>(record.get())) {
      gauge_ = found;
    }
  }
  if (gauge_ == nullptr) {
    engine::Log::Error(engine::ContentMessage(
        *this, "player",
        "expected an entity whose components include a PlayerComponent, got one without"));
    SetEnabled(false);
    return;
  }
  fill->fillAmount = ShareOf(gauge_->specialCutGauge);
  glow->color.a = 0;
}

float SpecialCutGauge::ShareOf(int32_t drops) const {
  // A fullAt of 0 or less counts as full, which also avoids dividing by zero. With fullAt 4, 3
  // drops give 0.75 and 5 are capped at 1.
  if (fullAt <= 0) {
    return 1;
  }
  return engine::Clamp01(static_cast<float>(drops) / static_cast<float>(fullAt));
}

void SpecialCutGauge::Update(float deltaTime) {
  if (gauge_ == nullptr) {
    return;
  }
  const float target = ShareOf(gauge_->specialCutGauge);
  // Capped at the whole gap so that a long frame can't overshoot: 0.02 s closes a fifth of it, 0.1
  // s all of it.
  fill->fillAmount += (target - fill->fillAmount) * engine::Clamp01(kEaseRate * deltaTime);
  // Tests the target, not the eased fill, so the glow stops at once while the bar is still
  // sinking.
  if (target < 1) {
    beat_ = 0;
    glow->color.a = 0;
    return;
  }
  beat_ = std::fmod(beat_ + deltaTime, std::max(pulseSeconds, 0.05f));
  // 0 at the start of a beat and 1 halfway: a 0.8 s beat peaks at 0.4 s.
  const float wave = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * beat_ / pulseSeconds);
  glow->color.a = glowAlpha * wave;
}
