#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/reflection.h"
#include "game/components/player_component.h"

namespace engine {
class Image;
}
namespace RuvoUtility {
class EntityComponent;
}
class PlayerComponent;

// The special-cut gauge on the play screen: a bar that fills with each successful drop and
// pulses a glow around itself while the gauge is full (the next loop may run twice as long).
// It only reads the player's gauge; the character system fills and spends it.
class SpecialCutGauge : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  RuvoUtility::EntityComponent* player = nullptr;  // carries the PlayerComponent record
  engine::Image* fill = nullptr;                   // its fill amount shows the gauge
  engine::Image* glow = nullptr;                   // its alpha pulses while full
  int32_t fullAt = PlayerComponent::kGaugeFull;    // drops that fill the gauge
  float pulseSeconds = 0.8f;                       // one beat of the glow
  float glowAlpha = 0.55f;                         // the glow's alpha at the top of a beat

  void Start() override;
  void Update(float deltaTime) override;

  // The share of the gauge the bar shows for `drops` successful drops: 0 to 1.
  float ShareOf(int32_t drops) const;

 private:
  const PlayerComponent* gauge_ = nullptr;
  float beat_ = 0;  // seconds into the glow's beat
};
