/*
 * Gives the system tests a small ECS level: one component type and one group whose target bits are
 * that component's bit. StartLevel registers both before it calls Singleton::Init.
 */
#include "tests/framework/systems/test_level.h"

#include "engine/scene/reflection.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/systems/singleton.h"

LT_REFLECT(systems_test::MarkerRecord, "MarkerRecord", )

namespace systems_test {

int64_t MarkerGroup::GetTargetBits() {
  return RuvoUtility::ECSDefinition::GetComponentBit<MarkerRecord>();
}

void StartLevel() {
  using namespace RuvoUtility;
  ECSDefinition::SetComponentTypes({typeid(MarkerRecord)});
  ECSDefinition::SetComponentGroupTypes({ComponentGroupType::Of<MarkerGroup>()});
  Singleton::Init();
}

}  // namespace systems_test
