#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/component_group.h"
#include "framework/ecs/i_component.h"

namespace systems_test {

struct MarkerRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};

// A group type over MarkerRecord, so that the entity manager has one chunk to fill.
struct MarkerGroup : RuvoUtility::ComponentGroup {
  int64_t GetTargetBits() override;
  void Init(RuvoUtility::Entity* e) override { entity = e; }
  std::unique_ptr<RuvoUtility::ComponentGroup> CreateInstance() override {
    return std::make_unique<MarkerGroup>();
  }
};

// Registers MarkerRecord and MarkerGroup (once per process) and starts a fresh level.
void StartLevel();

}  // namespace systems_test
