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
  int32_t specialCutGauge = 0;  // successful drops toward the special cut, spent at 5 or more
  engine::Material* cutterMat = nullptr;  // its float "_Range" shows the gauge
  engine::ParticleSystem* specialCutEff = nullptr;
  RuvoUtility::EntityComponent* cutterEc = nullptr;
};
