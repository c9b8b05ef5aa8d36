#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace engine {
class Material;
class ParticleSystem;
}  // namespace engine
namespace RuvoUtility {
class EntityComponent;
}

class PlayerComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  std::string name = "PlayerComponent";
  // Drops that fill the gauge: at this many the next loop's trail runs twice as long.
  static constexpr int32_t kGaugeFull = 5;
  int32_t specialCutGauge = 0;  // successful drops toward the special cut, spent at kGaugeFull
  engine::Material* cutterMat = nullptr;  // its float "_Range" shows the gauge
  engine::ParticleSystem* specialCutEff = nullptr;
  RuvoUtility::EntityComponent* cutterEc = nullptr;
};
