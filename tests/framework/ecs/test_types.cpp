/*
 * Supplies the reflection data for the test components and sets up the state that the ECS tests
 * start from. StartLevel fixes the type ids, and PlayerMask then derives its bits from them, so
 * StartLevel has to run first.
 */
#include "tests/framework/ecs/test_types.h"

#include <typeindex>

#include "engine/scene/reflection.h"
#include "framework/ecs/collision_component.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/framework_types.h"
#include "framework/ecs/life_time_component.h"
#include "framework/ecs/trigger_component.h"
#include "framework/systems/singleton.h"

// The third argument holds statements run on the type description t, such as fields or a base; it
// stays empty for records that expose neither.
LT_REFLECT(ecs_test::CharacterRecord, "CharacterRecord",
           t.Field("hp", &ecs_test::CharacterRecord::hp);)
LT_REFLECT(ecs_test::CutterRecord, "CutterRecord", )
LT_REFLECT(ecs_test::EnemyRecord, "EnemyRecord",
           t.Field("isDrop", &ecs_test::EnemyRecord::isDrop)
               .Field("dropTime", &ecs_test::EnemyRecord::dropTime);)
LT_REFLECT(ecs_test::FieldRecord, "FieldRecord", )
LT_REFLECT(ecs_test::HoleRecord, "HoleRecord", )
LT_REFLECT(ecs_test::IkBehaviour, "IkBehaviour", t.Base<RuvoUtility::MonoBehaviorComponent>();)
LT_REFLECT(ecs_test::LevelRecord, "LevelRecord", )
LT_REFLECT(ecs_test::LineRecord, "LineRecord", )
LT_REFLECT(ecs_test::ObstacleRecord, "ObstacleRecord", )
LT_REFLECT(ecs_test::PlayerRecord, "PlayerRecord", )
LT_REFLECT(ecs_test::PlainRecord, "PlainRecord", )
LT_REFLECT(ecs_test::UnlistedRecord, "UnlistedRecord", )

namespace ecs_test {

void StartLevel() {
  using namespace RuvoUtility;
  RegisterFrameworkTypes();
  // Position in this list is the type's id, so inserting or moving an entry shifts the bits that
  // tests write as plain numbers: EnemyRecord at 3 gives 8, EntityComponent at 13 gives 8192.
  // UnlistedRecord is left out so that looking it up throws.
  ECSDefinition::SetComponentTypes({
      typeid(LifeTimeComponent),
      typeid(CharacterRecord),
      typeid(CutterRecord),
      typeid(EnemyRecord),
      typeid(FieldRecord),
      typeid(HoleRecord),
      typeid(IkBehaviour),
      typeid(LevelRecord),
      typeid(LineRecord),
      typeid(ObstacleRecord),
      typeid(PlayerRecord),
      typeid(CollisionComponent),
      typeid(TriggerComponent),
      typeid(EntityComponent),
  });
  Singleton::Init();
}

int64_t PlayerMask() {
  using RuvoUtility::ECSDefinition;
  // With the order set in StartLevel the ids are 1, 8, 10, 6 and 12, so the mask is 2 + 256 + 1024
  // + 64 + 4096 = 5442.
  return ECSDefinition::GetComponentBit<CharacterRecord>() |
         ECSDefinition::GetComponentBit<LineRecord>() |
         ECSDefinition::GetComponentBit<PlayerRecord>() |
         ECSDefinition::GetComponentBit<IkBehaviour>() |
         ECSDefinition::GetComponentBit<RuvoUtility::TriggerComponent>();
}

}  // namespace ecs_test
